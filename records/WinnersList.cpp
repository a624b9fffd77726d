/*
 * Keeps the winners as a table model and a journal in step with them. A win or a claim changes the
 * row in memory first, is then offered to the journal through writeJournalBacklog, and is
 * announced by signals last; whatever the journal refuses is retried at a later change. A row has
 * two numbers: its index in the list, and runRow, its place among this station's rows of the run,
 * which the journal and the shared key use. At start, restoreRows has to come before
 * attachJournal, since attaching counts the rows present as journaled and later ones as still to
 * write.
 */
#include "records/WinnersList.h"

#include "records/WinnersJournal.h"

#include "platform/Clock.h"

#include <QUuid>

WinnersList::WinnersList(QObject *parent)
    : QAbstractTableModel(parent), m_ownRunId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

QString WinnersList::runId() const
{
    return m_journal ? m_journal->runId() : m_ownRunId;
}

// Searches from the newest row back; runRow alone is not enough, because the numbering starts at 0
// again in each run.
int WinnersList::indexOfKey(const QString &runId, int runRow) const
{
    for (int i = count() - 1; i >= 0; --i) {
        if (m_rows.at(i).runRow == runRow && m_rows.at(i).runId == runId)
            return i;
    }
    return -1;
}

// Defined here, where WinnersJournal is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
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
        // The journal numbers the rows of its own run; rows of other stations are not its to keep.
        const WinnerRow &row = m_rows.at(m_journaled);
        // A foreign row ends the condition before appendRow, so the counter passes it without an
        // entry. With own rows at 0 and 1, a foreign row at 2 and an own row at 3, the last is
        // journaled as number 2. A failed write leaves the counter where it is, so no later row
        // can overtake this one.
        if (!row.foreign && !m_journal->appendRow(row, row.runRow))
            return;
        ++m_journaled;
    }
    // The set holds indexes, not texts: two claims on one row while writing fails become one entry
    // with the latest values.
    while (!m_claimBacklog.isEmpty()) {
        const int index = *m_claimBacklog.begin();
        if (!m_journal->recordClaim(m_rows.at(index).runRow, m_rows.at(index).claimed, m_rows.at(index).claimant))
            return;
        m_claimBacklog.remove(index);
    }
}

void WinnersList::markRunSaved()
{
    // The rows stay in the list, so both counters move to its end; otherwise the saved rows would
    // go into the next run's journal. The next own row gets runRow 0 under a new run id.
    m_savedRows = count();
    m_journaled = count();
    m_claimBacklog.clear();
    m_runRows = 0;
    m_ownRunId = QUuid::createUuid().toString(QUuid::WithoutBraces);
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
    row.runId = runId();
    row.runRow = m_runRows++;
    m_rows.append(row);
    endInsertRows();
    // The journal is tried before rowAppended goes out, so a slot that asks about this row finds
    // the write already attempted.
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
    // A row not journaled yet needs no claim entry, as appendRow will carry its claim; a saved row
    // has no entry left in the journal to refer to.
    if (index >= m_savedRows && index < m_journaled && m_journal && !m_rows[index].foreign)
        m_claimBacklog.insert(index);
    writeJournalBacklog();
    emit dataChanged(this->index(index, ClaimedColumn), this->index(index, ClaimantColumn));
    emit claimChanged(index);
}

bool WinnersList::isForfeited(int index) const
{
    return index >= 0 && index < count() && m_rows[index].claimed == forfeitedMark();
}

void WinnersList::setForfeited(int index, bool forfeited)
{
    if (index < 0 || index >= count())
        return;
    setClaim(index, forfeited ? forfeitedMark() : QStringLiteral("否"), forfeited ? forfeitedClaimant() : QString());
    emit forfeitChanged(index);
}

void WinnersList::setForfeitable(int first, int count)
{
    // Every form of "none" becomes -1 and 0, so (5, 0) after (-1, 1) counts as no change and sends
    // no signal.
    if (first < 0 || count < 1) {
        first = -1;
        count = 0;
    }
    if (m_forfeitable == first && m_forfeitableCount == count)
        return;
    m_forfeitable = first;
    m_forfeitableCount = count;
    emit forfeitableChanged();
}

void WinnersList::restoreRows(const QList<WinnerRow> &rows, const QString &runId)
{
    if (rows.isEmpty())
        return;
    // The range includes its last row: three rows put into an empty list announce 0 to 2. An empty
    // batch would end before it starts, hence the return above.
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(rows.size()) - 1);
    if (!runId.isEmpty())
        m_ownRunId = runId;
    for (WinnerRow row : rows) {
        row.restored = true;
        row.runId = m_ownRunId;
        // The number is given anew from the order of the batch, so the rows must come in the order
        // in which they were journaled.
        row.runRow = m_runRows++;
        m_rows.append(row);
    }
    endInsertRows();
}

int WinnersList::appendForeignRow(WinnerRow row)
{
    const int index = count();
    beginInsertRows(QModelIndex(), index, index);
    row.foreign = true;
    m_rows.append(std::move(row));
    endInsertRows();
    // Nothing to journal, but the journal's count of rows it has seen moves past this one.
    writeJournalBacklog();
    return index;
}

bool WinnersList::journalUpToDate()
{
    if (!m_journal) {
        // Without a journal nothing is durable before a save, so a single unsaved row of our own
        // makes the answer false.
        for (int i = m_savedRows; i < count(); ++i) {
            if (!m_rows.at(i).foreign)
                return false;
        }
        return true;
    }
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

QString WinnersList::headerText(int column, int language)
{
    if (language != 2)
        return headerText(column);
    switch (column) {
    case NumberColumn: return QStringLiteral("    Phone");
    case ClassColumn: return QStringLiteral("Prize");
    case NameColumn: return QStringLiteral("Prize name");
    case ClaimedColumn: return QStringLiteral("Claimed");
    case ClaimantColumn: return QStringLiteral("Claimant");
    default: return QString();
    }
}

void WinnersList::setHeaderLanguage(int language)
{
    if (language == m_headerLanguage)
        return;
    m_headerLanguage = language;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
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
    // The tooltip gives the same text as the cell, so a text too long for its column can still be
    // read whole.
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
        return headerText(section, m_headerLanguage);
    return QAbstractTableModel::headerData(section, orientation, role);
}
