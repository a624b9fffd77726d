#pragma once
#include <QByteArray>
#include <QString>

// GBK text as the files of this system hold it. Encoding and decoding go through GB18030, which is
// byte-identical to GBK for every GBK character and lossless for anything else, so no path or name is
// ever corrupted. Bytes that are not valid GB18030 decode to U+FFFD.
class Gbk
{
public:
    static QString decode(const QByteArray &bytes);
    static QByteArray encode(const QString &text);

    // Number of bytes the text takes in GBK.
    static int byteLength(const QString &text);

    // The longest prefix of the text that fits into maxBytes GBK bytes; a character is never split.
    static QString truncateToBytes(const QString &text, int maxBytes);

    // Same rule on encoded bytes: cuts at a character boundary at or below maxBytes.
    static QByteArray truncateBytes(const QByteArray &gbk, int maxBytes);
};
