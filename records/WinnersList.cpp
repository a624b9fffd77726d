#include "records/WinnersList.h"

#include "records/WinnersJournal.h"

#include "platform/Clock.h"

WinnersList::WinnersList(QObject *parent) : QAbstractTableModel(parent) {}

WinnersList::~WinnersList() = default;

void WinnersList::attachJournal(std::unique_ptr<WinnersJournal> journal)
{
    m_journal = std::move(journal);
    m_journaled = count();
}

// Entries that could not be written (a full disk, say) are written with the next change: rows each with
// its claim as it stands then, so the journal's row numbers always match the list's, and claims as they
// stand then.
void WinnersList::writeJournalBacklog()
{
    if (!m_journal)
        return;
    while (m_journaled < count()) {
        // The journal numbers the rows of its own run.
        if (!m_journal->appendRow(m_rows.at(m_journaled), m_journaled - m_savedRows))
            return;
        ++m_journaled;
    }
    while (!m_claimBacklog.isEmpty()) {
        const int index = *m_claimBacklog.begin();
        if (!m_journal->recordClaim(index - m_savedRows, m_rows.at(index).claimed, m_rows.at(index).claimant))
            return;
        m_claimBacklog.remove(index);
    }
}

void WinnersList::markRunSaved()
{
    m_savedRows = count();
    m_journaled = count();
    m_claimBacklog.clear();
    if (m_journal)
        m_journal->clear();
}

int WinnersList::appendWinnerRow(const QString &number, const QString &prizeClass, const QString &prizeName)
{
    const int index = count();
    beginInsertRows(QModelIndex(), index, index);
    WinnerRow row;
    row.number = number;
    row.prizeClass = prizeClass;
    row.prizeName = prizeName;
    row.wonAt = Clock::now();
    m_rows.append(row);
    endInsertRows();
    writeJournalBacklog();
    emit rowAppended(index);
    return index;
}

void WinnersList::setClaim(int index, const QString &claimed, const QString &claimant)
{
    if (index < 0 || index >= count())
        return;
    m_rows[index].claimed = claimed;
    m_rows[index].claimant = claimant;
    if (index >= m_savedRows && index < m_journaled && m_journal)
        m_claimBacklog.insert(index);
    writeJournalBacklog();
    emit dataChanged(this->index(index, ClaimedColumn), this->index(index, ClaimantColumn));
    emit claimChanged(index);
}

void WinnersList::restoreRows(const QList<WinnerRow> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(rows.size()) - 1);
    for (WinnerRow row : rows) {
        row.restored = true;
        m_rows.append(row);
    }
    endInsertRows();
}

bool WinnersList::journalUpToDate()
{
    if (!m_journal)
        return m_savedRows == count();
    writeJournalBacklog();
    return m_journaled == count() && m_claimBacklog.isEmpty();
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
