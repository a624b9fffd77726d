/*
 * Collects the text of worksheet cells or shared strings from the scanner's callbacks and passes
 * each finished one on. Start tags set the flags that say whether text is wanted and into which
 * buffer it goes, characters fill that buffer, and the end tag of the cell or string decodes it
 * and hands it to the table or to the callback. The part chosen by the constructor decides which
 * of the two tag sets is understood. Text that cannot be decoded sets m_broken, and anything over
 * a bound sets m_tooLarge.
 */
#include "formats/SheetXmlScanner.h"

#include "formats/SheetTable.h"
#include "formats/SpreadsheetReader.h"

#include <algorithm>

namespace {

// The markup of one cell's text: its characters, each perhaps written as a character reference.
constexpr qsizetype kMaxCellMarkup = SheetTable::maxCellChars() * MarkupScanner::maxReferenceBytes();

} // namespace

SheetXmlScanner::SheetXmlScanner(SheetTable *table, std::function<QStringView(qsizetype)> shared)
    : m_part(Part::Worksheet), m_table(table), m_shared(std::move(shared))
{
}

SheetXmlScanner::SheetXmlScanner(std::function<bool(const QString &)> addShared)
    : m_part(Part::SharedStrings), m_addShared(std::move(addShared))
{
}

void SheetXmlScanner::characters(QByteArrayView text)
{
    if (m_inValue || m_inText)
        appendText(text);
}

void SheetXmlScanner::appendText(QByteArrayView text)
{
    QByteArray &target = m_inValue ? m_value : m_inline;
    // Counts raw markup bytes, before references are decoded, so a cell at the character limit
    // still fits when each character is written as a reference. The decoded length is checked
    // later.
    if (target.size() + text.size() > kMaxCellMarkup) {
        m_tooLarge = true;
        return;
    }
    target.append(text.data(), text.size());
}

void SheetXmlScanner::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    if (m_part == Part::SharedStrings) {
        // The buffer is cleared per string and not per t element, so the runs of a rich text join:
        // runs "Ab" and "cd" give "Abcd".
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
        // A cell without a usable reference stands right after the previous one: behind a cell in
        // C (2) it gets column 3, which is D.
        m_column = column >= 0 ? column : m_nextColumn;
        // Past column XFD: no spreadsheet program writes it (empty cells that only count columns up
        // would otherwise run on for ever).
        if (m_column >= SheetTable::maxColumns())
            m_tooLarge = true;
        const QByteArrayView type = attribute(attributes, "t");
        // Types not named here, such as "str" or "e", are shown as the text of their value.
        m_type = type.isEmpty() || type == "n" ? CellType::Number
                 : type == "s"                 ? CellType::Shared
                 : type == "inlineStr"         ? CellType::Inline
                 : type == "b"                 ? CellType::Boolean
                                               : CellType::Text;
        bool styled = false;
        // A failed toInt gives 0, which is a real style index, so a missing style must become -1.
        m_style = QByteArrayView(attribute(attributes, "s")).toInt(&styled);
        if (!styled)
            m_style = -1;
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
        // Text inside rPh is a reading aid for the string around it and would otherwise be mixed
        // into the cell's text.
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
            // An empty string is passed on too, because cells refer to shared strings by position
            // and a gap would shift all later ones.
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
        m_nextColumn = m_column + 1;
    } else if (name == "row") {
        m_table->endRow();
    } else if (name == "worksheet") {
        m_ended = true;
    }
}

bool SheetXmlScanner::addCell(QStringView text)
{
    if (!m_table->addCell(m_column, text))
        m_tooLarge = true;
    return !m_tooLarge;
}

void SheetXmlScanner::finishCell()
{
    switch (m_type) {
    case CellType::Shared: {
        bool ok = false;
        // An index that is not a number leaves the cell out of the table.
        const qsizetype index = QByteArrayView(m_value).trimmed().toLongLong(&ok);
        if (ok)
            addCell(m_shared(index));
        break;
    }
    case CellType::Boolean: addCell(QByteArrayView(m_value).trimmed() == "1" ? u"TRUE" : u"FALSE"); break;
    case CellType::Number: {
        // Plain whole numbers (phone numbers, codes) are the common case: shown as stored, no parsing.
        const QByteArrayView v(m_value);
        const QString *format =
            m_style >= 0 && m_style < static_cast<int>(m_formats.size()) && !m_formats[m_style].isEmpty()
                ? &m_formats[m_style]
                : nullptr;
        // 79001234567 and a lone 0 pass, while 007, -3, 1.5 and 1E+5 go through numberText below.
        const bool plain = !v.isEmpty() && v.size() <= 15 && (v.size() == 1 || v[0] != '0') &&
                           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (plain && !format) {
            m_number.resize(v.size());
            for (qsizetype i = 0; i < v.size(); ++i)
                m_number[i] = QLatin1Char(v[i]);
            addCell(m_number);
            break;
        }
        // A cell that has only a style carries no value and adds nothing.
        if (v.trimmed().isEmpty())
            break;
        if (const std::optional<QString> text = decode(v))
            addCell(format ? SpreadsheetReader::formattedNumber(SpreadsheetReader::numberText(*text), *format)
                           : SpreadsheetReader::numberText(*text));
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
