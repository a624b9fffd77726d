/*
 * Stores a sheet's non-empty cells in parallel arrays (text start, length, column) over one shared
 * string, and each finished row as the index of its first cell. Rows are filled in turn; closing
 * one sorts its cells by column and counts them per column. Lookups depend on that order, so the
 * table is to be read once its last row has been closed.
 */
#include "formats/SheetTable.h"

#include <algorithm>
#include <numeric>

void SheetTable::beginRow()
{
    // A row left open is closed first, so its cells do not run into the new one.
    if (m_openRowFirstCell >= 0)
        endRow();
    m_openRowFirstCell = cellCount();
}

bool SheetTable::addCell(int column, QStringView text)
{
    if (column < 0)
        return !m_full;
    if (column >= maxColumns() || text.size() > maxCellChars())
        m_full = true;
    if (m_full)
        return false;
    if (text.isEmpty())
        return true;
    // Checked before the text is copied: a bound is never passed, not even by one cell.
    if (m_text.size() + text.size() > m_textLimit || cellCount() >= maxCells()) {
        m_full = true;
        return false;
    }
    if (m_openRowFirstCell < 0)
        beginRow();
    m_cellStart.push_back(m_text.size());
    m_cellLength.push_back(static_cast<qint32>(text.size()));
    m_cellColumn.push_back(column);
    m_text.append(text);
    return true;
}

void SheetTable::putRowInColumnOrder()
{
    // Only the open row's cells are rearranged. Columns 2, 0, 2 become 0, 2 with the first text
    // given for column 2; the dropped text stays in m_text and still counts toward the limit.
    const auto first = static_cast<size_t>(m_openRowFirstCell);
    const size_t end = m_cellColumn.size();
    bool ordered = true;
    for (size_t i = first + 1; i < end && ordered; ++i)
        ordered = m_cellColumn[i - 1] < m_cellColumn[i];
    if (ordered)
        return;
    // Cells out of order (a file that names its cells' columns in any order): sorted, the first cell of a
    // column kept.
    std::vector<size_t> order(end - first);
    std::iota(order.begin(), order.end(), first);
    // Stable, so that of two cells in one column the earlier comes first and is the one the loop
    // below keeps.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_cellColumn[a] < m_cellColumn[b]; });
    std::vector<qsizetype> starts;
    std::vector<qint32> lengths;
    std::vector<qint32> columns;
    for (const size_t i : order) {
        if (!columns.empty() && columns.back() == m_cellColumn[i])
            continue;
        starts.push_back(m_cellStart[i]);
        lengths.push_back(m_cellLength[i]);
        columns.push_back(m_cellColumn[i]);
    }
    m_cellStart.resize(first);
    m_cellLength.resize(first);
    m_cellColumn.resize(first);
    m_cellStart.insert(m_cellStart.end(), starts.begin(), starts.end());
    m_cellLength.insert(m_cellLength.end(), lengths.begin(), lengths.end());
    m_cellColumn.insert(m_cellColumn.end(), columns.begin(), columns.end());
}

void SheetTable::endRow()
{
    if (m_openRowFirstCell < 0)
        return;
    if (cellCount() > m_openRowFirstCell) {
        // Sorting comes before counting because it may drop duplicates: a column then gains at
        // most one per row.
        putRowInColumnOrder();
        m_rowFirstCell.push_back(m_openRowFirstCell);
        for (qint64 i = m_openRowFirstCell; i < cellCount(); ++i) {
            const auto column = static_cast<size_t>(m_cellColumn[static_cast<size_t>(i)]);
            if (column >= m_columnCells.size())
                m_columnCells.resize(column + 1, 0);
            ++m_columnCells[column];
        }
    }
    m_openRowFirstCell = -1;
}

qint64 SheetTable::filledCells(int column) const
{
    return column >= 0 && column < columnCount() ? m_columnCells[static_cast<size_t>(column)] : 0;
}

QStringView SheetTable::cellView(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const auto first = static_cast<size_t>(m_rowFirstCell[static_cast<size_t>(row)]);
    const auto end =
        static_cast<size_t>(row + 1 < rowCount() ? m_rowFirstCell[static_cast<size_t>(row) + 1] : cellCount());
    const auto at = std::lower_bound(m_cellColumn.begin() + static_cast<qsizetype>(first),
                                     m_cellColumn.begin() + static_cast<qsizetype>(end), column);
    // The search stops at the first column not below the wanted one: in a row with columns 0 and
    // 3, asking for 2 lands on 3 and gives an empty view.
    if (at == m_cellColumn.begin() + static_cast<qsizetype>(end) || *at != column)
        return {};
    const auto k = static_cast<size_t>(at - m_cellColumn.begin());
    // The view points into m_text, so adding cells may invalidate it.
    return QStringView(m_text).mid(m_cellStart[k], m_cellLength[k]);
}

QString SheetTable::cell(int row, int column) const
{
    return cellView(row, column).toString();
}
