/*
 * Turns encoded picture bytes into a QImage, or reads only their dimensions. The first bytes
 * choose the decoder, so a wrong file extension does no harm: libpng, libjpeg, or Qt's readers for
 * the rest. Each of the two library decoders serves both purposes: given a size pointer it stops
 * after the header, fills in the size and returns a null image. The file functions read the bytes
 * and pass them on to the functions that work on memory.
 */
#include "platform/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

namespace {

bool isPng(const QByteArray &b)
{
    return b.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(b.constData()), 0, 8) == 0;
}

bool isJpeg(const QByteArray &b)
{
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

// Uses libpng's simplified interface in two steps: the first call reads the header, the second
// decodes into the buffer given. Leaving between the two needs png_image_free(), or libpng's state
// would leak.
QImage decodePng(const QByteArray &bytes, QSize *sizeOnly)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), static_cast<size_t>(bytes.size())))
        return {};
    if (sizeOnly) {
        *sizeOnly = QSize(static_cast<int>(image.width), static_cast<int>(image.height));
        png_image_free(&image);
        return {};
    }
    // Checked after the size-only exit, so the limit of 30000 a side applies to decoding alone.
    if (image.width == 0 || image.height == 0 || image.width > 30000 || image.height > 30000) {
        png_image_free(&image);
        return {};
    }
    // BGRA in memory is QImage's ARGB32 on a little-endian machine.
    image.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage out(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_ARGB32);
    if (out.isNull()) {
        png_image_free(&image);
        return {};
    }
    // The stride is passed because QImage decides the length of its rows; at 8 bits a channel
    // libpng counts it in bytes.
    if (!png_image_finish_read(&image, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// mgr must stay the first member: libjpeg hands back a pointer to it, which jpegFail() casts to
// the whole struct.
struct JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the program. The jump
// leads back to the setjmp in decodeJpeg().
void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Drops warnings and trace messages, which libjpeg would otherwise print to stderr.
void jpegQuiet(j_common_ptr, int) {}

QImage decodeJpeg(const QByteArray &bytes, QSize *sizeOnly)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFail;
    error.mgr.emit_message = jpegQuiet;
    QImage out;
    // An error in a later libjpeg call comes back here with a nonzero value. As info starts
    // zeroed, destroying it works even if creating it failed.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    if (sizeOnly) {
        *sizeOnly = QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
        jpeg_destroy_decompress(&info);
        return {};
    }
    // Must come after the header is read, which sets a default, and before decompression starts.
    // Four bytes a pixel, blue first, fit Format_RGB32 on a little-endian machine.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    // The library advances output_scanline itself, and each row is decoded straight into the
    // image.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

// A limit of 0 reads the whole file. A file that cannot be opened gives no bytes, which ends as a
// null image or an empty size.
QByteArray readHead(const QString &path, qint64 limit)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return limit > 0 ? f.read(limit) : f.readAll();
}

} // namespace

QImage Picture::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    if (isPng(bytes))
        return decodePng(bytes, nullptr);
    if (isJpeg(bytes))
        return decodeJpeg(bytes, nullptr);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage Picture::load(const QString &path)
{
    return decode(readHead(path, 0));
}

QSize Picture::bytesSize(const QByteArray &bytes)
{
    // Starts out invalid and stays so when the header cannot be read.
    QSize size;
    if (isPng(bytes)) {
        decodePng(bytes, &size);
        return size;
    }
    if (isJpeg(bytes)) {
        decodeJpeg(bytes, &size);
        return size;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize s = reader.size();
    return s.isValid() ? s : QSize();
}

QSize Picture::fileSize(const QString &path)
{
    // A JPEG header may sit behind large metadata blocks, so read the whole file only when needed.
    QSize size = bytesSize(readHead(path, 64 * 1024));
    // For example, a JPEG whose dimensions come after 100 KB of metadata fails on the first 64 KB
    // and succeeds here.
    if (!size.isValid() || size.isEmpty())
        size = bytesSize(readHead(path, 0));
    return size.isValid() ? size : QSize();
}
