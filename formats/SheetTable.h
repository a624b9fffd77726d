#pragma once
#include <QString>
#include <QStringView>
#include <vector>

// The cells of one worksheet as read from a file: its rows that hold anything, in order, each with the
// cells that are not empty and the column (0 = A) each stands in.
//
// A million rows must fit in a few tens of megabytes, so the texts are kept end to end in one string with
// the place of each cell, never as a string object per cell.
//
// The table is bounded as the file is read, so that no file, however crafted, makes it grow without end:
// columns A to XFD as spreadsheet programs have them, 32,767 characters in a cell, 12 million cells and
// 256 MB of text in all (a thousand cells that all show one long shared string would otherwise copy it a
// thousand times). A cell past a bound makes the table full: it keeps nothing more and the reader stops.
class SheetTable
{
public:
    static constexpr int maxColumns() { return 16384; }
    static constexpr qsizetype maxCellChars() { return 32767; }
    static constexpr qint64 maxCells() { return 12000000; }
    static constexpr qint64 maxTextBytes() { return qint64(256) << 20; }
    static constexpr qint64 maxTextChars() { return maxTextBytes() / qint64(sizeof(QChar)); }

    // Rows are filled one at a time: beginRow, the row's cells, endRow. A row without a non-empty cell
    // is dropped (empty rows are skipped); an empty cell is not kept. A column given twice in a row keeps
    // its first text.
    void beginRow();
    // False when the cell is past a bound (an empty cell too, when its column is): the table is then full.
    bool addCell(int column, QStringView text);
    void endRow();

    bool isFull() const { return m_full; }
    // The text the table may hold in all, in characters (less when other text of the same import, such as
    // a workbook's shared strings, takes part of the bound).
    void setTextLimit(qint64 chars) { m_textLimit = chars; }
    qint64 textLimit() const { return m_textLimit; }
    qint64 textSize() const { return m_text.size(); }

    int rowCount() const { return static_cast<int>(m_rowFirstCell.size()); }
    // One more than the rightmost column that holds anything.
    int columnCount() const { return static_cast<int>(m_columnCells.size()); }
    qint64 cellCount() const { return static_cast<qint64>(m_cellStart.size()); }
    // How many rows have something in the column.
    qint64 filledCells(int column) const;
    // The text of a cell; empty when the row has nothing there. row 0..rowCount()-1. Found by halving
    // the row's cells, which are kept in column order, so a row of thousands of cells costs no scan.
    QString cell(int row, int column) const;
    QStringView cellView(int row, int column) const;

    // Merged ranges of the sheet: only the top-left cell of each holds the value.
    int mergedRanges() const { return m_mergedRanges; }
    void addMergedRange() { ++m_mergedRanges; }

private:
    void putRowInColumnOrder();

    QString m_text;
    std::vector<qsizetype> m_cellStart;
    std::vector<qint32> m_cellLength;
    std::vector<qint32> m_cellColumn;
    std::vector<qint64> m_rowFirstCell;
    std::vector<qint64> m_columnCells;
    qint64 m_openRowFirstCell = -1;
    qint64 m_textLimit = maxTextChars();
    int m_mergedRanges = 0;
    bool m_full = false;
};
