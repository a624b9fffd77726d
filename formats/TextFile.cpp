/*
 * Loads text files as Unicode, locates their lines and writes them back by replacing the whole
 * file. On the way in, raw bytes are cut at the terminator before any decoding, so whatever
 * follows it never reaches the decoder. Line finding yields offsets and lengths rather than
 * copies, and the string-list splitter for mixed line ends is built on those spans. On the way
 * out, text is encoded first and then handed to a replace routine that takes a callback, whose
 * false result abandons the new content.
 */
#include "formats/TextFile.h"

#include "formats/FileReplacement.h"
#include "formats/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <algorithm>
#include <climits>
#include <cstring>

QByteArray TextFile::readBytes(const QString &path, bool *exists)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (exists)
            *exists = false;
        return {};
    }
    // Set once the file opens, so a caller can tell an empty file from an absent one, as both give
    // an empty array.
    if (exists)
        *exists = true;
    return file.readAll();
}

qsizetype TextFile::textLength(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const auto size = static_cast<size_t>(bytes.size());
    // An empty view may have no data at all, and memchr must never see a null pointer.
    if (size == 0)
        return 0;
    const void *zero = std::memchr(data, '\0', size);
    const size_t limit = zero ? static_cast<const char *>(zero) - data : size;
    // Searching only up to the zero byte makes the earlier terminator win: "ab\x1Acd\0" gives a
    // limit of 5, then a length of 2.
    const void *ctrlZ = std::memchr(data, '\x1A', limit);
    return static_cast<qsizetype>(ctrlZ ? static_cast<const char *>(ctrlZ) - data : limit);
}

QByteArray TextFile::cutAtTerminator(const QByteArray &bytes)
{
    const qsizetype n = textLength(bytes);
    return n == bytes.size() ? bytes : bytes.left(n);
}

QString TextFile::readText(const QString &path, bool *exists)
{
    return Gbk::decode(cutAtTerminator(readBytes(path, exists)));
}

QStringList TextFile::splitLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
    // Only one trailing piece goes: "a\r\n\r\n" splits into "a", "", "" and keeps "a", "". Empty
    // text splits into a single empty piece and so ends as no lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

template <typename Char> TextFile::LineSpans spansOf(const Char *data, qsizetype n, bool crlfOnly)
{
    TextFile::LineSpans spans;
    qsizetype start = 0;
    auto add = [&](qsizetype end) {
        spans.starts.push_back(start);
        spans.lengths.push_back(static_cast<qint32>(std::min<qsizetype>(end - start, INT32_MAX)));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const Char c = data[i];
        if (c != Char('\r') && c != Char('\n'))
            continue;
        // The pair is tested before the lone characters, otherwise a CRLF would end two lines.
        if (c == Char('\r') && i + 1 < n && data[i + 1] == Char('\n')) {
            add(i);
            // Steps i onto the LF, which the loop then passes: in "a\r\nb" i goes from 1 to 2 and
            // the next line starts at 3.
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

} // namespace

TextFile::LineSpans TextFile::lineSpans(QStringView text, bool crlfOnly)
{
    return spansOf(text.utf16(), text.size(), crlfOnly);
}

TextFile::LineSpans TextFile::lineSpans(QByteArrayView text, bool crlfOnly)
{
    const char *data = text.data();
    const qsizetype n = text.size();
    if (!crlfOnly)
        return spansOf(data, n, false);
    // CRLF only: the line ends are found with memchr, the fastest way through millions of lines.
    LineSpans spans;
    // Each CRLF holds one LF and an unended last line adds one, so this is an upper bound and the
    // vectors never regrow.
    const auto lines = std::count(data, data + n, '\n') + 1;
    spans.starts.reserve(static_cast<size_t>(lines));
    spans.lengths.reserve(static_cast<size_t>(lines));
    qsizetype start = 0;
    for (qsizetype at = 0; at < n;) {
        const auto *cr = static_cast<const char *>(std::memchr(data + at, '\r', static_cast<size_t>(n - at)));
        if (!cr)
            break;
        const qsizetype i = cr - data;
        // A lone CR leaves start alone and stays inside its line: "a\rb\r\nc" gives spans (0, 3)
        // and (5, 1).
        if (i + 1 < n && data[i + 1] == '\n') {
            spans.starts.push_back(start);
            spans.lengths.push_back(static_cast<qint32>(std::min<qsizetype>(i - start, INT32_MAX)));
            start = i + 2;
        }
        at = i + 1;
    }
    if (start < n) {
        spans.starts.push_back(start);
        spans.lengths.push_back(static_cast<qint32>(std::min<qsizetype>(n - start, INT32_MAX)));
    }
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
    // UTF-8 is tried first because its strict byte patterns make it checkable, whereas GBK is the
    // fallback for whatever fails.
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
    // A short write counts as failure, so a partly written file never replaces the old one.
    return replaceFile(path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

bool TextFile::replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file)) {
        // After cancelWriting, commit discards the temporary file instead of renaming it.
        file.cancelWriting();
        file.commit();
        return false;
    }
    // commit() flushes, syncs and renames; on any failure it removes the temporary file.
    return file.commit();
}

bool TextFile::replaceFileUnsynced(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    FileReplacement file(path);
    return file.isOpen() && write(file.device()) && file.commit();
}
