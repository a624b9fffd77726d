/*
 * Reads and writes whole text files and splits their text into lines. readText() goes from the raw
 * bytes through cutAtTerminator() to the GBK decoder, while decodeForeign() tries UTF-8 first.
 * Both write methods end in replaceFile(), which fills a temporary file and puts it in place of
 * the old one only when everything was written, so a failed write leaves the old content standing.
 */
#include "platform/TextFile.h"

#include "platform/Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <climits>

QByteArray TextFile::readBytes(const QString &path, bool *exists)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (exists)
            *exists = false;
        return {};
    }
    if (exists)
        *exists = true;
    return file.readAll();
}

QByteArray TextFile::cutAtTerminator(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (data[i] == '\0' || data[i] == '\x1A')
            return bytes.left(i);
    }
    return bytes;
}

QString TextFile::readText(const QString &path, bool *exists)
{
    return Gbk::decode(cutAtTerminator(readBytes(path, exists)));
}

QStringList TextFile::splitLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
    // Only one piece is dropped, so two CRLFs at the end still leave one empty line. Empty text
    // splits into a single empty piece and thus gives no lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Notes where each line starts and how long it is, without its line end and without copying text.
// With crlfOnly a lone CR or LF stays part of the line.
TextFile::LineSpans TextFile::lineSpans(QStringView text, bool crlfOnly)
{
    LineSpans spans;
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto add = [&](qsizetype end) {
        spans.starts.push_back(start);
        spans.lengths.push_back(static_cast<qint32>(std::min<qsizetype>(end - start, INT32_MAX)));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') {
            add(i);
            // Steps over the LF so that the loop does not take it for a second line end: with CR
            // at 2 and LF at 3, i becomes 3 and the next line starts at 4.
            start = ++i + 1;
        } else if (!crlfOnly) {
            add(i);
            start = i + 1;
        }
    }
    // Text after the last line end is a line; a final line end adds none.
    if (start < n)
        add(n);
    return spans;
}

QStringList TextFile::splitAnyLines(const QString &text)
{
    const LineSpans spans = lineSpans(text, false);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(spans.starts.size()));
    for (size_t i = 0; i < spans.starts.size(); ++i)
        lines.append(text.mid(spans.starts[i], spans.lengths[i]));
    return lines;
}

QString TextFile::decodeForeign(const QByteArray &bytes)
{
    QByteArray text = cutAtTerminator(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // UTF-8 has to be tried first: its byte patterns are strict, so GBK Chinese text rarely passes
    // as UTF-8. Plain ASCII reads the same either way.
    if (QByteArrayView(text).isValidUtf8())
        return QString::fromUtf8(text);
    return Gbk::decode(text);
}

bool TextFile::writeText(const QString &path, const QString &text)
{
    return writeBytes(path, Gbk::encode(text));
}

bool TextFile::writeBytes(const QString &path, const QByteArray &bytes)
{
    // A short write counts as a failure, so half a file never replaces a whole one.
    return replaceFile(path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

bool TextFile::replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file)) {
        // After cancelWriting(), commit() discards the temporary file and does not touch the
        // target.
        file.cancelWriting();
        file.commit();
        return false;
    }
    // commit() flushes, syncs and renames; on any failure it removes the temporary file.
    return file.commit();
}
