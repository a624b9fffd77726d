#pragma once
#include "formats/MarkupScanner.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

class SheetTable;

// The content.xml of an OpenDocument spreadsheet (.ods, LibreOffice's own format), read by the fast
// scanner (see MarkupScanner) into a table: the cells of its first sheet, in order.
//
// A cell shows the text LibreOffice stored beside its value (<text:p>, paragraphs joined by line breaks,
// notes left out), except for a number: its value as typed, or as its number style makes it
// (number:min-integer-digits pads with zeros, number:decimal-places fixes the decimals), or the stored text
// when that is the same number written with leading zeros. A row or cell that the file repeats
// (table:number-rows-repeated, table:number-columns-repeated) is repeated when it holds something, up to a
// million copies in all; empty runs cost nothing however long they claim to be. Covered cells of a merged range are
// empty.
class OdsContentScanner : public MarkupScanner
{
public:
    explicit OdsContentScanner(SheetTable *table);

    // Whether the first sheet was read to its end: the rest of the document need not be fed.
    bool sheetEnded() const { return m_done; }

    // The most number and cell styles kept (a file may define any number of them).
    static constexpr int maxStyles() { return 65536; }
    // The most cells that repeats may add: a few bytes that claim a cell a million times over must not
    // fill the table (LibreOffice repeats only identical neighbours, which a participant list hardly has).
    static constexpr qint64 maxRepeatedCells() { return qint64(1) << 20; }

private:
    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) override;
    void endElement(QByteArrayView name) override;
    void characters(QByteArrayView text) override;

    void startCell(QByteArrayView attributes, bool covered);
    void finishCell();
    void finishRow();
    void appendRaw(QByteArrayView bytes);
    // Counts cells added by a repeat; false (too large) past maxRepeatedCells().
    bool repeatCopies(qint64 copies);
    QString numberCellText(const QString &shown) const;

    SheetTable *m_table;

    // Number styles by name, as a number format code (see SpreadsheetReader::formattedNumber), and the
    // number style of each cell style.
    QHash<QByteArray, QString> m_numberFormats;
    QHash<QByteArray, QByteArray> m_cellNumberStyles;
    QByteArray m_numberStyle; // the number:number-style being read
    QString m_numberCode;
    bool m_inNumberStyle = false;
    bool m_inNumberText = false;

    int m_tableDepth = 0; // inside the first table:table
    int m_noteDepth = 0;  // inside office:annotation, whose text is no cell's
    bool m_inRow = false;
    qint64 m_rowRepeat = 1;
    int m_nextColumn = 0;
    std::vector<std::pair<int, QString>> m_rowCells;
    qint64 m_repeatedCells = 0;

    bool m_inCell = false;
    bool m_inParagraph = false;
    int m_paragraphs = 0;
    int m_cellColumn = 0;
    int m_cellRepeat = 1;
    QByteArray m_valueType;
    QByteArray m_value;
    QByteArray m_cellStyle;
    QByteArray m_text;
};
