#pragma once
#include "records/WinnersBackend.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>

struct pg_conn;

// The winners database as the table "winrecord" on a PostgreSQL server that several stations share
// (libpq). The table is made, and later upgraded, by the first station that connects; it holds the six
// columns of "Winrecord.edb" with a key, the station, the run and its row, and the moment of the win.
// Runs that were saved at close are listed in "winrecord_runs".
//
// Every statement binds its values as parameters. The connection URI is passed to libpq as it is (TLS
// as its sslmode asks); its password never appears in a message or the log.
class SharedWinnersBackend : public WinnersBackend
{
public:
    SharedWinnersBackend(const QString &uri, const QString &station);
    ~SharedWinnersBackend() override;

    bool isShared() const override { return true; }
    QString displayName() const override;
    QString lastError() const override { return m_error; }

    bool check() override { return connect(); }
    std::optional<bool> hasRun(const QString &runId) override;
    SaveResult saveRun(const QList<RunRecord> &records, const QString &runId) override;
    bool deliver(const QList<WinnerRow> &rows, const QString &station) override;
    DeskAnswer lookUp(const QString &number, const QDate &today) override;
    DeskAnswer currentState(const WinnerRow &row) override;
    DeskAnswer claim(const WinnerRow &row, const QString &claimant) override;
    bool hasPastWinners() const override { return true; }
    std::unique_ptr<PastWinnersReader> openPastWinners() override;

    // Connects (and makes or upgrades the table) when not connected; false when the server cannot be
    // reached or used, with lastError() saying why.
    bool connect();
    // The schema version this program makes.
    static int schemaVersion() { return 1; }

    // A connection of its own to the URI, or null with the reason in why; the password never in it.
    static pg_conn *openConnection(const QString &uri, QString *why);

private:
    class Query;
    bool run(const std::function<bool()> &operation);
    bool ensureSchema();

    QString m_uri;
    QString m_station;
    QString m_error;
    pg_conn *m_conn = nullptr;
    bool m_lost = false;   // the last failure was the connection's
    QByteArray m_sqlState; // of the last statement that failed
    // When connecting last failed: a server that does not answer is not asked again for a moment, so a
    // start or a close does not wait for it several times over.
    QElapsedTimer m_failedAt;
};
