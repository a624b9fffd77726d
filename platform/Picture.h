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

    // Width and height from the file's header; an empty size when the file is missing or not a picture.
    static QSize fileSize(const QString &path);
    static QSize bytesSize(const QByteArray &bytes);
};
