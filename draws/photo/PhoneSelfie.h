#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

// A selfie uploaded from a phone, made into a photo of the sign-in table: decoded (JPEG, PNG and what else
// the picture reader takes), turned upright as the camera's Exif tag says, cut around its centre to the
// proportions of the capture window and scaled to its size, and stored as the BMP bytes the desk stores.
// Safe to run on any thread.
class PhoneSelfie
{
public:
    // Pictures above this many pixels (more than a phone's camera takes), or longer than kMaxSide on a side,
    // are refused from their header, before anything is decoded; what is taken is decoded within the
    // decoders' shared memory budget (see Picture).
    static constexpr qint64 kMaxPixels = 50LL * 1000 * 1000;
    static constexpr int kMaxSide = 16384;

    enum class Problem { None, NotAPicture, TooManyPixels };
    struct Photo
    {
        Problem problem = Problem::None;
        QImage picture; // at `size`, upright
        QByteArray bmp;
        QSize stored; // the upload's own size, from its header
    };

    static Photo convert(const QByteArray &upload, const QSize &size);
};
