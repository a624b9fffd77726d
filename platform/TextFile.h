#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of this system: GBK content with CRLF line ends.
class TextFile
{
public:
    // The raw bytes of the whole file; an absent or unreadable file gives an empty array and *exists false.
    static QByteArray readBytes(const QString &path, bool *exists = nullptr);

    // A whole text file ends at its first zero byte or byte 0x1A.
    static QByteArray cutAtTerminator(const QByteArray &bytes);

    // readBytes, cut at the terminator, decoded from GBK.
    static QString readText(const QString &path, bool *exists = nullptr);

    // Splits at CRLF: no empty last piece after a final CRLF, empty pieces between two CRLFs kept,
    // a lone LF is not a line end.
    static QStringList splitLines(const QString &text);

    // Writes the text as GBK, replacing the file. Returns false when the file cannot be written.
    static bool writeText(const QString &path, const QString &text);
    static bool writeBytes(const QString &path, const QByteArray &bytes);
};
