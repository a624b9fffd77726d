/*
 * Builds silent MP3 and WAV data in memory, with headers that match the sound data.
 */
#include "SoundFiles.h"

#include <QtEndian>
#include <cstring>

QByteArray SoundFiles::silentMp3(int frames)
{
    // Four header bytes and 22 zero bytes; 100 frames make 2600 bytes, about 2.6 seconds.
    QByteArray frame(26, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xF3); // MPEG-2, layer III, no CRC
    frame[2] = char(0x10); // 8 kbps, 22.05 kHz
    frame[3] = char(0xC0); // mono
    QByteArray out;
    out.reserve(frame.size() * frames);
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out;
}

QByteArray SoundFiles::silentWav(int ms)
{
    // 8000 samples a second of 2 bytes each are 16 bytes per ms, so 500 ms give 8000 bytes.
    const quint32 data = quint32(ms) * 16;
    QByteArray w(44, '\0');
    char *p = w.data();
    memcpy(p, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 8036 for a file of 8044.
    qToLittleEndian<quint32>(36 + data, p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(1, p + 22);
    qToLittleEndian<quint32>(8000, p + 24);
    qToLittleEndian<quint32>(16000, p + 28);
    qToLittleEndian<quint16>(2, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(data, p + 40);
    w += QByteArray(int(data), '\0');
    return w;
}
