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
    // Pictures above this many pixels are refused from their header, before anything is decoded.
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

    enum class Problem { None, NotAPicture, TooManyPixels };
    struct Photo
    {
        Problem problem = Problem::None;
        QImage picture; // at `size`, upright
        QByteArray bmp;
    };

    static Photo convert(const QByteArray &upload, const QSize &size);
};
