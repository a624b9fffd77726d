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

template <typename Char> qsizetype firstLineEnd(const Char *data, qsizetype n)
{
    qsizetype end = 0;
    while (end < n && data[end] != Char('\n') && data[end] != Char('\r'))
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
    CsvReader reader(table, separatorOf(text.first(firstLineEnd(text.data(), text.size()))));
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

CsvReader::Error CsvReader::readBytes(QByteArrayView bytes, SheetTable &table, const Progress &progress)
{
    QByteArrayView text = bytes.first(TextFile::textLength(bytes));
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    const qsizetype n = text.size();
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

    // The encoding is decided on the whole text (the first tenth of the way): UTF-8 when all of it is.
    bool utf8 = true;
    for (qsizetype at = 0; at < n && utf8;) {
        if (progress && !progress(static_cast<int>(at * 100 / n)))
            return Error::Cancelled;
        const qsizetype end = sliceEnd(at);
        if (end < 0)
            return Error::TooLarge;
        utf8 = text.sliced(at, end - at).isValidUtf8();
        at = end;
    }

    // The separators stand alone in either encoding: the first line's bytes tell which one it is.
    const QByteArrayView firstLine = text.first(firstLineEnd(text.data(), n));
    const QChar separator = firstLine.contains(',')    ? QLatin1Char(',')
                            : firstLine.contains('\t') ? QLatin1Char('\t')
                            : firstLine.contains(';')  ? QLatin1Char(';')
                                                       : QLatin1Char(',');
    CsvReader reader(table, separator);
    // A byte-order mark further on is a character of its field, as it is in the middle of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    for (qsizetype at = 0; at < n;) {
        if (progress && !progress(static_cast<int>(100 + at * 900 / n)))
            return Error::Cancelled;
        const qsizetype end = sliceEnd(at);
        if (end < 0)
            return Error::TooLarge;
        const QByteArrayView slice = text.sliced(at, end - at);
        const QString decoded = utf8 ? QString(decoder.decode(slice)) : Gbk::decode(slice.toByteArray());
        if (!reader.feed(decoded))
            return Error::TooLarge;
        at = end;
    }
    if (!reader.finish())
        return Error::TooLarge;
    if (progress)
        progress(1000);
    return Error::None;
}
