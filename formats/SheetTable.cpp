#include "formats/SheetTable.h"

void SheetTable::beginRow()
{
    if (m_openRowFirstCell >= 0)
        endRow();
    m_openRowFirstCell = cellCount();
    m_openRowText = m_text.size();
}

void SheetTable::addCell(int column, QStringView text)
{
    if (text.isEmpty() || column < 0)
        return;
    if (m_openRowFirstCell < 0)
        beginRow();
    m_cellStart.push_back(m_text.size());
    m_cellLength.push_back(static_cast<qint32>(text.size()));
    m_cellColumn.push_back(column);
    m_text.append(text);
}

void SheetTable::endRow()
{
    if (m_openRowFirstCell < 0)
        return;
    if (cellCount() > m_openRowFirstCell) {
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
    const qint64 first = m_rowFirstCell[static_cast<size_t>(row)];
    const qint64 end = row + 1 < rowCount() ? m_rowFirstCell[static_cast<size_t>(row) + 1] : cellCount();
    for (qint64 i = first; i < end; ++i) {
        const auto k = static_cast<size_t>(i);
        if (m_cellColumn[k] == column)
            return QStringView(m_text).mid(m_cellStart[k], m_cellLength[k]);
    }
    return {};
}

QString SheetTable::cell(int row, int column) const
{
    return cellView(row, column).toString();
}
