#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// The program's own pictures, by resource path (":/pictures/console/background.jpg").
//
// The pictures of the console's first view are decoded once, when the program is built, by the same decoder
// (assets/tools/predecode), and embedded a second time as plain pixels under ":/predecoded/" with the same
// path: decoding them at start took most of the console's time before its first paint. A picture that has
// no plain copy, or whose copy does not hold together, is decoded from its PNG or JPEG as any other.
//
// The plain form: "PDPX", then the width, the height and the QImage format as little-endian 32-bit whole
// numbers, then the rows, four bytes a pixel, without padding.
class BuiltInPicture
{
public:
    static QImage load(const QString &resourcePath);

    // The plain form of a picture (in premultiplied ARGB32, or RGB32 when it has no alpha channel).
    static QByteArray encode(const QImage &picture);
    // A picture from its plain form; a null image when the bytes are not one. The image shares `data` when it is
    // aligned for it (the caller keeps the bytes alive as long as the image), and copies it otherwise.
    static QImage fromPlain(const uchar *data, qsizetype size);

    static QString plainPath(const QString &resourcePath);
};
