/*
 * Reads a worksheet or a shared-strings part as a stream of XML pieces, without building a tree.
 * feed() cuts the bytes into text and markup; tag() turns markup into startElement() and
 * endElement(), whose flags decide which text is collected. A closing cell goes through
 * finishCell() into the table, and a closing shared string goes to the callback given at
 * construction. Text is gathered raw and decoded only when its element closes, so a character or
 * reference split between two pieces is joined first. m_tooLarge and m_broken are final: once
 * either is set, feed() takes nothing more.
 */
#include "formats/SheetXmlScanner.h"

#include "formats/SheetTable.h"
#include "formats/SpreadsheetReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The name without its namespace prefix.
QByteArrayView localName(QByteArrayView name)
{
    // "x:row" and "row" are both matched as "row", whatever prefix the file uses.
    const qsizetype colon = name.lastIndexOf(':');
    return colon >= 0 ? name.sliced(colon + 1) : name;
}

// Where the markup that starts with '<' at `from` ends (one past its last byte), or -1 when it is not
// complete yet. A '>' inside a quoted attribute value does not end a tag.
qsizetype markupEnd(QByteArrayView data, qsizetype from)
{
    const QByteArrayView rest = data.sliced(from);
    auto endOf = [&](const char *closing) -> qsizetype {
        const qsizetype at = rest.indexOf(QByteArrayView(closing));
        return at < 0 ? -1 : from + at + static_cast<qsizetype>(std::strlen(closing));
    };
    if (rest.startsWith("<!--"))
        return endOf("-->");
    if (rest.startsWith("<![CDATA["))
        return endOf("]]>");
    if (rest.size() < 9 && (QByteArrayView("<!--").startsWith(rest) || QByteArrayView("<![CDATA[").startsWith(rest)))
        return -1;
    if (rest.startsWith("<?"))
        return endOf("?>");
    char quote = 0;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return from + i + 1;
        }
    }
    return -1;
}

// A reference is at most "&#x" and eight hexadecimal digits and ';' (leading zeros beyond that are refused).
constexpr qsizetype kMaxReference = 13;
// The markup of one cell's text: its characters, each perhaps written as a character reference.
constexpr qsizetype kMaxCellMarkup = SheetTable::maxCellChars() * kMaxReference;

// "#65" or "#x41" as the character it names; 0 when it is not a reference to a character.
char32_t characterReference(QByteArrayView entity)
{
    if (entity.size() < 2 || entity[0] != '#')
        return 0;
    const bool hex = entity[1] == 'x';
    const QByteArrayView digits = entity.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return 0;
    std::uint32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checked at each digit, so code is at most 0x10FFFF before the next step and 16 times
        // that still fits in 32 bits. "#x41" gives 4 * 16 + 1 = 65.
        if (code > 0x10FFFF)
            return 0;
    }
    // Surrogates are no characters by themselves, and 0 already means failure to the caller.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return code;
}

} // namespace

SheetXmlScanner::SheetXmlScanner(SheetTable *table, std::function<QStringView(qsizetype)> shared)
    : m_part(Part::Worksheet), m_table(table), m_shared(std::move(shared))
{
}

SheetXmlScanner::SheetXmlScanner(std::function<bool(const QString &)> addShared)
    : m_part(Part::SharedStrings), m_addShared(std::move(addShared))
{
}

bool SheetXmlScanner::feed(QByteArrayView piece)
{
    if (m_tooLarge || m_broken)
        return false;
    m_pending.append(piece.data(), piece.size());
    const QByteArrayView data(m_pending);
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype lt = data.indexOf('<', pos);
        const qsizetype textEnd = lt < 0 ? data.size() : lt;
        if (textEnd > pos) {
            // Text is taken at once even when its end has not arrived yet; only unfinished markup
            // waits in m_pending.
            if (m_inValue || m_inText)
                appendText(data.sliced(pos, textEnd - pos));
            pos = textEnd;
        }
        if (lt < 0 || m_tooLarge)
            break;
        const qsizetype end = markupEnd(data, lt);
        // Leaves pos on the '<', so the unfinished markup is kept and scanned again from its start
        // with the next piece.
        if (end < 0)
            break;
        if (!tag(data.sliced(lt + 1, end - lt - 2)))
            m_broken = true;
        if (m_tooLarge || m_broken)
            return false;
        pos = end;
    }
    // data is a view of m_pending, so the consumed bytes are removed only after the loop's last
    // use of it.
    m_pending.remove(0, pos);
    // What waits for its end is one piece of markup: beyond a megabyte it is not a sheet's.
    if (m_pending.size() > maxMarkupBytes())
        m_broken = true;
    return !m_tooLarge && !m_broken;
}

void SheetXmlScanner::appendText(QByteArrayView text)
{
    QByteArray &target = m_inValue ? m_value : m_inline;
    // Limits the raw markup to 32767 * 13 = 425,971 bytes before it is copied; the length in
    // characters is checked after decoding.
    if (target.size() + text.size() > kMaxCellMarkup) {
        m_tooLarge = true;
        return;
    }
    target.append(text.data(), text.size());
}

bool SheetXmlScanner::tag(QByteArrayView inner)
{
    // The 8 bytes of the opening and the two closing brackets are cut off; the final '>' was
    // already left out by feed().
    if (inner.startsWith("![CDATA[")) {
        // Character data is taken as it stands: its '&' is no entity.
        const QByteArrayView text = inner.sliced(8, inner.size() - 8 - 2);
        // Escaped because decode() later runs over the whole text: "a&b" is stored as "a&amp;b"
        // and comes back unchanged.
        if (m_inValue || m_inText)
            appendText(text.toByteArray().replace("&", "&amp;"));
        return true;
    }
    if (inner.startsWith('?') || inner.startsWith('!'))
        return true;
    if (inner.startsWith('/')) {
        endElement(localName(inner.sliced(1).trimmed()));
        return true;
    }
    const bool empty = inner.endsWith('/');
    if (empty)
        inner.chop(1);
    qsizetype nameEnd = 0;
    while (nameEnd < inner.size() && !isSpace(inner[nameEnd]))
        ++nameEnd;
    if (nameEnd == 0)
        return false;
    const QByteArrayView name = localName(inner.first(nameEnd));
    startElement(name, inner.sliced(nameEnd), empty);
    // A self-closed element gets both its start and its end, so an empty cell still advances the
    // column and an empty row is opened and closed.
    if (empty)
        endElement(name);
    return true;
}
// Gives the value as written, its references not decoded, as a view into the attributes; empty
// when the name is absent. Names are compared with their prefix, so "r:id" does not answer to
// "id".
QByteArrayView SheetXmlScanner::attribute(QByteArrayView attributes, QByteArrayView name)
{
    qsizetype i = 0;
    const qsizetype n = attributes.size();
    while (i < n) {
        while (i < n && isSpace(attributes[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && attributes[i] != '=' && !isSpace(attributes[i]))
            ++i;
        const QByteArrayView found = attributes.sliced(nameStart, i - nameStart);
        while (i < n && (isSpace(attributes[i]) || attributes[i] == '='))
            ++i;
        if (i >= n)
            break;
        const char quote = attributes[i];
        if (quote != '"' && quote != '\'')
            break;
        const qsizetype valueStart = ++i;
        while (i < n && attributes[i] != quote)
            ++i;
        if (found == name)
            return attributes.sliced(valueStart, i - valueStart);
        ++i;
    }
    return {};
}

void SheetXmlScanner::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    if (m_part == Part::SharedStrings) {
        // A string may consist of several runs, each with its own t: they are all appended to
        // m_inline until the si closes. Text inside rPh is a pronunciation hint and is left out.
        if (name == "si")
            m_inline.clear();
        else if (name == "rPh")
            ++m_phonetic;
        else if (name == "t" && !empty)
            m_inText = m_phonetic == 0;
        return;
    }
    if (name == "row") {
        m_table->beginRow();
        m_nextColumn = 0;
    } else if (name == "c") {
        const QByteArrayView reference = attribute(attributes, "r");
        const int column =
            reference.isEmpty() ? -1 : SpreadsheetReader::columnOfReference(QString::fromLatin1(reference));
        // A cell without a usable reference takes the column after the previous cell's: after
        // column B, which is 1, comes 2.
        m_column = column >= 0 ? column : m_nextColumn;
        // Past column XFD: no spreadsheet program writes it (empty cells that only count columns up
        // would otherwise run on for ever).
        if (m_column >= SheetTable::maxColumns())
            m_tooLarge = true;
        const QByteArrayView type = attribute(attributes, "t");
        // A missing type means a number; a type not listed here, such as the "str" of a formula,
        // is shown as its stored text.
        m_type = type.isEmpty() || type == "n" ? CellType::Number
                 : type == "s"                 ? CellType::Shared
                 : type == "inlineStr"         ? CellType::Inline
                 : type == "b"                 ? CellType::Boolean
                                               : CellType::Text;
        // Without this a cell that has no value would show the text of the one before.
        m_value.clear();
        m_inline.clear();
        m_inCell = true;
    } else if (m_inCell && name == "v") {
        m_inValue = !empty;
    } else if (m_inCell && name == "is") {
        m_inInline = true;
    } else if (m_inInline && name == "rPh") {
        ++m_phonetic;
    } else if (m_inInline && name == "t" && !empty) {
        m_inText = m_phonetic == 0;
    } else if (name == "mergeCell") {
        m_table->addMergedRange();
    }
}

void SheetXmlScanner::endElement(QByteArrayView name)
{
    if (m_part == Part::SharedStrings) {
        if (name == "t") {
            m_inText = false;
        } else if (name == "rPh") {
            --m_phonetic;
        } else if (name == "si") {
            // An empty string is handed on too, because cells refer to shared strings by their
            // position.
            const std::optional<QString> text = decode(m_inline);
            if (!text)
                m_broken = true;
            else if (text->size() > SheetTable::maxCellChars() || !m_addShared(*text))
                m_tooLarge = true;
            m_inline.clear();
        } else if (name == "sst") {
            m_ended = true;
        }
        return;
    }
    if (name == "v") {
        m_inValue = false;
    } else if (name == "t") {
        m_inText = false;
    } else if (name == "rPh") {
        --m_phonetic;
    } else if (name == "is") {
        m_inInline = false;
    } else if (name == "c") {
        if (m_inCell)
            finishCell();
        m_inCell = false;
        // Also done for a cell that stored nothing, so an empty cell still takes up its column.
        m_nextColumn = m_column + 1;
    } else if (name == "row") {
        m_table->endRow();
    } else if (name == "worksheet") {
        m_ended = true;
    }
}

bool SheetXmlScanner::addCell(QStringView text)
{
    // The table refuses a cell only when it is full; the flag carries that refusal to feed(),
    // which then stops.
    if (!m_table->addCell(m_column, text))
        m_tooLarge = true;
    return !m_tooLarge;
}

void SheetXmlScanner::finishCell()
{
    switch (m_type) {
    case CellType::Shared: {
        bool ok = false;
        // The value is an index into the shared strings; one that is no number leaves the cell
        // empty without breaking the scan.
        const qsizetype index = QByteArrayView(m_value).trimmed().toLongLong(&ok);
        if (ok)
            addCell(m_shared(index));
        break;
    }
    case CellType::Boolean: addCell(QByteArrayView(m_value).trimmed() == "1" ? u"TRUE" : u"FALSE"); break;
    case CellType::Number: {
        // Plain whole numbers (phone numbers, codes) are the common case: shown as stored, no parsing.
        const QByteArrayView v(m_value);
        // At most 15 digits and no leading zero: "4915112345" is copied as it stands, while "007"
        // and "1.5" go through numberText(). A lone "0" counts as plain.
        const bool plain = !v.isEmpty() && v.size() <= 15 && (v.size() == 1 || v[0] != '0') &&
                           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (plain) {
            m_number.resize(v.size());
            for (qsizetype i = 0; i < v.size(); ++i)
                m_number[i] = QLatin1Char(v[i]);
            addCell(m_number);
            break;
        }
        if (v.trimmed().isEmpty())
            break;
        if (const std::optional<QString> text = decode(v))
            addCell(SpreadsheetReader::numberText(*text));
        else
            m_broken = true;
        break;
    }
    case CellType::Inline:
    case CellType::Text:
        if (const std::optional<QString> text = decode(m_type == CellType::Inline ? m_inline : m_value))
            addCell(*text);
        else
            m_broken = true;
        break;
    }
}

// Resolves the references on the bytes, then converts the result to UTF-16 in one go; '&' and ';'
// never occur inside a multi-byte UTF-8 sequence. An unknown or unfinished reference gives
// nullopt, which the callers treat as a broken file.
std::optional<QString> SheetXmlScanner::decode(QByteArrayView utf8)
{
    qsizetype amp = utf8.indexOf('&');
    if (amp < 0)
        return QString::fromUtf8(utf8);
    QByteArray plain;
    plain.reserve(utf8.size());
    qsizetype i = 0;
    // Each '&' looks a few bytes ahead for its ';', never to the end of the text: the decoding stays
    // linear however many '&' the text holds.
    while (amp >= 0) {
        plain.append(utf8.sliced(i, amp - i));
        // The ';' may stand at most 12 bytes after the '&'.
        const qsizetype window = std::min(utf8.size(), amp + kMaxReference);
        qsizetype semicolon = -1;
        for (qsizetype j = amp + 1; j < window; ++j) {
            if (utf8[j] == ';') {
                semicolon = j;
                break;
            }
        }
        if (semicolon < 0)
            return std::nullopt;
        const QByteArrayView entity = utf8.sliced(amp + 1, semicolon - amp - 1);
        if (entity == "amp")
            plain.append('&');
        else if (entity == "lt")
            plain.append('<');
        else if (entity == "gt")
            plain.append('>');
        else if (entity == "quot")
            plain.append('"');
        else if (entity == "apos")
            plain.append('\'');
        else if (const char32_t code = characterReference(entity))
            plain.append(QString::fromUcs4(&code, 1).toUtf8());
        else
            return std::nullopt;
        // In "a&lt;b" the '&' is at 1 and the ';' at 4, so copying goes on at 5. A resolved '&' is
        // not looked at again: "&amp;lt;" gives "&lt;".
        i = semicolon + 1;
        amp = utf8.indexOf('&', i);
    }
    plain.append(utf8.sliced(i));
    return QString::fromUtf8(plain);
}
