#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Picture decoding: PNG through libpng and JPEG through libjpeg; other formats (GIF, BMP) through Qt.
// A decoded picture is complete at once and owns its pixels. Bytes that cannot be decoded give a null image.
class Picture
{
public:
    static QImage decode(const QByteArray &bytes);
    static QImage load(const QString &path);

    // The picture scaled down (never up) to fit inside `bound`, keeping its proportions. The memory it
    // takes stays near the size of the result: a JPEG is decoded at a reduced scale and a PNG row by row,
    // so a 20000×20000 picture never lies in memory whole. A null image when it cannot be decoded.
    static QImage loadScaled(const QString &path, const QSize &bound);
    static QImage decodeScaled(const QByteArray &bytes, const QSize &bound);

    // Width and height from the file's header; an empty size when the file is missing or not a picture.
    static QSize fileSize(const QString &path);
    static QSize bytesSize(const QByteArray &bytes);
};
