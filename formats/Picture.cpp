#include "formats/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>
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
    if (!png_image_finish_read(&image, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

// The size a picture of `size` takes when fitted inside `bound` (never enlarged).
QSize fittedSize(const QSize &size, const QSize &bound)
{
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The whole picture, or (with sizeOnly) just its size from the header; a valid `bound` decodes it fitted
// inside the bound, using the decoder's own reduction where it can.
QImage decodeJpeg(const QByteArray &bytes, QSize *sizeOnly, const QSize &bound = QSize())
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFail;
    error.mgr.emit_message = jpegQuiet;
    QImage out;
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
    const QSize size(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    if (sizeOnly) {
        *sizeOnly = size;
        jpeg_destroy_decompress(&info);
        return {};
    }
    const QSize fit = bound.isValid() ? fittedSize(size, bound) : size;
    // The largest reduction the decoder offers that still leaves at least the fitted size.
    unsigned denom = 1;
    while (denom < 8 && size.width() / static_cast<int>(denom * 2) >= fit.width() &&
           size.height() / static_cast<int>(denom * 2) >= fit.height())
        denom *= 2;
    info.scale_num = 1;
    info.scale_denom = denom;
    info.dct_method = JDCT_ISLOW;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out.size() == fit ? out : out.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct PngSource
{
    const QByteArray *bytes;
    qsizetype offset;
};

void pngReadBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (source->offset + static_cast<qsizetype>(length) > source->bytes->size())
        png_error(png, "truncated");
    memcpy(data, source->bytes->constData() + source->offset, length);
    source->offset += static_cast<qsizetype>(length);
}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

// Reads the rows one at a time and averages each square of factor×factor pixels into one, so only one
// row of the picture and the reduced result are in memory.
QImage decodePngReduced(const QByteArray &bytes, const QSize &bound)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    PngSource source{&bytes, 0};
    std::vector<unsigned char> row;
    std::vector<quint32> sums;
    QImage out;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &source, pngReadBytes);
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    if (width <= 0 || height <= 0 || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    const QSize fit = fittedSize(QSize(width, height), bound);
    const int factor = std::max(1, std::min(width / fit.width(), height / fit.height()));
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const int outWidth = width / factor, outHeight = height / factor;
    out = QImage(outWidth, outHeight, QImage::Format_ARGB32);
    if (out.isNull()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    row.resize(png_get_rowbytes(png, info));
    sums.assign(static_cast<size_t>(outWidth) * 4, 0);
    const quint32 area = static_cast<quint32>(factor * factor);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        const int outY = y / factor;
        if (outY >= outHeight)
            continue;
        for (int x = 0; x < outWidth * factor; ++x) {
            const unsigned char *px = row.data() + static_cast<size_t>(x) * 4;
            quint32 *sum = sums.data() + static_cast<size_t>(x / factor) * 4;
            sum[0] += px[0];
            sum[1] += px[1];
            sum[2] += px[2];
            sum[3] += px[3];
        }
        if (y % factor == factor - 1) {
            auto *line = reinterpret_cast<quint32 *>(out.scanLine(outY));
            for (int x = 0; x < outWidth; ++x) {
                const quint32 *sum = sums.data() + static_cast<size_t>(x) * 4;
                line[x] = qRgba(static_cast<int>(sum[2] / area), static_cast<int>(sum[1] / area),
                                static_cast<int>(sum[0] / area), static_cast<int>(sum[3] / area));
            }
            std::fill(sums.begin(), sums.end(), 0);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out.size() == fit ? out : out.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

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

QImage Picture::decodeScaled(const QByteArray &bytes, const QSize &bound)
{
    if (bytes.isEmpty() || bound.width() <= 0 || bound.height() <= 0)
        return {};
    if (isJpeg(bytes))
        return decodeJpeg(bytes, nullptr, bound);
    if (isPng(bytes))
        return decodePngReduced(bytes, bound);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // Other formats are small in practice; a huge one is refused rather than decoded whole.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > 64LL * 1024 * 1024)
        return {};
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QSize fit = fittedSize(image.size(), bound);
    return fit == image.size() ? image : image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Picture::loadScaled(const QString &path, const QSize &bound)
{
    return decodeScaled(readHead(path, 0), bound);
}

QImage Picture::load(const QString &path)
{
    return decode(readHead(path, 0));
}

QSize Picture::bytesSize(const QByteArray &bytes)
{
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
    if (!size.isValid() || size.isEmpty())
        size = bytesSize(readHead(path, 0));
    return size.isValid() ? size : QSize();
}
