#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Picture decoding: PNG through libpng and JPEG through libjpeg; other formats (GIF, BMP) through Qt.
// A decoded picture is complete at once and owns its pixels. Bytes that cannot be decoded give a null image.
//
// Pictures come from outside (a file dropped on the advertising list may be anything), so a file is first
// told apart by its header alone, never read whole to find out; a picture of more than maxPixels() is
// refused from its header, before anything is decoded; CMYK and YCCK JPEGs are turned into RGB, interlaced
// PNGs are decoded too, and libjpeg's working memory is capped (a progressive JPEG keeps all its
// coefficients), so a file it cannot decode within the cap is refused rather than decoded.
class Picture
{
public:
    enum class Kind { None, Png, Jpeg, Gif, Bmp, Other };
    // What the header says.
    struct Probe
    {
        Kind kind = Kind::None;
        QSize size;
        // A picture the program decodes: a known kind, a size, and no more than maxPixels().
        bool usable() const;
    };

    static constexpr qint64 maxPixels() { return 100LL * 1000 * 1000; }

    static Probe probeFile(const QString &path);
    static Probe probeBytes(const QByteArray &bytes);

    static QImage decode(const QByteArray &bytes);
    static QImage load(const QString &path);

    // The picture scaled down (never up) to fit inside `bound`, keeping its proportions. The memory it
    // takes stays near the size of the result: a JPEG is decoded at a reduced scale and a PNG row by row
    // (an interlaced one pass by pass), so a large picture never lies in memory whole. A null image when it
    // cannot be decoded.
    static QImage loadScaled(const QString &path, const QSize &bound);
    static QImage decodeScaled(const QByteArray &bytes, const QSize &bound);

    // The memory all decoders together may hold (off the GUI thread), and the most they have held at once
    // since resetDecodePeak().
    static qint64 decodeBudget();
    static qint64 decodePeak();
    static void resetDecodePeak();

    // Width and height from the file's header; an empty size when the file is missing or not a picture.
    static QSize fileSize(const QString &path);
    static QSize bytesSize(const QByteArray &bytes);
};
