/*
 * Turns the start, end and text events of a spreadsheet's XML into rows added to a SheetTable.
 * Styles met before the first sheet go into two maps, which numberCellText later joins to format a
 * number. Inside the sheet, text gathers undecoded in m_text, finishCell turns it into entries of
 * m_rowCells, and finishRow hands these to the table. The tag handlers test the innermost state
 * first: cell, then table, then styles. Once m_ended is set they ignore further tags. Cell text
 * that cannot be decoded raises m_broken, and content past a limit raises m_tooLarge.
 */
#include "formats/OdsContentScanner.h"

#include "formats/SheetTable.h"
#include "formats/SpreadsheetReader.h"

#include <algorithm>

namespace {

// The markup of one cell's text: its characters, each perhaps written as a character reference.
constexpr qsizetype kMaxCellMarkup = SheetTable::maxCellChars() * MarkupScanner::maxReferenceBytes();
// Digits a number style may ask for: more is no format anyone uses.
constexpr int kMaxStyleDigits = 30;
// Style names and number formats longer than these are nobody's: such a style is not kept.
constexpr qsizetype kMaxStyleName = 256;
constexpr qsizetype kMaxFormatCode = 255;

// A count attribute (repeated, spanned, spaces): 1 when absent or not a positive number, at most `most`.
qint64 countOf(QByteArrayView attributes, QByteArrayView name, qint64 most)
{
    const QByteArrayView written = MarkupScanner::localAttribute(attributes, name);
    if (written.isEmpty())
        return 1;
    qint64 n = 0;
    for (const char c : written) {
        if (c < '0' || c > '9')
            return 1;
        // Capping at every digit keeps n small, so a very long number cannot overflow. With most =
        // 2, "15" goes 1, then min(2, 15) = 2.
        n = std::min(most, n * 10 + (c - '0'));
    }
    return std::max<qint64>(1, n);
}

// "000037" for 37: the stored text of a number that only adds leading zeros to it.
bool isZeroPadded(const QString &shown, const QString &number)
{
    // Equal lengths are refused too: without an extra digit there is no padding to keep.
    if (shown.size() <= number.size() || !shown.startsWith(QLatin1Char('0')))
        return false;
    if (!std::all_of(shown.begin(), shown.end(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return false;
    // For "000037" and "37" this is 4: the last two characters must equal the number and the first
    // four must be zeros.
    const qsizetype zeros = shown.size() - number.size();
    return QStringView(shown).sliced(zeros) == number &&
           std::all_of(shown.begin(), shown.begin() + zeros, [](QChar c) { return c == QLatin1Char('0'); });
}

} // namespace

OdsContentScanner::OdsContentScanner(SheetTable *table) : m_table(table) {}

void OdsContentScanner::characters(QByteArrayView text)
{
    // Text between elements, such as indentation, and text inside a note belongs to no cell and is
    // dropped here.
    if (m_inNumberText || (m_inParagraph && m_noteDepth == 0))
        appendRaw(text);
}

void OdsContentScanner::appendRaw(QByteArrayView bytes)
{
    // The limit counts markup bytes before decoding, so a reference counts with its full written
    // length. A piece that would pass it is dropped whole.
    if (m_text.size() + bytes.size() > kMaxCellMarkup) {
        m_tooLarge = true;
        return;
    }
    m_text.append(bytes.data(), bytes.size());
}

void OdsContentScanner::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    if (m_ended)
        return;
    if (m_inCell) {
        if (name == "annotation") {
            // An empty annotation has no content to skip, so it must not raise the depth, or the
            // rest of the cell would be taken for a note.
            m_noteDepth += empty ? 0 : 1;
        } else if (m_noteDepth > 0) {
            return;
        } else if (name == "p") {
            // The break goes in front of each paragraph but the first, so an empty paragraph still
            // counts: "a", "" and "b" give two breaks between a and b.
            if (m_paragraphs++ > 0)
                appendRaw("\n");
            m_inParagraph = !empty;
        } else if (m_inParagraph && name == "s") {
            // Runs of spaces are written as an element with a count, and a missing count means one
            // space.
            appendRaw(QByteArray(countOf(attributes, "c", SheetTable::maxCellChars()), ' '));
        } else if (m_inParagraph && name == "tab") {
            appendRaw("\t");
        } else if (m_inParagraph && name == "line-break") {
            appendRaw("\n");
        }
        return;
    }
    if (m_tableDepth > 0) {
        if (name == "table") {
            // A table nested in the sheet is counted, so that its end tag is not taken for the end
            // of the sheet.
            ++m_tableDepth;
        } else if (name == "table-row") {
            m_inRow = true;
            m_rowRepeat = countOf(attributes, "number-rows-repeated", SheetTable::maxCells());
            m_nextColumn = 0;
            m_rowCells.clear();
            if (empty)
                finishRow();
        } else if (m_inRow && (name == "table-cell" || name == "covered-table-cell")) {
            startCell(attributes, name == "covered-table-cell");
            if (empty)
                finishCell();
        }
        return;
    }
    if (name == "table") {
        m_tableDepth = 1;
        // An empty first table is still the first sheet: it counts as read, with no rows, and
        // later tables are not tried.
        if (empty) {
            m_tableDepth = 0;
            m_done = true;
            m_ended = true;
        }
    } else if (name == "number-style") {
        m_inNumberStyle = !empty;
        m_numberStyle = localAttribute(attributes, "name").toByteArray();
        m_numberCode.clear();
    } else if (m_inNumberStyle && name == "number") {
        // A missing or malformed attribute converts to 0. Five integer digits and two decimals
        // become "00000.00"; no required digits and no decimals become "#".
        const int integers = static_cast<int>(std::min<qint64>(
            kMaxStyleDigits, QByteArrayView(localAttribute(attributes, "min-integer-digits")).toInt()));
        const int decimals = static_cast<int>(
            std::min<qint64>(kMaxStyleDigits, QByteArrayView(localAttribute(attributes, "decimal-places")).toInt()));
        if (m_numberCode.size() <= kMaxFormatCode) {
            m_numberCode += integers > 0 ? QString(integers, QLatin1Char('0')) : QStringLiteral("#");
            if (decimals > 0)
                m_numberCode += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
        }
    } else if (m_inNumberStyle && name == "text" && !empty) {
        // m_text is shared with the cells. The two uses do not meet, because styles are read only
        // outside the table.
        m_inNumberText = true;
        m_text.clear();
    } else if (name == "style" && localAttribute(attributes, "family") == "table-cell") {
        const QByteArrayView dataStyle = localAttribute(attributes, "data-style-name");
        if (!dataStyle.isEmpty() && dataStyle.size() <= kMaxStyleName &&
            localAttribute(attributes, "name").size() <= kMaxStyleName && m_cellNumberStyles.size() < maxStyles())
            m_cellNumberStyles.insert(localAttribute(attributes, "name").toByteArray(), dataStyle.toByteArray());
    }
}

void OdsContentScanner::endElement(QByteArrayView name)
{
    if (m_ended)
        return;
    if (m_inCell) {
        if (name == "annotation" && m_noteDepth > 0)
            --m_noteDepth;
        else if (m_noteDepth == 0 && name == "p")
            m_inParagraph = false;
        else if (m_noteDepth == 0 && (name == "table-cell" || name == "covered-table-cell"))
            finishCell();
        return;
    }
    if (m_tableDepth > 0) {
        if (name == "table-row" && m_inRow) {
            finishRow();
        } else if (name == "table" && --m_tableDepth == 0) {
            // Only the first sheet is read; the rest of the document is not looked at.
            m_done = true;
            m_ended = true;
        }
        return;
    }
    if (name == "number-style" && m_inNumberStyle) {
        // A style is stored at its end tag, once its digits and literal texts have been joined in
        // document order.
        if (m_numberFormats.size() < maxStyles())
            m_numberFormats.insert(m_numberStyle, m_numberCode);
        m_inNumberStyle = false;
    } else if (name == "text" && m_inNumberText) {
        m_inNumberText = false;
        const std::optional<QString> literal = decode(m_text);
        // The literal is put between quotes in the format code, so one that itself holds a quote
        // is left out, as is one that would make the code too long.
        if (!literal)
            m_broken = true;
        else if (!literal->contains(QLatin1Char('"')) && m_numberCode.size() + literal->size() <= kMaxFormatCode)
            m_numberCode += QLatin1Char('"') + *literal + QLatin1Char('"');
        m_text.clear();
    } else if (name == "spreadsheet") {
        // Reached when the spreadsheet closes with no table in it: scanning stops, but m_done
        // stays false, so sheetEnded() does not report a sheet.
        m_ended = true;
    }
}

void OdsContentScanner::startCell(QByteArrayView attributes, bool covered)
{
    m_inCell = true;
    m_inParagraph = false;
    m_noteDepth = 0;
    m_paragraphs = 0;
    m_text.clear();
    // The cell keeps its own start column, since m_nextColumn moves on at once past all its
    // repeats.
    m_cellColumn = m_nextColumn;
    m_cellRepeat = static_cast<int>(countOf(attributes, "number-columns-repeated", SheetTable::maxColumns()));
    // Past column XFD only empty cells may follow (a row of a sheet ends in a run of them).
    m_nextColumn = std::min(m_nextColumn + m_cellRepeat, SheetTable::maxColumns() + 1);
    // A covered cell has already taken up its columns above, so the cells after it stay in their
    // places. finishCell leaves before it looks at the value kept from an earlier cell.
    if (covered) {
        m_valueType = "covered";
        return;
    }
    m_valueType = localAttribute(attributes, "value-type").toByteArray();
    m_value = localAttribute(attributes, "value").toByteArray();
    // The first attribute that is not empty wins, with the plain value ahead of the typed ones.
    for (const char *other : {"boolean-value", "date-value", "time-value", "string-value"}) {
        if (m_value.isEmpty())
            m_value = localAttribute(attributes, other).toByteArray();
    }
    const QByteArrayView style = localAttribute(attributes, "style-name");
    m_cellStyle = style.size() <= kMaxStyleName ? style.toByteArray() : QByteArray();
    // Only whether a span exceeds 1 matters, so counting stops at 2.
    if (countOf(attributes, "number-columns-spanned", 2) > 1 || countOf(attributes, "number-rows-spanned", 2) > 1)
        m_table->addMergedRange();
}

QString OdsContentScanner::numberCellText(const QString &shown) const
{
    // Without a usable value the stored text is all there is to show.
    const std::optional<QString> value = decode(m_value);
    if (!value || value->trimmed().isEmpty())
        return shown;
    const QString number = SpreadsheetReader::numberText(*value);
    // Two lookups lead from the cell's style to its number style and on to the format code. If
    // either is missing, or the code is empty, the unformatted number is used below.
    const auto dataStyle = m_cellNumberStyles.constFind(m_cellStyle);
    if (dataStyle != m_cellNumberStyles.constEnd()) {
        const QString code = m_numberFormats.value(*dataStyle);
        if (!code.isEmpty())
            return SpreadsheetReader::formattedNumber(number, code);
    }
    // A stored "000037" with value 37 stays "000037"; a stored "37.00" gives way to the number.
    return isZeroPadded(shown, number) ? shown : number;
}

void OdsContentScanner::finishCell()
{
    m_inCell = false;
    m_inParagraph = false;
    if (m_valueType == "covered")
        return;
    const std::optional<QString> shown = decode(m_text);
    if (!shown) {
        m_broken = true;
        return;
    }
    QString text;
    // Only "float" cells are rebuilt from their value. Every other type keeps its stored text and
    // falls back to the value attribute when that text is empty.
    if (m_valueType == "float")
        text = numberCellText(*shown);
    else if (!shown->isEmpty())
        text = *shown;
    else if (const std::optional<QString> value = decode(m_value))
        text = *value;
    // Leaving before the repeat is counted is what makes long empty runs free.
    if (text.isEmpty())
        return;
    // The cell itself is not a copy, so a repeat of 5 adds 4 to the total.
    if (!repeatCopies(m_cellRepeat - 1))
        return;
    for (int i = 0; i < m_cellRepeat; ++i) {
        if (m_cellColumn + i >= SheetTable::maxColumns()) {
            m_tooLarge = true;
            return;
        }
        m_rowCells.emplace_back(m_cellColumn + i, text);
    }
}

bool OdsContentScanner::repeatCopies(qint64 copies)
{
    // The total runs over the whole sheet, for columns and rows together. The result is also false
    // when m_tooLarge was raised earlier for another reason.
    m_repeatedCells += copies;
    if (m_repeatedCells > maxRepeatedCells())
        m_tooLarge = true;
    return !m_tooLarge;
}

void OdsContentScanner::finishRow()
{
    m_inRow = false;
    // A row without text is not passed to the table at all, whatever its repeat count, so row
    // positions of the sheet are not kept.
    if (m_rowCells.empty())
        return;
    // Three filled cells in a row repeated 4 times add 3 * 3 = 9 copies. The check comes before
    // any of these rows is written.
    if (!repeatCopies((m_rowRepeat - 1) * static_cast<qint64>(m_rowCells.size())))
        return;
    for (qint64 k = 0; k < m_rowRepeat; ++k) {
        m_table->beginRow();
        for (const auto &[column, text] : m_rowCells) {
            // A cell the table refuses ends the row at once, without endRow().
            if (!m_table->addCell(column, text)) {
                m_tooLarge = true;
                return;
            }
        }
        m_table->endRow();
    }
    m_rowCells.clear();
}
