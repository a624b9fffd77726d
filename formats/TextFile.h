#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QIODevice;

// Text files of this system: GBK content with CRLF line ends.
class TextFile
{
public:
    // The raw bytes of the whole file; an absent or unreadable file gives an empty array and *exists false.
    static QByteArray readBytes(const QString &path, bool *exists = nullptr);

    // A whole text file ends at its first zero byte or byte 0x1A.
    static QByteArray cutAtTerminator(const QByteArray &bytes);
    // How many bytes come before that end.
    static qsizetype textLength(QByteArrayView bytes);

    // readBytes, cut at the terminator, decoded from GBK.
    static QString readText(const QString &path, bool *exists = nullptr);

    // Splits at CRLF: no empty last piece after a final CRLF, empty pieces between two CRLFs kept,
    // a lone LF is not a line end.
    static QStringList splitLines(const QString &text);

    // Where the lines of a text lie: the start and length of each, in order. With crlfOnly, lines end at
    // CRLF only (the program's own files); otherwise CRLF, a lone LF and a lone CR each end a line (files
    // from elsewhere, as any editor writes them). Either way a final line end adds no empty line and two
    // line ends in a row keep an empty one.
    struct LineSpans
    {
        std::vector<qsizetype> starts;
        std::vector<qint32> lengths;
    };
    static LineSpans lineSpans(QStringView text, bool crlfOnly);
    // The same on single-byte text (ASCII), where a line is a run of bytes.
    static LineSpans lineSpans(QByteArrayView text, bool crlfOnly);
    // Splits at CRLF, LF or a lone CR (the rules above).
    static QStringList splitAnyLines(const QString &text);

    // A text file that came from elsewhere: cut at the terminator, then read as UTF-8 when it is valid
    // UTF-8 (a byte-order mark is dropped), else as GBK. Plain ASCII reads the same either way.
    static QString decodeForeign(const QByteArray &bytes);

    // Writes the text as GBK, replacing the file. Returns false when the file cannot be written.
    static bool writeText(const QString &path, const QString &text);
    static bool writeBytes(const QString &path, const QByteArray &bytes);

    // Every file the program rewrites goes through here: `write` fills a temporary file in the same
    // folder, which is then made durable and renamed over the old file. So a crash, a full disk or a
    // failed write (write returns false) leaves the old file as it was and no temporary file behind.
    static bool replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write);
    // The same without waiting for the disk before the rename, for large files the program can make
    // again (a generated code list): the file system still puts the new data before the new name, so a
    // crash leaves the old file or the new one whole, but confirming a million codes does not wait for
    // the disk to take 13 MB.
    static bool replaceFileUnsynced(const QString &path, const std::function<bool(QIODevice &)> &write);
};
