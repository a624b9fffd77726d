#pragma once
#include <QByteArray>

// Small sound files made in the test: silence with real headers, for what reads lengths from them.
namespace SoundFiles {
// MPEG-2 layer III at 8 kbps, 22.05 kHz, mono: frames of 26 bytes and 576 samples (26.1 ms each).
QByteArray silentMp3(int frames);
// 16-bit mono at 8 kHz.
QByteArray silentWav(int ms);
} // namespace SoundFiles
