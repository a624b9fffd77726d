/*
 * Loads a picture from the program's resources, taking a ready pixel copy where it can. load()
 * turns the path into that of the copy with plainPath(), lets fromPlain() check and wrap its
 * bytes, and goes to Picture::decode with the original file when no usable image comes back.
 * encode() writes the very layout fromPlain() reads, so header offsets, pixel size and accepted
 * formats must change in both together.
 */
#include "formats/BuiltInPicture.h"

#include "formats/Picture.h"

#include <QFile>
#include <QResource>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'P', 'D', 'P', 'X'};
constexpr qsizetype kHeader = 16;
// No built-in picture is larger than a full-screen one.
constexpr quint32 kMaxSide = 8192;

quint32 readWord(const uchar *at)
{
    return qFromLittleEndian<quint32>(at);
}

} // namespace

QString BuiltInPicture::plainPath(const QString &resourcePath)
{
    // ":/pictures/x.png" is ":/predecoded/pictures/x.png".
    if (!resourcePath.startsWith(QLatin1String(":/")))
        return {};
    return QStringLiteral(":/predecoded/") + resourcePath.mid(2);
}

QByteArray BuiltInPicture::encode(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QImage pixels =
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const qsizetype row = static_cast<qsizetype>(pixels.width()) * 4;
    // The header and the rows fill every byte, so nothing uninitialized stays: a 3 by 2 picture
    // takes 16 + 12 * 2 = 40 bytes.
    QByteArray out(kHeader + row * pixels.height(), Qt::Uninitialized);
    auto *at = reinterpret_cast<uchar *>(out.data());
    std::memcpy(at, kMagic, 4);
    qToLittleEndian<quint32>(static_cast<quint32>(pixels.width()), at + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(pixels.height()), at + 8);
    qToLittleEndian<quint32>(static_cast<quint32>(pixels.format()), at + 12);
    // Rows go one by one because a QImage may space its scan lines wider than width * 4.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(at + kHeader + row * y, pixels.constScanLine(y), static_cast<size_t>(row));
    return out;
}

QImage BuiltInPicture::fromPlain(const uchar *data, qsizetype size)
{
    if (!data || size < kHeader || std::memcmp(data, kMagic, 4) != 0)
        return {};
    const quint32 width = readWord(data + 4);
    const quint32 height = readWord(data + 8);
    const quint32 format = readWord(data + 12);
    // These bounds keep the casts to int and the size sum below in range: 8192 * 4 * 8192 is
    // 268,435,456.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return {};
    // Both formats take four bytes a pixel, which the row length below relies on.
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32)
        return {};
    const qsizetype row = static_cast<qsizetype>(width) * 4;
    // A copy cut short or with bytes left over is refused, so no row can reach past the data.
    if (size != kHeader + row * static_cast<qsizetype>(height))
        return {};
    const uchar *pixels = data + kHeader;
    const auto imageFormat = static_cast<QImage::Format>(format);
    const QImage shared(pixels, static_cast<int>(width), static_cast<int>(height), row, imageFormat);
    // QImage wants its rows on 4-byte boundaries; the resource compiler does not promise them.
    if (reinterpret_cast<std::uintptr_t>(pixels) % 4 == 0)
        return shared;
    return shared.copy();
}

QImage BuiltInPicture::load(const QString &resourcePath)
{
    const QResource plain(plainPath(resourcePath));
    // fromPlain() needs the bytes as encode() wrote them; a compressed resource would give its
    // packed bytes here.
    if (plain.isValid() && plain.compressionAlgorithm() == QResource::NoCompression) {
        const QImage picture = fromPlain(plain.data(), plain.size());
        if (!picture.isNull())
            return picture;
    }
    QFile file(resourcePath);
    return Picture::decode(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}
