#include "formats/CsvReader.h"

#include "formats/Gbk.h"
#include "formats/SheetTable.h"
#include "formats/TextFile.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

// Bytes decoded and read between two progress reports.
constexpr qsizetype kSlice = 1 << 20;

// A byte that stands for itself in UTF-8 and in GBK alike: never part of a longer character (GBK's second
// bytes are 0x40 and above, GB18030's four-byte forms use 0x30-0x39 inside). The separators and line ends
// are such bytes, so a slice cut after one never cuts a character.
bool standsAlone(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x30 || (u >= 0x3A && u < 0x40);
}

qsizetype firstLineEnd(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
        ++end;
    return end;
}

} // namespace

CsvReader::CsvReader(SheetTable &table, QChar separator) : m_table(table), m_separator(separator) {}

QChar CsvReader::separatorOf(QStringView firstLine)
{
    // A comma unless the first line has none and has tabs or semicolons.
    if (firstLine.contains(QLatin1Char(',')))
        return QLatin1Char(',');
    if (firstLine.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    if (firstLine.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

void CsvReader::addField()
{
    if (!m_table.addCell(m_column++, m_field))
        m_tooLarge = true;
    m_field.clear();
}

void CsvReader::endRecord()
{
    addField();
    m_table.endRow();
    m_rowOpen = false;
}

bool CsvReader::feed(QStringView text)
{
    const QChar *data = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && !m_tooLarge; ++i) {
        const QChar ch = data[i];
        if (m_afterCr) {
            m_afterCr = false;
            if (ch == QLatin1Char('\n'))
                continue;
        }
        if (!m_rowOpen) {
            m_table.beginRow();
            m_rowOpen = true;
            m_column = 0;
        }
        if (m_quoteSeen) {
            m_quoteSeen = false;
            if (ch == QLatin1Char('"')) {
                m_field.append(ch);
                continue;
            }
            m_quoted = false;
        } else if (m_quoted) {
            if (ch == QLatin1Char('"'))
                m_quoteSeen = true;
            else
                m_field.append(ch);
            if (m_field.size() > SheetTable::maxCellChars())
                m_tooLarge = true;
            continue;
        }
        if (ch == QLatin1Char('"') && m_field.isEmpty()) {
            m_quoted = true;
        } else if (ch == m_separator) {
            addField();
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            m_afterCr = ch == QLatin1Char('\r');
            endRecord();
        } else {
            m_field.append(ch);
            if (m_field.size() > SheetTable::maxCellChars())
                m_tooLarge = true;
        }
    }
    return !m_tooLarge;
}

bool CsvReader::finish()
{
    if (m_rowOpen && !m_tooLarge)
        endRecord();
    return !m_tooLarge;
}

CsvReader::Error CsvReader::readText(QStringView text, SheetTable &table, const Progress &progress)
{
    CsvReader reader(table, separatorOf(text.first(firstLineEnd(text))));
    const qsizetype n = text.size();
    for (qsizetype at = 0; at < n; at += kSlice) {
        if (progress && !progress(static_cast<int>(at * 1000 / n)))
            return Error::Cancelled;
        if (!reader.feed(text.sliced(at, std::min(kSlice, n - at))))
            return Error::TooLarge;
    }
    if (!reader.finish())
        return Error::TooLarge;
    if (progress)
        progress(1000);
    return Error::None;
}

CsvReader::Error CsvReader::readBytes(QByteArrayView bytes, SheetTable &table, const Progress &progress,
                                      const std::function<void(qsizetype)> &consumed)
{
    const qsizetype offset = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView text = bytes.sliced(offset);
    const qsizetype n = text.size();
    auto release = [&](qsizetype upTo) {
        if (consumed)
            consumed(offset + upTo);
    };
    // Where each slice ends: after a byte that stands alone, so that no character is cut. A field runs on
    // to a separator or a line end, which stand alone: a slice's worth of bytes without one is a field far
    // beyond what a cell may hold.
    auto sliceEnd = [&](qsizetype at) -> qsizetype {
        if (n - at <= kSlice)
            return n;
        const char *data = text.data();
        const auto *from = data + at + kSlice;
        const auto *last = std::min(data + n, from + kSlice);
        const auto *cut = std::find_if(from, last, standsAlone);
        return cut == last ? -1 : cut - data + 1;
    };

    // The separator from the first line, which ends at a line end or the end of the text (a zero byte or
    // 0x1A). The separators stand alone in either encoding, so the bytes tell; a comma ends the search.
    bool comma = false;
    bool tab = false;
    bool semicolon = false;
    for (qsizetype at = 0; at < n && !comma; at += kSlice) {
        const QByteArrayView piece = text.sliced(at, std::min(kSlice, n - at));
        const auto *end = std::find_if(piece.begin(), piece.end(),
                                       [](char c) { return c == '\n' || c == '\r' || c == '\0' || c == '\x1A'; });
        const QByteArrayView line = piece.first(end - piece.begin());
        comma = line.contains(',');
        tab = tab || line.contains('\t');
        semicolon = semicolon || line.contains(';');
        release(at + piece.size());
        if (end != piece.end())
            break;
        // Two slices of a first line without any separator: its first field is far beyond a cell's bound,
        // whichever separator the rest of the line would ask for.
        if (at + piece.size() >= 2 * kSlice && !comma && !tab && !semicolon)
            return Error::TooLarge;
    }
    const QChar separator = comma       ? QLatin1Char(',')
                            : tab       ? QLatin1Char('\t')
                            : semicolon ? QLatin1Char(';')
                                        : QLatin1Char(',');

    // Nothing is looked at beyond the slice being read, so a file refused at its first bound is not read to
    // its end. The text is taken as UTF-8 while it is valid UTF-8; a slice that is not sends the reading
    // back to the start in GBK (the text as a whole is then not UTF-8).
    const qint64 textLimit = table.textLimit();
    for (const bool utf8 : {true, false}) {
        table = SheetTable();
        table.setTextLimit(textLimit);
        CsvReader reader(table, separator);
        // A byte-order mark further on is a character of its field, as it is in the middle of the text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        bool valid = true;
        for (qsizetype at = 0; at < n;) {
            if (progress && !progress(static_cast<int>(at * 1000 / n)))
                return Error::Cancelled;
            const qsizetype end = sliceEnd(at);
            if (end < 0)
                return Error::TooLarge;
            QByteArrayView slice = text.sliced(at, end - at);
            // The text ends at its first zero byte or 0x1A.
            const qsizetype length = TextFile::textLength(slice);
            const bool last = length < slice.size();
            slice = slice.first(length);
            if (utf8 && !slice.isValidUtf8()) {
                valid = false;
                break;
            }
            const QString decoded = utf8 ? QString(decoder.decode(slice)) : Gbk::decode(slice.toByteArray());
            if (!reader.feed(decoded))
                return Error::TooLarge;
            release(end);
            at = last ? n : end;
        }
        if (!valid)
            continue;
        if (!reader.finish())
            return Error::TooLarge;
        if (progress)
            progress(1000);
        return Error::None;
    }
    return Error::None;
}
