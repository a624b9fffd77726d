#include "formats/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QCoreApplication>
#include <QImageReader>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <jpeglib.h>
#include <png.h>

namespace {

// The memory all decoders together may hold for their work and their results. A progressive JPEG keeps every
// coefficient of the picture (2 bytes per sample: 3 bytes a pixel in 4:2:0, 6 in 4:4:4) until its last scan,
// which the pixel limit alone would still let reach 600 MB; a few such pictures at once must not take the
// program with them. Each decode reserves its estimate from the header before it allocates anything, and
// libjpeg is capped at its share.
constexpr qint64 kDecodeBudget = 128LL * 1024 * 1024;
// How long a decoder off the GUI thread waits for others to give their share back before it refuses.
constexpr int kBudgetWaitMs = 20'000;

class DecodeBudget
{
public:
    static DecodeBudget &instance()
    {
        static DecodeBudget budget;
        return budget;
    }
    // Takes `bytes`; false when they can never fit, or did not come free in time. The GUI thread never
    // waits and is never refused: its pictures are the program's own and the operator's (outside pictures,
    // a phone's selfie, are decoded on workers), and it takes its share at once.
    bool take(qint64 bytes)
    {
        const bool gui =
            QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        if (!gui && (bytes > kDecodeBudget || bytes < 0))
            return false;
        std::unique_lock lock(m_mutex);
        if (!gui && !m_freed.wait_for(lock, std::chrono::milliseconds(kBudgetWaitMs),
                                      [&] { return m_held + bytes <= kDecodeBudget; }))
            return false;
        m_held += bytes;
        m_peak = std::max(m_peak, m_held);
        return true;
    }
    void give(qint64 bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held -= bytes;
        }
        m_freed.notify_all();
    }
    qint64 peak()
    {
        std::lock_guard lock(m_mutex);
        return m_peak;
    }
    void resetPeak()
    {
        std::lock_guard lock(m_mutex);
        m_peak = m_held;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    qint64 m_held = 0;
    qint64 m_peak = 0;
};

// A share of the budget, given back when it goes out of scope.
class Reservation
{
public:
    Reservation() = default;
    Reservation(const Reservation &) = delete;
    Reservation &operator=(const Reservation &) = delete;
    ~Reservation() { release(); }
    bool take(qint64 bytes)
    {
        release();
        if (!DecodeBudget::instance().take(bytes))
            return false;
        m_bytes = bytes;
        return true;
    }
    void release()
    {
        if (m_bytes > 0)
            DecodeBudget::instance().give(m_bytes);
        m_bytes = 0;
    }
    qint64 bytes() const { return m_bytes; }

private:
    qint64 m_bytes = 0;
};

// Working memory of a decoder beside what is estimated: its tables and a few rows.
constexpr qint64 kDecoderOverhead = 2LL * 1024 * 1024;
// JPEG segments looked at before the frame header, at the most.
constexpr int kJpegSegments = 4096;

// Where a picture's bytes come from: a file, read piece by piece, or bytes in memory.
class Source
{
public:
    // Either constructor stores a pointer and copies nothing, so the bytes or the open file must
    // outlive the Source. One of m_bytes and m_file is set, the other stays null, and the methods
    // choose by that.
    explicit Source(const QByteArray &bytes) : m_bytes(&bytes) {}
    explicit Source(QFile &file) : m_file(&file) {}

    qint64 size() const { return m_bytes ? m_bytes->size() : m_file->size(); }
    // May return fewer bytes than asked for, or none, near the end of the data; callers check the
    // size before they index into the result.
    QByteArray readAt(qint64 offset, qint64 length) const
    {
        if (offset < 0 || length <= 0)
            return {};
        if (m_bytes)
            return offset >= m_bytes->size() ? QByteArray() : m_bytes->mid(offset, length);
        if (!m_file->seek(offset))
            return {};
        return m_file->read(length);
    }
    // A device for Qt's readers, at the start.
    QIODevice *device()
    {
        // The returned device stays owned by the file's owner or by this Source. It is rewound at
        // each call because readAt() moves the file position.
        if (m_file) {
            m_file->seek(0);
            return m_file;
        }
        if (!m_buffer) {
            m_buffer = std::make_unique<QBuffer>();
            m_buffer->setData(*m_bytes);
            m_buffer->open(QIODevice::ReadOnly);
        }
        m_buffer->seek(0);
        return m_buffer.get();
    }
    const QByteArray *bytes() const { return m_bytes; }
    QFile *file() const { return m_file; }

private:
    const QByteArray *m_bytes = nullptr;
    QFile *m_file = nullptr;
    std::unique_ptr<QBuffer> m_buffer;
};

// The caller must have checked that two bytes exist at this index.
quint16 be16(const QByteArray &b, int at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}

Picture::Probe probeJpeg(const Source &source)
{
    // Segment by segment to the frame header, each skipped by its length: only the markers are read.
    qint64 at = 2;
    for (int segment = 0; segment < kJpegSegments; ++segment) {
        QByteArray marker = source.readAt(at, 2);
        if (marker.size() < 2 || uchar(marker[0]) != 0xFF)
            return {};
        // Fill bytes before a marker.
        while (uchar(marker[1]) == 0xFF) {
            // Moves one byte at a time, so the pair slides along the run of 0xFF until its second
            // byte is the marker code.
            ++at;
            marker = source.readAt(at, 2);
            if (marker.size() < 2)
                return {};
        }
        const uchar code = uchar(marker[1]);
        // These markers stand alone, with no length field behind them, so just the two marker
        // bytes are skipped.
        if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            at += 2;
            continue;
        }
        if (code == 0xD9 || code == 0xDA)
            return {}; // image data (or the end) before any frame header
        const QByteArray length = source.readAt(at + 2, 2);
        if (length.size() < 2 || be16(length, 0) < 2)
            return {};
        // Codes 0xC0 to 0xCF are frame headers except for three: 0xC4 holds Huffman tables, 0xC8
        // is reserved and 0xCC holds arithmetic coding conditioning.
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            // After the length come one byte of sample precision, then height, then width: 08 02
            // 58 03 20 means 600 high and 800 wide, which is why width is read from index 3.
            const QByteArray header = source.readAt(at + 4, 6);
            if (header.size() < 6)
                return {};
            return {Picture::Kind::Jpeg, QSize(be16(header, 3), be16(header, 1))};
        }
        // The length includes its own two bytes but not the marker: a length of 16 moves on by 18.
        at += 2 + be16(length, 0);
    }
    return {};
}

Picture::Probe probeSource(Source &source)
{
    // The fixed fields read below end at byte 26 at the latest, so 32 bytes cover them.
    const QByteArray head = source.readAt(0, 32);
    if (head.size() >= 24 && png_sig_cmp(reinterpret_cast<png_const_bytep>(head.constData()), 0, 8) == 0) {
        // IHDR must be the first chunk: 8 bytes of signature and 4 of chunk length put its type at
        // 12, its width at 16 and its height at 20.
        if (head.mid(12, 4) != "IHDR")
            return {};
        const quint32 w = qFromBigEndian<quint32>(head.constData() + 16);
        const quint32 h = qFromBigEndian<quint32>(head.constData() + 20);
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
            return {};
        return {Picture::Kind::Png, QSize(int(std::min<quint32>(w, INT_MAX)), int(std::min<quint32>(h, INT_MAX)))};
    }
    if (head.size() >= 4 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF)
        return probeJpeg(source);
    if (head.size() >= 10 && (head.startsWith("GIF87a") || head.startsWith("GIF89a"))) {
        const QSize size(qFromLittleEndian<quint16>(head.constData() + 6),
                         qFromLittleEndian<quint16>(head.constData() + 8));
        return {Picture::Kind::Gif, size};
    }
    if (head.size() >= 26 && head.startsWith("BM")) {
        // The size of the header tells its layout: 12 is the old form with 16-bit sides, 40 and
        // above have signed 32-bit ones.
        const quint32 dib = qFromLittleEndian<quint32>(head.constData() + 14);
        if (dib == 12)
            return {Picture::Kind::Bmp, QSize(qFromLittleEndian<quint16>(head.constData() + 18),
                                              qFromLittleEndian<quint16>(head.constData() + 20))};
        if (dib < 40)
            return {};
        const qint32 w = qFromLittleEndian<qint32>(head.constData() + 18);
        const qint32 h = qFromLittleEndian<qint32>(head.constData() + 22);
        // A negative height is valid and means that rows are stored top down, so its absolute
        // value is used below; INT_MIN has no positive counterpart in an int.
        if (w <= 0 || h == 0 || h == INT_MIN)
            return {};
        return {Picture::Kind::Bmp, QSize(w, std::abs(h))};
    }
    if (head.isEmpty())
        return {};
    // Another format Qt reads: its handlers look at the first bytes only.
    QImageReader reader(source.device());
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {};
    // A format whose handler cannot tell the size without decoding is treated as no picture, since
    // the pixel limit could not be checked.
    const QSize size = reader.size();
    return size.isValid() ? Picture::Probe{Picture::Kind::Other, size} : Picture::Probe{};
}

// The size a picture of `size` takes when fitted inside `bound` (never enlarged).
QSize fittedSize(const QSize &size, const QSize &bound)
{
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    // 4000×3000 inside 800×800 becomes 800×600. A 10000×10 strip inside 100×100 would come out 0
    // high, hence the minimum of one pixel.
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and jpegFail() casts that to
// the whole struct to reach the jump buffer.
struct JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// decodeJpeg(), which cleans up.
void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

struct FileCloser
{
    void operator()(FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePointer = std::unique_ptr<FILE, FileCloser>;

// libjpeg and libpng read through stdio, so the file is opened a second time by name, with a
// position of its own; the result is null if that fails.
FilePointer openFile(const QFile &file)
{
    return FilePointer(std::fopen(QFile::encodeName(file.fileName()).constData(), "rb"));
}

// CMYK as Adobe's programs write it (inverted, which their marker says) or plain, to RGB.
void cmykToRgb(const uchar *cmyk, QRgb *out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Here 255 means no ink, so ink darkens by multiplication: c = 128 with k = 255 gives red
        // 128, and k = 0 gives black whatever the colours are.
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// The whole picture, or with a valid `bound` fitted inside it, using the decoder's own reduction where it can.
// The decoders leave by longjmp when the data is bad: what they reserve is held by their caller, whose frame
// the jump never crosses, so that it is given back on every way out.
QImage decodeJpeg(Source &source, const QSize &bound, Reservation &reservation)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFail;
    error.mgr.emit_message = jpegQuiet;
    FilePointer file;
    if (source.file()) {
        file = openFile(*source.file());
        if (!file)
            return {};
    }
    QImage out;
    std::vector<uchar> row;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    // Until the estimate is reserved, libjpeg holds little more than its tables.
    info.mem->max_memory_to_use = static_cast<long>(kDecoderOverhead);
    if (file)
        jpeg_stdio_src(&info, file.get());
    else
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(source.bytes()->constData()),
                     static_cast<unsigned long>(source.bytes()->size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        qint64(info.image_width) * info.image_height > Picture::maxPixels()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    const QSize size(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    const QSize fit = bound.isValid() ? fittedSize(size, bound) : size;
    // Decoded straight at about the fitted size: the smallest of the decoder's scales n/8 that still leaves
    // at least the fitted size, so that what is left for the last smooth step is less than an eighth.
    unsigned num = 1;
    while (num < 8 && (qint64(size.width()) * num < qint64(fit.width()) * 8 ||
                       qint64(size.height()) * num < qint64(fit.height()) * 8))
        ++num;
    info.scale_num = num;
    info.scale_denom = 8;
    info.dct_method = JDCT_ISLOW;
    // libjpeg turns CMYK and YCCK into CMYK only; the step to RGB is ours.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(&info);
    // A progressive picture, or one whose first scan holds only some of its components, is kept whole as
    // coefficients (64 of 2 bytes a block of each component) until its last scan.
    const bool buffered = info.progressive_mode || info.comps_in_scan < info.num_components;
    const QSize output(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    qint64 need = kDecoderOverhead + qint64(output.width()) * output.height() * 4 +
                  (output == fit ? 0 : qint64(fit.width()) * fit.height() * 4) + qint64(output.width()) * 4 * 32;
    if (buffered) {
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info &c = info.comp_info[i];
            const qint64 across = (qint64(info.image_width) * c.h_samp_factor + 8 * info.max_h_samp_factor - 1) /
                                  (8 * info.max_h_samp_factor);
            const qint64 down = (qint64(info.image_height) * c.v_samp_factor + 8 * info.max_v_samp_factor - 1) /
                                (8 * info.max_v_samp_factor);
            need += (across + c.h_samp_factor) * (down + c.v_samp_factor) * 128;
        }
    }
    if (!reservation.take(need)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    info.mem->max_memory_to_use = static_cast<long>(need);
    jpeg_start_decompress(&info);
    out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    if (cmyk)
        row.resize(static_cast<size_t>(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW target = cmyk ? row.data() : out.scanLine(y);
        jpeg_read_scanlines(&info, &target, 1);
        if (cmyk)
            cmykToRgb(row.data(), reinterpret_cast<QRgb *>(out.scanLine(y)), out.width(), info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out.size() == fit ? out : out.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// libpng expects exactly `length` bytes, so a short rest is an error; png_error() does not return.
// The pair holds the byte array and the offset reached so far.
void pngReadBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *source = static_cast<std::pair<const QByteArray *, qsizetype> *>(png_get_io_ptr(png));
    if (source->second + static_cast<qsizetype>(length) > source->first->size())
        png_error(png, "truncated");
    memcpy(data, source->first->constData() + source->second, length);
    source->second += static_cast<qsizetype>(length);
}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

// A whole interlaced picture through libpng's own de-interlacing, which needs only the result in memory.
QImage decodeWholeInterlacedPng(Source &source, FILE *file)
{
    // libpng's simplified interface reports failure through return values, so no setjmp is needed
    // here. The version must be filled in before the read begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const bool begun = file ? png_image_begin_read_from_stdio(&image, file)
                            : png_image_begin_read_from_memory(&image, source.bytes()->constData(),
                                                               static_cast<size_t>(source.bytes()->size()));
    if (!begun)
        return {};
    // BGRA in memory is QImage's ARGB32 on a little-endian machine.
    image.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage out(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_ARGB32);
    if (out.isNull() ||
        !png_image_finish_read(&image, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
        // png_image_finish_read() releases libpng's state itself; this call matters when the image
        // could not be allocated and the read was never finished.
        png_image_free(&image);
        return {};
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// With a valid `bound` the picture is reduced while it is read: each square of factor×factor pixels is
// averaged into one, so only a row of the picture (an interlaced one: the sums of the reduced picture) and
// the result are in memory.
QImage decodePng(Source &source, const QSize &bound, Reservation &reservation)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    FilePointer file;
    if (source.file()) {
        file = openFile(*source.file());
        if (!file) {
            png_destroy_read_struct(&png, &info, nullptr);
            return {};
        }
    }
    std::pair<const QByteArray *, qsizetype> memory{source.bytes(), 0};
    std::vector<unsigned char> row;
    std::vector<quint32> sums;
    QImage out;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    if (file)
        png_init_io(png, file.get());
    else
        png_set_read_fn(png, &memory, pngReadBytes);
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    if (width <= 0 || height <= 0 || qint64(width) * height > Picture::maxPixels()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const QSize whole(width, height);
    const QSize fit = bound.isValid() ? fittedSize(whole, bound) : whole;
    // A row at up to 8 bytes a pixel, and the result twice over (as read, then converted); an interlaced
    // picture reduced keeps its sums (16 bytes a pixel of the result) too.
    if (!reservation.take(kDecoderOverhead + qint64(width) * 8 + qint64(fit.width()) * fit.height() * 8 +
                          (interlaced ? qint64(fit.width()) * fit.height() * 16 : 0))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    if (interlaced && fit == whole) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (file)
            std::rewind(file.get());
        return decodeWholeInterlacedPng(source, file.get());
    }
    int factor = std::max(1, std::min(width / fit.width(), height / fit.height()));
    // Interlaced rows come pass by pass over the whole picture: the sums then cover the whole result, which
    // is kept within the fitted size.
    if (interlaced)
        factor = std::max((width + fit.width() - 1) / fit.width(), (height + fit.height() - 1) / fit.height());
    // The sums of a square must not overflow (a sliver of a picture fitted into a few pixels).
    if (qint64(factor) * factor * 255 > qint64(UINT32_MAX)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const int outWidth = std::max(1, width / factor), outHeight = std::max(1, height / factor);
    out = QImage(outWidth, outHeight, QImage::Format_ARGB32);
    if (out.isNull()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    row.resize(png_get_rowbytes(png, info));
    const quint32 area = static_cast<quint32>(factor * factor);
    const auto store = [&](int outY, const quint32 *cellSums) {
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(outY));
        for (int x = 0; x < outWidth; ++x) {
            const quint32 *sum = cellSums + static_cast<size_t>(x) * 4;
            line[x] = qRgba(static_cast<int>(sum[2] / area), static_cast<int>(sum[1] / area),
                            static_cast<int>(sum[0] / area), static_cast<int>(sum[3] / area));
        }
    };
    if (!interlaced) {
        sums.assign(static_cast<size_t>(outWidth) * 4, 0);
        for (int y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            if (y / factor >= outHeight)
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
                store(y / factor, sums.data());
                std::fill(sums.begin(), sums.end(), 0);
            }
        }
    } else {
        // Without libpng's interlace handling each pass comes as its own small picture; its pixels are put
        // where they belong.
        sums.assign(static_cast<size_t>(outWidth) * outHeight * 4, 0);
        for (int pass = 0; pass < 7; ++pass) {
            const int cols = static_cast<int>(PNG_PASS_COLS(png_uint_32(width), pass));
            const int rows = static_cast<int>(PNG_PASS_ROWS(png_uint_32(height), pass));
            if (cols == 0 || rows == 0)
                continue;
            for (int r = 0; r < rows; ++r) {
                png_read_row(png, row.data(), nullptr);
                const int y = static_cast<int>(PNG_PASS_START_ROW(pass)) + (r << PNG_PASS_ROW_SHIFT(pass));
                if (y / factor >= outHeight)
                    continue;
                quint32 *line = sums.data() + static_cast<size_t>(y / factor) * outWidth * 4;
                for (int c = 0; c < cols; ++c) {
                    const int x = static_cast<int>(PNG_PASS_START_COL(pass)) + (c << PNG_PASS_COL_SHIFT(pass));
                    if (x / factor >= outWidth)
                        continue;
                    const unsigned char *px = row.data() + static_cast<size_t>(c) * 4;
                    quint32 *sum = line + static_cast<size_t>(x / factor) * 4;
                    sum[0] += px[0];
                    sum[1] += px[1];
                    sum[2] += px[2];
                    sum[3] += px[3];
                }
            }
        }
        for (int y = 0; y < outHeight; ++y)
            store(y, sums.data() + static_cast<size_t>(y) * outWidth * 4);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!bound.isValid() || out.size() == fit)
        return out;
    return out.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage decodeWithQt(Source &source, const QSize &bound, const QSize &size)
{
    // Qt's readers decode the whole picture, some (GIF) with a second picture of the same size behind it.
    Reservation reservation;
    const QSize fit = bound.isValid() ? fittedSize(size, bound) : size;
    if (!reservation.take(kDecoderOverhead + qint64(size.width()) * size.height() * 4 * 2 +
                          qint64(fit.width()) * fit.height() * 4))
        return {};
    QImageReader reader(source.device());
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull() || !bound.isValid())
        return image;
    const QSize fitted = fittedSize(image.size(), bound);
    return fitted == image.size() ? image : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Decodes what the header promises, or nothing: a file that is not a picture, or one too large, is never
// read further.
QImage decodeSource(Source &source, const QSize &bound)
{
    const Picture::Probe probe = probeSource(source);
    if (!probe.usable())
        return {};
    switch (probe.kind) {
    case Picture::Kind::Png: {
        Reservation reservation;
        return decodePng(source, bound, reservation);
    }
    case Picture::Kind::Jpeg: {
        Reservation reservation;
        return decodeJpeg(source, bound, reservation);
    }
    default: return decodeWithQt(source, bound, probe.size);
    }
}

} // namespace

bool Picture::Probe::usable() const
{
    // The product is taken in 64 bits, since two int sides can overflow an int. A side of 0, which
    // some headers may state, is refused by isEmpty().
    return kind != Kind::None && size.isValid() && !size.isEmpty() &&
           qint64(size.width()) * size.height() <= maxPixels();
}

Picture::Probe Picture::probeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Source source(file);
    return probeSource(source);
}

Picture::Probe Picture::probeBytes(const QByteArray &bytes)
{
    Source source(bytes);
    return probeSource(source);
}

QImage Picture::decode(const QByteArray &bytes)
{
    Source source(bytes);
    // A default QSize is invalid, which the decoders take as no bound and so keep the full size.
    return decodeSource(source, QSize());
}

QImage Picture::decodeScaled(const QByteArray &bytes, const QSize &bound)
{
    // Refused here because a negative side would make the bound invalid, and the decoders would
    // then return the picture at full size.
    if (bound.width() <= 0 || bound.height() <= 0)
        return {};
    Source source(bytes);
    return decodeSource(source, bound);
}

QImage Picture::loadScaled(const QString &path, const QSize &bound)
{
    if (bound.width() <= 0 || bound.height() <= 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The Source points at the local file, which stays open until decoding has finished.
    Source source(file);
    return decodeSource(source, bound);
}

QImage Picture::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Source source(file);
    return decodeSource(source, QSize());
}

qint64 Picture::decodeBudget()
{
    return kDecodeBudget;
}

qint64 Picture::decodePeak()
{
    return DecodeBudget::instance().peak();
}

void Picture::resetDecodePeak()
{
    DecodeBudget::instance().resetPeak();
}

QSize Picture::bytesSize(const QByteArray &bytes)
{
    const Probe probe = probeBytes(bytes);
    // Tests the kind and not usable(), so a picture above the pixel limit still reports its size
    // even though decode() would refuse it.
    return probe.kind == Kind::None ? QSize() : probe.size;
}

QSize Picture::fileSize(const QString &path)
{
    const Probe probe = probeFile(path);
    return probe.kind == Kind::None ? QSize() : probe.size;
}
