#pragma once
#include "records/WinnersBackend.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// The winners database as the table "winrecord" on a PostgreSQL server that several stations share
// (libpq). The table is made, and later upgraded, by the first station that connects; it holds the six
// columns of "Winrecord.edb" with a key, the station, the run and its row, and the moment of the win.
// Runs that were saved at close are listed in "winrecord_runs".
//
// Every statement binds its values as parameters. The connection URI is passed to libpq as it is (TLS
// as its sslmode asks); its password never appears in a message or the log.
//
// Every call blocks until the server answers, but never for long: connecting has libpq's connect_timeout
// for each host, each statement a deadline of the program's own (TCP user timeout and keepalives set, the
// server's statement and lock timeouts shorter still), after which the connection is given up. Only the
// host-name look-up has no deadline here; the callers' own deadlines cover it. The calls are
// made on the database's worker (SharedWinnersWorker); this file and the worker's are the only ones that
// speak libpq.
class SharedWinnersBackend : public WinnersBackend
{
public:
    SharedWinnersBackend(const QString &uri, const QString &station);
    ~SharedWinnersBackend() override;

    bool isShared() const override { return true; }
    QString displayName() const override;
    QString lastError() const override { return m_error; }
    BackendProblem lastProblem() const override { return m_problem; }

    bool check() override { return connect(); }
    std::optional<bool> hasRun(const QString &runId) override;
    SaveResult saveRun(const QList<RunRecord> &records, const QString &runId) override;
    bool deliver(const QList<WinnerRow> &rows, const QString &station) override;
    DeskAnswer lookUp(const QString &number, const QDate &today) override;
    DeskAnswer currentState(const WinnerRow &row) override;
    DeskAnswer claim(const WinnerRow &row, const QString &claimant) override;
    bool setForfeited(const WinnerRow &row, bool forfeited) override;
    bool hasPastWinners() const override { return true; }
    std::unique_ptr<PastWinnersReader> openPastWinners() override;

    // Connects (and makes or upgrades the table) when not connected; false when the server cannot be
    // reached or used, with lastError() saying why.
    bool connect();
    // The schema version this program makes.
    static int schemaVersion() { return 1; }

    // A connection of its own to the URI, or null with the reason in why; the password never in it.
    static pg_conn *openConnection(const QString &uri, QString *why, BackendProblem *problem = nullptr);
    // Sends one statement (its values bound as text when there are any) and waits for its results for a
    // few seconds at most: null on a failure to send, or with timedOut set when the server said nothing
    // in time (the connection is then of no more use).
    static std::unique_ptr<pg_result, void (*)(pg_result *)>
    execute(pg_conn *conn, const char *sql, const std::vector<const char *> &values, bool *timedOut);
    // The numbers won on the day (won then, or saved with the day's stamp), each once, on a connection of
    // its own with the same deadlines; a server without the table yet has none. Nothing, with the reason
    // in why, when the server cannot be asked. Blocks: for a worker.
    static std::optional<QSet<QString>> numbersWonOn(const QString &uri, const QDate &day, QString *why);
    // The kind of failure libpq's text names.
    static BackendProblem classify(const QString &libpqText);

    // The connection string read by libpq's own parser: its keywords and values in libpq's order (only
    // those given), or nothing with libpq's reason in error.
    struct Option
    {
        QByteArray keyword;
        QString value;
    };
    static std::optional<QList<Option>> parseConninfo(const QString &text, QString *error = nullptr);

private:
    class Query;
    bool run(const std::function<bool()> &operation);
    bool ensureSchema();
    void rollback();
    void dropConnection();

    QString m_uri;
    QString m_station;
    QString m_error;
    pg_conn *m_conn = nullptr;
    bool m_lost = false;     // the last failure was the connection's
    bool m_timedOut = false; // the last statement had no answer in time
    BackendProblem m_problem = BackendProblem::None;
    QByteArray m_sqlState; // of the last statement that failed
    // When connecting last failed: a server that does not answer is not asked again for a moment, so a
    // start or a close does not wait for it several times over.
    QElapsedTimer m_failedAt;
};
