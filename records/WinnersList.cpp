#include "records/WinnersList.h"

WinnersList::WinnersList(QObject *parent) : QAbstractTableModel(parent) {}

int WinnersList::appendWinnerRow(const QString &number, const QString &prizeClass, const QString &prizeName)
{
    const int index = count();
    beginInsertRows(QModelIndex(), index, index);
    WinnerRow row;
    row.number = number;
    row.prizeClass = prizeClass;
    row.prizeName = prizeName;
    m_rows.append(row);
    endInsertRows();
    emit rowAppended(index);
    return index;
}

void WinnersList::setClaim(int index, const QString &claimed, const QString &claimant)
{
    if (index < 0 || index >= count())
        return;
    m_rows[index].claimed = claimed;
    m_rows[index].claimant = claimant;
    emit dataChanged(this->index(index, ClaimedColumn), this->index(index, ClaimantColumn));
    emit claimChanged(index);
}

void WinnersList::restoreRows(const QList<WinnerRow> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(rows.size()) - 1);
    m_rows.append(rows);
    endInsertRows();
}

QString WinnersList::headerText(int column)
{
    switch (column) {
    case NumberColumn: return QStringLiteral("    手机号");
    case ClassColumn: return QStringLiteral("奖  项");
    case NameColumn: return QStringLiteral("奖品名");
    case ClaimedColumn: return QStringLiteral("领取否");
    case ClaimantColumn: return QStringLiteral("领取人姓名");
    default: return QString();
    }
}

int WinnersList::columnWidth(int column)
{
    static const int widths[ColumnCount] = {160, 120, 242, 100, 176};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

int WinnersList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int WinnersList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WinnersList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const WinnerRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case NumberColumn: return r.number;
    case ClassColumn: return r.prizeClass;
    case NameColumn: return r.prizeName;
    case ClaimedColumn: return r.claimed;
    case ClaimantColumn: return r.claimant;
    default: return {};
    }
}

QVariant WinnersList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headerText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
