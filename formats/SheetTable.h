#pragma once
#include <QString>
#include <QStringView>
#include <vector>

// The cells of one worksheet as read from a file: its rows that hold anything, in order, each with the
// cells that are not empty and the column (0 = A) each stands in.
//
// A million rows must fit in a few tens of megabytes, so the texts are kept end to end in one string with
// the place of each cell, never as a string object per cell.
class SheetTable
{
public:
    // Rows are filled one at a time: beginRow, the row's cells, endRow. A row without a non-empty cell
    // is dropped (empty rows are skipped); an empty cell is not kept.
    void beginRow();
    void addCell(int column, QStringView text);
    void endRow();

    int rowCount() const { return static_cast<int>(m_rowFirstCell.size()); }
    // One more than the rightmost column that holds anything.
    int columnCount() const { return static_cast<int>(m_columnCells.size()); }
    qint64 cellCount() const { return static_cast<qint64>(m_cellStart.size()); }
    // How many rows have something in the column.
    qint64 filledCells(int column) const;
    // The text of a cell; empty when the row has nothing there. row 0..rowCount()-1.
    QString cell(int row, int column) const;
    QStringView cellView(int row, int column) const;

    // Merged ranges of the sheet: only the top-left cell of each holds the value.
    int mergedRanges() const { return m_mergedRanges; }
    void addMergedRange() { ++m_mergedRanges; }

private:
    QString m_text;
    std::vector<qsizetype> m_cellStart;
    std::vector<qint32> m_cellLength;
    std::vector<qint32> m_cellColumn;
    std::vector<qint64> m_rowFirstCell;
    std::vector<qint64> m_columnCells;
    qint64 m_openRowFirstCell = -1;
    qsizetype m_openRowText = 0;
    int m_mergedRanges = 0;
};
