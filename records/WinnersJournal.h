#pragma once
#include "records/WinnersList.h"

#include <QFile>
#include <QList>
#include <QString>

// The durable copy of the winners of a run that is not saved yet: "Winrecord.journal" beside the winners
// database. Every appended row and every claim goes to disk (written and synced) as it happens, so a
// crash, a kill or a power cut loses nothing; the next start replays the journal into the winners list.
//
// One JSON array per line, UTF-8: ["H", run id, 1] first, then ["R", number, class, name, won at] for a
// row (won at: local date and time, ISO 8601) and
// ["C", row index, claimed flag, claimant] for a claim. A line counts only when it is whole (ends with a
// line feed and parses), so a write cut short by a power cut is dropped, together with anything after it.
// The run id goes into the winners database with the rows of the run, in the same transaction, so a
// journal whose run is already in the database is known as saved and never saved twice.
class WinnersJournal
{
public:
    struct Contents
    {
        QString runId;          // empty when the file holds no whole header line
        QList<WinnerRow> rows;  // claims applied
        qint64 validLength = 0; // bytes up to the end of the last whole line
        bool exists = false;
    };

    static QString fileName() { return QStringLiteral("Winrecord.journal"); }
    static Contents read(const QString &path);

    // Nothing is written until the first row; the run id is new.
    explicit WinnersJournal(const QString &path);
    ~WinnersJournal();
    WinnersJournal(const WinnersJournal &) = delete;
    WinnersJournal &operator=(const WinnersJournal &) = delete;

    // Carries on a run read from this file: its run id is kept and a damaged tail is cut off.
    void resume(const Contents &contents);

    QString path() const { return m_path; }
    QString runId() const { return m_runId; }

    // False when the entry could not be made durable (the list keeps the row in memory regardless).
    // The row at this index, with its claim when it has one, in one write.
    bool appendRow(const WinnerRow &row, int index);
    bool recordClaim(int index, const QString &claimed, const QString &claimant);

    // The run is saved: the file goes and a later row starts a new run.
    void clear();

private:
    bool appendLine(const QByteArray &line);
    bool ensureOpen();

    QString m_path;
    QString m_runId;
    QFile m_file;
    qint64 m_goodLength = 0; // bytes known to be whole entries on disk
    bool m_started = false;  // the file holds this run's header
};
