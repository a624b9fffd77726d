#pragma once
#include <QString>

// The playing time of a sound file from its headers alone: no decoding, no sound device, so it may run on any
// thread and a folder of thousands of files is measured in a moment.
//
// MPEG audio (MP3 and its layer I and II kin): an ID3v2 tag at the front is skipped; the first frame is the
// first frame header that is followed by a second one of the same stream, looked for within 64 KiB behind a
// tag or in a file named .mp3 (.mp2, .mpga), and only at the very start of any other file. A Xing/Info or VBRI
// header in that frame gives the frame count (variable bit rate); otherwise the bytes up to an ID3v1 tag at the
// end are taken at the first frame's bit rate. WAV: the data chunk's length at the format chunk's byte rate,
// never more than the file holds.
//
// It reads outside files, so every read is bounded: at most the first 10 bytes, one 64 KiB window, a frame
// header beyond it, and the last 128 bytes.
class SoundFileLength
{
public:
    // Milliseconds; -1 when the file is neither kind or its headers do not hold together.
    static int ms(const QString &path);
};
