#include "formats/SoundFileLength.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr qint64 kSearchWindow = 64 * 1024;
constexpr qint64 kFirstRead = 4096;
// Longer than any announcement; a header that claims more does not hold together.
constexpr qint64 kMaxMs = 24LL * 3600 * 1000;

struct FrameHeader
{
    int version = 0; // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    int layer = 0;   // 1, 2, 3
    int bitrateKbps = 0;
    int sampleRate = 0;
    bool mono = false;
    int length = 0; // bytes, header included
    int samples = 0;

    bool sameStream(const FrameHeader &other) const
    {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

std::optional<FrameHeader> parseFrameHeader(const uchar *b)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = (b[2] >> 4) & 15;
    const int rateIndex = (b[2] >> 2) & 3;
    // Reserved values, and the free bit rate, whose frames cannot be measured from their header.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int bitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                            {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                            {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                           {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    const int family = h.version == 1 ? 0 : 1;
    h.bitrateKbps = bitrates[family][h.layer - 1][bitrateIndex];
    h.sampleRate = rates[h.version == 1 ? 0 : h.version == 2 ? 1 : 2][rateIndex];
    h.mono = ((b[3] >> 6) & 3) == 3;
    const int padding = (b[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samples = 384;
        h.length = (12 * h.bitrateKbps * 1000 / h.sampleRate + padding) * 4;
    } else if (h.layer == 2 || h.version == 1) {
        h.samples = 1152;
        h.length = 144 * h.bitrateKbps * 1000 / h.sampleRate + padding;
    } else {
        h.samples = 576;
        h.length = 72 * h.bitrateKbps * 1000 / h.sampleRate + padding;
    }
    if (h.length < 4)
        return std::nullopt;
    return h;
}

QByteArray readAt(QFile &file, qint64 offset, qint64 length)
{
    if (offset < 0 || !file.seek(offset))
        return {};
    return file.read(length);
}

int clampedMs(qint64 ms)
{
    return ms >= 0 && ms <= kMaxMs ? static_cast<int>(ms) : -1;
}

int wavMs(QFile &file, qint64 size)
{
    // RIFF chunks after the 12-byte file header; only the first few are looked at.
    qint64 byteRate = 0;
    qint64 at = 12;
    for (int chunk = 0; chunk < 64 && at + 8 <= size; ++chunk) {
        const QByteArray head = readAt(file, at, 8);
        if (head.size() < 8)
            return -1;
        const quint32 length = qFromLittleEndian<quint32>(head.constData() + 4);
        if (head.startsWith("fmt ")) {
            const QByteArray format = readAt(file, at + 8, 16);
            if (format.size() < 16)
                return -1;
            byteRate = qFromLittleEndian<quint32>(format.constData() + 8);
        } else if (head.startsWith("data")) {
            if (byteRate <= 0)
                return -1;
            // A length beyond the end (or the 0xFFFFFFFF of a recording never finished) means what is there.
            const qint64 data = std::min<qint64>(length, size - at - 8);
            return clampedMs(data * 1000 / byteRate);
        }
        at += 8 + length + (length & 1);
    }
    return -1;
}

constexpr int kNotFound = -2;

// The length from the first frame found in `window` (the bytes from `start` on) within its first `searched`
// bytes; kNotFound when there is none.
int firstFrameMs(QFile &file, qint64 size, qint64 start, const QByteArray &window, qint64 searched)
{
    const auto *w = reinterpret_cast<const uchar *>(window.constData());
    for (qint64 i = 0; i + 4 <= std::min<qint64>(window.size(), searched); ++i) {
        const std::optional<FrameHeader> first = parseFrameHeader(w + i);
        if (!first)
            continue;
        // A second frame of the same stream right behind the first tells a frame from a chance 0xFF.
        const qint64 nextAt = i + first->length;
        const QByteArray nextBytes =
            nextAt + 4 <= window.size() ? window.mid(nextAt, 4) : readAt(file, start + nextAt, 4);
        if (nextBytes.size() < 4)
            continue;
        const std::optional<FrameHeader> next =
            parseFrameHeader(reinterpret_cast<const uchar *>(nextBytes.constData()));
        if (!next || !next->sameStream(*first))
            continue;

        const qint64 frameAt = start + i;
        // Xing/Info behind the side information of a layer III frame, VBRI 32 bytes behind the header.
        const int sideInfo = first->version == 1 ? (first->mono ? 17 : 32) : (first->mono ? 9 : 17);
        const QByteArray frame =
            nextAt <= window.size() ? window.mid(i, first->length) : readAt(file, frameAt, first->length);
        qint64 frames = -1;
        const qsizetype xing = 4 + sideInfo;
        if (first->layer == 3 && frame.size() >= xing + 12 &&
            (frame.mid(xing, 4) == "Xing" || frame.mid(xing, 4) == "Info")) {
            const quint32 flags = qFromBigEndian<quint32>(frame.constData() + xing + 4);
            if (flags & 1)
                frames = qFromBigEndian<quint32>(frame.constData() + xing + 8);
        } else if (frame.size() >= 36 + 18 && frame.mid(36, 4) == "VBRI") {
            frames = qFromBigEndian<quint32>(frame.constData() + 36 + 14);
        }
        // A frame count the file's bytes cannot hold is not believed.
        if (frames > 0 && frames <= (size - frameAt) / 4)
            return clampedMs(frames * first->samples * 1000 / first->sampleRate);

        qint64 audioEnd = size;
        if (size - frameAt > 128 && readAt(file, size - 128, 3) == "TAG")
            audioEnd -= 128;
        return clampedMs((audioEnd - frameAt) * 8 / first->bitrateKbps);
    }
    return kNotFound;
}

int mpegMs(QFile &file, qint64 size, bool namedMpeg)
{
    qint64 start = 0;
    const QByteArray id3 = readAt(file, 0, 10);
    const bool tagged = id3.size() == 10 && id3.startsWith("ID3");
    // Other files (an Ogg, a picture) may hold two chance frame headers in a row: a frame is looked for behind
    // an ID3 tag, in a file named as MPEG audio, or at the very start.
    const qint64 searched = tagged || namedMpeg ? kSearchWindow : 4;
    if (tagged) {
        const auto *b = reinterpret_cast<const uchar *>(id3.constData());
        if ((b[6] | b[7] | b[8] | b[9]) & 0x80)
            return -1;
        start = 10 + ((qint64(b[6]) << 21) | (qint64(b[7]) << 14) | (qint64(b[8]) << 7) | b[9]);
        if (b[5] & 0x10)
            start += 10;
    }
    // The first frame usually follows at once: a small read first, the whole window only when needed.
    for (const qint64 windowSize : {kFirstRead, kSearchWindow}) {
        const QByteArray window = readAt(file, start, windowSize);
        const int ms = firstFrameMs(file, size, start, window, searched);
        if (ms != kNotFound)
            return ms;
        if (window.size() < windowSize || searched <= windowSize)
            break;
    }
    return -1;
}

} // namespace

int SoundFileLength::ms(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    const QByteArray head = readAt(file, 0, 12);
    if (head.size() < 4)
        return -1;
    if (head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return wavMs(file, size);
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    const bool namedMpeg =
        path.contains(QLatin1Char('.')) &&
        (suffix == QLatin1String("mp3") || suffix == QLatin1String("mp2") || suffix == QLatin1String("mpga"));
    return mpegMs(file, size, namedMpeg);
}
