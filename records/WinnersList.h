#pragma once
#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

class WinnersJournal;

// One prize won in this run: number, prize class, prize name, claimed flag ("否" or "是"), claimant.
struct WinnerRow
{
    QString number;
    QString prizeClass;
    QString prizeName;
    QString claimed = QStringLiteral("否");
    QString claimant;
    // When the prize was won (local time); kept in the journal.
    QDateTime wonAt;
    // Brought back from the journal of a run that ended without a save.
    bool restored = false;
    // The row's key in a shared winners database: the run it was won in and its place among the rows of
    // that run (from 0).
    QString runId;
    int runRow = -1;
    // Found at the desk in the shared database: won at another station or in another run. Shown and
    // claimed here, but never journaled or saved by this station.
    bool foreign = false;
    QString station;
};

// The winners of the current run, in the order of the wins. Rows are only ever appended; the
// redemption desk rewrites the claimed flag and the claimant's name.
class WinnersList : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn, ClassColumn, NameColumn, ClaimedColumn, ClaimantColumn, ColumnCount };

    explicit WinnersList(QObject *parent = nullptr);
    ~WinnersList() override;

    // Appends a row (claimed "否", no claimant) and returns its index.
    int appendWinnerRow(const QString &number, const QString &prizeClass, const QString &prizeName);
    // Appends a row found in the shared database (marked foreign) and returns its index.
    int appendForeignRow(WinnerRow row);
    // The row with this key, or -1.
    int indexOfKey(const QString &runId, int runRow) const;
    // The id of the run that rows appended now belong to (the journal's once one is attached).
    QString runId() const;
    int count() const { return static_cast<int>(m_rows.size()); }
    const WinnerRow &row(int index) const { return m_rows.at(index); }
    const QList<WinnerRow> &rows() const { return m_rows; }
    void setClaim(int index, const QString &claimed, const QString &claimant);

    // From now on every appended row and every claim is made durable in the journal. Rows already in the
    // list count as being in the journal (they were restored from it).
    void attachJournal(std::unique_ptr<WinnersJournal> journal);
    WinnersJournal *journal() const { return m_journal.get(); }
    // Restores rows kept from an earlier run that did not end with a save: they become the first rows of
    // the run runId.
    void restoreRows(const QList<WinnerRow> &rows, const QString &runId = QString());
    // The rows from this index on are not in the winners database yet (0 until a save succeeds).
    int firstUnsavedRow() const { return m_savedRows; }
    // The rows so far are in the database: the journal is cleared and a later row starts a new run.
    void markRunSaved();
    // Whether every row not in the database, with its claim, is durable in the journal (a late write is
    // tried once more first).
    bool journalUpToDate();

    // A forfeited prize (the winner was absent at a draw, the place drawn again): the row stays, marked in the
    // claimed column and as claimant, so exports, the database and the desk all show it and nobody collects it.
    static QString forfeitedMark() { return QStringLiteral("弃"); }
    static QString forfeitedClaimant() { return QStringLiteral("弃奖"); }
    bool isForfeited(int index) const;
    // Marks the row forfeited (or unmarks it) as its claim, and says so (forfeitChanged) for the database.
    void setForfeited(int index, bool forfeited);

    // The running draw's winners that can still be forfeited (or the forfeit undone): count rows from first, the
    // last press's (one winner, or a wall); first -1 when none. The draw screen sets them; the console's winners
    // page offers its button for them and asks through requestForfeit.
    void setForfeitable(int first, int count = 1);
    int forfeitableRow() const { return m_forfeitable; }
    int forfeitableCount() const { return m_forfeitable < 0 ? 0 : m_forfeitableCount; }
    bool isForfeitable(int index) const
    {
        return m_forfeitable >= 0 && index >= m_forfeitable && index < m_forfeitable + m_forfeitableCount;
    }
    bool forfeitableIsForfeited() const { return isForfeited(m_forfeitable); }
    void requestForfeit(int index) { emit forfeitRequested(index); }

    static QString headerText(int column);
    // The captions the lists on screen show: English while the console speaks English (files keep the Chinese).
    static QString headerText(int column, int language);
    void setHeaderLanguage(int language);
    static int columnWidth(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void rowAppended(int index);
    void claimChanged(int index);
    void forfeitableChanged();
    void forfeitChanged(int index);
    void forfeitRequested(int index);
    // A forfeit could not be made; the text says why (for the console).
    void forfeitRefused(const QString &why);

private:
    void writeJournalBacklog();

    QList<WinnerRow> m_rows;
    std::unique_ptr<WinnersJournal> m_journal;
    QString m_ownRunId;       // the run id while no journal is attached
    int m_runRows = 0;        // rows of this station in the current run
    int m_savedRows = 0;      // rows already in the database
    int m_journaled = 0;      // rows whose entries are durable in the journal
    QSet<int> m_claimBacklog; // journaled rows whose latest claim is not durable yet
    int m_forfeitable = -1;
    int m_forfeitableCount = 0;
    int m_headerLanguage = 1;
};
