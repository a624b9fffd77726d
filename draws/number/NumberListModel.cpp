/*
 * Serves stored runs of codes to a list view, forming a row's text only on request and announcing
 * each change so attached views stay in step.
 */
#include "draws/number/NumberListModel.h"

NumberListModel::NumberListModel(QObject *parent) : QAbstractListModel(parent) {}

void NumberListModel::appendRun(const QString &prefix, qint64 first, qint64 last)
{
    // An empty run must stop here, since beginInsertRows needs a last row no smaller than the
    // first.
    if (last < first || m_numbers.count() >= GeneratedNumbers::maxCount)
        return;
    const int from = static_cast<int>(m_numbers.count());
    const qint64 room = GeneratedNumbers::maxCount - m_numbers.count();
    // Both ends count: 5 to 9 is five codes, and with room for three only 5 to 7 are kept.
    const qint64 adding = std::min(last - first + 1, room);
    beginInsertRows(QModelIndex(), from, static_cast<int>(from + adding - 1));
    m_numbers.appendRun(prefix, first, first + adding - 1);
    endInsertRows();
}

void NumberListModel::clear()
{
    beginResetModel();
    m_numbers.clear();
    endResetModel();
}

int NumberListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is an item, which has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_numbers.count());
}

QVariant NumberListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() != 0)
        return {};
    return m_numbers.at(index.row());
}
