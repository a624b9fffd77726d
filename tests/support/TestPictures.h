#pragma once
// Pictures for the tests of the phone sign-in, made on the spot: camera-like JPEGs, a JPEG carrying an Exif
// orientation, and PNG headers that claim any size.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <zlib.h>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace TestPictures {

// Four quadrants: red top left, green top right, blue bottom left, white bottom right.
inline QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, Qt::red);
    p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A selfie as a phone's camera sends it: a face-like picture at 640×480 by default.
inline QByteArray selfieJpeg(int width = 640, int height = 480, QColor face = QColor(0xe8, 0xb8, 0x90))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x50, 0x80));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(width / 2, height / 2), width / 5, height / 3);
    return encoded(image, "JPG");
}

// The JPEG with an Exif block whose orientation tag says `orientation`, in either byte order.
inline QByteArray withOrientation(const QByteArray &jpeg, int orientation, bool bigEndian)
{
    const auto u16 = [bigEndian](int v) {
        QByteArray b(2, Qt::Uninitialized);
        b[bigEndian ? 0 : 1] = char(v >> 8);
        b[bigEndian ? 1 : 0] = char(v & 0xff);
        return b;
    };
    const auto u32 = [&u16, bigEndian](int v) {
        return bigEndian ? u16(v >> 16) + u16(v & 0xffff) : u16(v & 0xffff) + u16(v >> 16);
    };
    QByteArray tiff = bigEndian ? QByteArray("MM") : QByteArray("II");
    tiff += u16(42) + u32(8) + u16(2);
    tiff += u16(0x010f) + u16(2) + u32(4) + QByteArray("Cam", 4); // make, ahead of the orientation
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
    tiff += u32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A PNG that claims this size: its signature, its header chunk and (unless headerOnly) a few bytes of
// image data and the end chunk, far too few for the pixels claimed.
inline QByteArray pngHeader(quint32 width, quint32 height, bool headerOnly = false)
{
    const auto be32 = [](quint32 v) {
        QByteArray b(4, Qt::Uninitialized);
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    const auto chunk = [&be32](const QByteArray &type, const QByteArray &data) {
        const QByteArray body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()));
        return be32(quint32(data.size())) + body + be32(quint32(crc));
    };
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) +
                     chunk("IHDR", be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5));
    if (headerOnly)
        return png;
    QByteArray data(64, '\0');
    uLongf packedSize = compressBound(uLong(data.size()));
    QByteArray packed(int(packedSize), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(data.constData()),
             uLong(data.size()));
    packed.truncate(int(packedSize));
    return png + chunk("IDAT", packed) + chunk("IEND", QByteArray());
}

// A picture bomb: a JPEG of a few hundred bytes whose frame header claims width×height (4:2:0), made by
// encoding a 16×16 picture with libjpeg and writing the claimed size into its frame header. The decoder
// finds its data ending early and fills the rest, after allocating for the whole claimed picture.
inline QByteArray jpegBomb(int width, int height, bool progressive)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 2;
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(16 * 3, 0x80);
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    const char sof = progressive ? char(0xC2) : char(0xC0);
    const qsizetype at = bytes.indexOf(QByteArray("\xFF", 1) + sof);
    if (at < 0)
        return {};
    bytes[at + 5] = char(height >> 8);
    bytes[at + 6] = char(height & 0xff);
    bytes[at + 7] = char(width >> 8);
    bytes[at + 8] = char(width & 0xff);
    return bytes;
}

// A PNG whose pixels are really there, all black, packed tightly by zlib (a thousand to one): a few hundred
// kilobytes that hold width×height pixels.
inline QByteArray pngDeflateBomb(quint32 width, quint32 height)
{
    const auto be32 = [](quint32 v) {
        QByteArray b(4, Qt::Uninitialized);
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    const auto chunk = [&be32](const QByteArray &type, const QByteArray &data) {
        const QByteArray body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()));
        return be32(quint32(data.size())) + body + be32(quint32(crc));
    };
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(qsizetype(width) * 3 + 1, '\0');
    QByteArray packed;
    std::vector<char> out(1 << 16);
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out.data(), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5)) + chunk("IDAT", packed) +
           chunk("IEND", QByteArray());
}

// A GIF whose screen and image claim width×height, with next to no picture data.
inline QByteArray gifBomb(quint16 width, quint16 height)
{
    const auto le16 = [](quint16 v) { return QByteArray(1, char(v & 0xff)) + char(v >> 8); };
    QByteArray gif = "GIF89a" + le16(width) + le16(height) + QByteArray("\x80\x00\x00", 3);
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6); // two colours
    gif += ',' + le16(0) + le16(0) + le16(width) + le16(height) + QByteArray(1, '\0');
    // Code size 2: a clear code, one pixel, the end code.
    gif += QByteArray("\x02\x02\x44\x01\x00", 5);
    gif += ';';
    return gif;
}

} // namespace TestPictures
