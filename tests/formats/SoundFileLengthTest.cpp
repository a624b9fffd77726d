#include "QtPrinters.h"

#include "formats/SoundFileLength.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// MPEG audio frames made here, header and silence: enough for anything that reads only headers.
struct Frames
{
    // version bits 3 MPEG-1, 2 MPEG-2; layer bits 1 layer III; bitrate and sample-rate indices as in the header.
    static QByteArray header(int versionBits, int bitrateIndex, int rateIndex, bool mono = false)
    {
        QByteArray h(4, '\0');
        h[0] = char(0xFF);
        h[1] = char(0xE0 | (versionBits << 3) | (1 << 1) | 1);
        h[2] = char((bitrateIndex << 4) | (rateIndex << 2));
        h[3] = char(mono ? 0xC0 : 0x00);
        return h;
    }
    static QByteArray frame(const QByteArray &header, int length)
    {
        QByteArray f = header;
        f.append(QByteArray(length - 4, '\0'));
        return f;
    }
    static QByteArray repeat(const QByteArray &frame, int count)
    {
        QByteArray out;
        out.reserve(frame.size() * count);
        for (int i = 0; i < count; ++i)
            out += frame;
        return out;
    }
    // A first frame that carries a Xing (or VBRI) header with the frame count, as encoders write it.
    static QByteArray counted(const char *tag, quint32 frames)
    {
        QByteArray f = frame(header(3, 9, 0), 417); // 128 kbps, 44.1 kHz, stereo
        const int at = QByteArray(tag) == "VBRI" ? 36 : 4 + 32;
        f.replace(at, 4, tag);
        uchar number[4];
        qToBigEndian<quint32>(frames, number);
        if (QByteArray(tag) == "VBRI") {
            f.replace(at + 14, 4, reinterpret_cast<const char *>(number), 4);
        } else {
            f.replace(at + 4, 4, QByteArray("\0\0\0\1", 4));
            f.replace(at + 8, 4, reinterpret_cast<const char *>(number), 4);
        }
        return f;
    }
    static QByteArray id3v2(int bodyBytes)
    {
        QByteArray tag("ID3\x04\x00\x00", 6);
        tag += char((bodyBytes >> 21) & 0x7F);
        tag += char((bodyBytes >> 14) & 0x7F);
        tag += char((bodyBytes >> 7) & 0x7F);
        tag += char(bodyBytes & 0x7F);
        tag += QByteArray(bodyBytes, '\0');
        return tag;
    }
};

QByteArray wav(quint32 byteRate, quint32 claimedData, int actualData)
{
    QByteArray w("RIFF\0\0\0\0WAVE", 12);
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(1, fmt.data());
    qToLittleEndian<quint16>(1, fmt.data() + 2);
    qToLittleEndian<quint32>(byteRate / 2, fmt.data() + 4);
    qToLittleEndian<quint32>(byteRate, fmt.data() + 8);
    qToLittleEndian<quint16>(2, fmt.data() + 12);
    qToLittleEndian<quint16>(16, fmt.data() + 14);
    uchar n[4];
    // A LIST chunk before the format, as many recorders write.
    w += "LIST";
    qToLittleEndian<quint32>(6, n);
    w.append(reinterpret_cast<const char *>(n), 4);
    w += QByteArray("INFOab", 6);
    w += "fmt ";
    qToLittleEndian<quint32>(16, n);
    w.append(reinterpret_cast<const char *>(n), 4);
    w += fmt;
    w += "data";
    qToLittleEndian<quint32>(claimedData, n);
    w.append(reinterpret_cast<const char *>(n), 4);
    w += QByteArray(actualData, '\0');
    return w;
}

TEST(SoundFileLength, HeadersGiveThePlayingTime)
{
    QTemporaryDir dir;
    const QByteArray cbr128 = Frames::repeat(Frames::frame(Frames::header(3, 9, 0), 417), 383);
    const QByteArray tag1 = QByteArray("TAG") + QByteArray(125, 'x');
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int ms; // -1: not measured
        double tolerance;
    } cases[] = {
        // 383 frames of 1152 samples at 44.1 kHz are 10.005 s; a constant rate is taken from the bytes.
        {"cbr.mp3", cbr128, 10005, 0.01},
        {"tagged.mp3", Frames::id3v2(4000) + cbr128 + tag1, 10005, 0.01},
        // Junk before the first frame of a file named .mp3 is passed over; elsewhere it is not a sound.
        {"junk.mp3", QByteArray(700, '\x01') + cbr128, 10005, 0.01},
        {"far.mp3", QByteArray(5000, '\x01') + cbr128, 10005, 0.01},
        {"junk.dat", QByteArray(700, '\x01') + cbr128, -1, 0},
        {"cbr.dat", cbr128, 10005, 0.01},
        // MPEG-2 layer III, 8 kbps at 22.05 kHz, mono: 2000 frames of 576 samples are 52.245 s.
        {"low.mp3", Frames::repeat(Frames::frame(Frames::header(2, 1, 0, true), 26), 2000), 52245, 0.01},
        // Variable rate: the count of the Xing or VBRI header, 1000 frames being 26.122 s.
        {"xing.mp3", Frames::counted("Xing", 1000) + Frames::repeat(Frames::frame(Frames::header(3, 1, 0), 104), 1000),
         26122, 0.001},
        {"vbri.mp3", Frames::counted("VBRI", 1000) + Frames::repeat(Frames::frame(Frames::header(3, 1, 0), 104), 1000),
         26122, 0.001},
        // A count the file cannot hold is not believed: the bytes at the first frame's rate are.
        {"lying.mp3",
         Frames::counted("Xing", 4000000000u) + Frames::repeat(Frames::frame(Frames::header(3, 9, 0), 417), 9), 261,
         0.02},
        // 16-bit mono at 8 kHz: 48000 bytes are 3 s; a data length beyond the end counts what is there.
        {"voice.wav", wav(16000, 48000, 48000), 3000, 0},
        {"unfinished.wav", wav(16000, 0xFFFFFFFFu, 24000), 1500, 0},
        {"short.wav", wav(16000, 8000, 8000), 500, 0},
        // Not sounds, or not whole enough to say.
        {"empty.mp3", QByteArray(), -1, 0},
        {"notes.txt", QByteArray("a list of announcements\r\n"), -1, 0},
        {"one-frame.mp3", Frames::frame(Frames::header(3, 9, 0), 417).left(300), -1, 0},
        {"reserved.mp3", Frames::repeat(Frames::frame(Frames::header(1, 9, 0), 417), 5), -1, 0},
        {"song.ogg", QByteArray("OggS") + QByteArray(4000, '\xFF'), -1, 0},
        {"format-missing.wav", QByteArray("RIFF\0\0\0\0WAVEdata\x10\0\0\0", 20) + QByteArray(16, '\0'), -1, 0},
    };
    for (const Case &c : cases) {
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        const int ms = SoundFileLength::ms(file);
        if (c.ms < 0)
            EXPECT_EQ(ms, -1) << c.name;
        else
            EXPECT_NEAR(ms, c.ms, c.ms * c.tolerance + 1) << c.name;
    }
    EXPECT_EQ(SoundFileLength::ms(QDir(dir.path()).filePath(QStringLiteral("missing.mp3"))), -1);
}

} // namespace
