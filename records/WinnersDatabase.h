#pragma once
#include "records/WinnersBackend.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class SharedWinnersWorker;
class QWidget;
class WinnersList;
struct TableField;

// The winners database of the console: where the rows of each run go when the console closes, what the
// desk asks and what the past winners window reads. It lives in the embedded file "Winrecord.edb" or,
// for an event with several stations, in a table on a shared PostgreSQL server (PRIZEDRAW_WINNERS_DB or
// the URI saved on the settings page); the desk, the past winners window and the close see only this
// class and the WinnersBackend interface.
//
// Until the close the rows of the run live in the list and, durably, in the list's journal; the journal
// is cleared once the rows are in the database. With a shared server every row also goes there as it
// is won, so the desks of other stations find it at once; a row that cannot go (the server is away)
// waits in the journal and goes with the next connection that works, once.
//
// A shared server is spoken to only on the database's worker (SharedWinnersWorker): the GUI thread posts
// and is told the outcome on its event loop. Rows go there in the background; the desk's questions are
// answered through a callback, within a deadline: when it passes first, the caller hears NoAnswer, and an
// answer that comes later still updates the list (a late claim is announced by claimSettledLate). The
// local file answers at once, through the same callbacks.
class WinnersDatabase : public QObject
{
    Q_OBJECT
public:
    static QString fileName() { return QStringLiteral("Winrecord.edb"); }
    static QString tableName() { return QStringLiteral("Winrecord"); }
    // 手机, 奖类, 奖名, 领取, 姓名 (texts of 11, 6, 16, 2 and 8 bytes) and 日期.
    static QList<TableField> fields();

    // The shared server's URI as the environment (PRIZEDRAW_WINNERS_DB) or the settings file gives it;
    // empty for the local file.
    static QString configuredUri(const QString &settingsFile);
    // Where the settings page keeps the URI (without its password).
    static QString settingsSection() { return QStringLiteral("共享数据库"); }
    static QString settingsKey() { return QStringLiteral("连接"); }
    // The name this station goes by in the shared table: PRIZEDRAW_STATION, else the host name.
    static QString defaultStation();
    static std::shared_ptr<WinnersBackend> backendFor(const QString &uri, const QString &runDirectory,
                                                      const QString &station);

    WinnersDatabase(WinnersList &list, const QString &runDirectory, std::shared_ptr<WinnersBackend> backend,
                    const QString &station = defaultStation(), QObject *parent = nullptr);
    ~WinnersDatabase() override;

    std::shared_ptr<WinnersBackend> backend() const { return m_backend; }
    // Another back end from now on (the settings page chose one); rows of the run not saved yet go there.
    void setBackend(std::shared_ptr<WinnersBackend> backend);
    bool isShared() const { return m_backend->isShared(); }
    QString station() const { return m_station; }
    QString runDirectory() const { return m_runDirectory; }

    // At start: brings back the rows of an earlier run that was not saved (its journal is in the run
    // directory and its run id is not in the database) and attaches the journal to the (empty) list.
    // A journal whose run is already in the database is removed.
    void resumeRun();
    // Appends every row of this station's run to the database, stamped with today's date at midnight
    // (rows brought back from an earlier run: the day they were won), all in one transaction, and marks
    // the run saved. Nothing is created for a run without rows, rows already saved are not saved again,
    // and a run whose id is in the database already counts as saved. On failure the operator sees why,
    // nothing is written and false is returned.
    // done(saved) comes on the GUI thread: at once for the local file, when the server answered (or did
    // not within a deadline) for a shared one.
    void saveWinnersAtExit(QWidget *parent, std::function<void(bool saved)> done);
    // The local file only, at once.
    bool saveWinnersAtExit(QWidget *parent);
    // The question after a failed save: leave anyway, the journal keeping the winners?
    QString leaveQuestion() const;

    // The desk. Found: index is the row of the list that holds the winner (a winner of another station is
    // added to the list), -1 otherwise. With a shared server every answer is the server's as it is now;
    // done is called once, on the GUI thread, unless context has gone (at once for the local file).
    using DeskDone = std::function<void(const DeskAnswer &answer)>;
    void lookUp(const QString &number, QObject *context, std::function<void(const DeskAnswer &, int index)> done);
    // Found, or AlreadyClaimed with the claimant.
    void activate(int index, QObject *context, DeskDone done);
    void claim(int index, const QString &claimant, QObject *context, DeskDone done);
    // How long the desk waits for the shared server before it says that the server did not answer.
    static int deskDeadlineMs() { return 5000; }
    // Another wait (tests that make an answer come late).
    void setDeskDeadline(int ms) { m_deskDeadlineMs = ms; }

    // Sends the rows of this run that the shared server does not have yet, in the background.
    void deliverBacklog();
    // Asks the shared server whether it answers (at start, and when the settings page chose it).
    void checkConnection();
    // One line for the settings page: where the winners go and whether the server answers.
    QString stateText(int language) const;
    // Whether the shared server answered the last time it was asked (always true for the local file).
    bool isReachable() const { return m_reachable; }
    // Winners of this station the shared server does not have yet.
    int waitingCount() const;
    // Why the server was last found away, in the console's language, one line: "无法连接共享中奖数据库
    // （服务器没有响应）"; and libpq's own words on it, for a tooltip or a details line.
    QString problemText(int language) const;
    QString lastError() const { return m_details; }
    BackendProblem lastProblem() const { return m_problem; }
    // The same for any problem.
    static QString problemText(BackendProblem problem, int language);
    // The worker of a shared server (null for the local file), for other readers of the server.
    SharedWinnersWorker *worker() const { return m_worker.get(); }
    // How long rows won while the server was away wait before the next try.
    void setRetryInterval(int ms);

    // The same for callers that know the run directory only: the local file.
    static void resumeRun(WinnersList &list, const QString &runDirectory);
    static bool saveWinnersAtExit(QWidget *parent, WinnersList &list, const QString &runDirectory);

signals:
    // The shared server could not be reached, or answers again.
    void reachabilityChanged(bool reachable);
    // Reachability or the number of winners waiting for the server changed.
    void stateChanged();
    // A claim whose answer came after the desk's deadline: claimed says whether it is recorded (by this
    // desk or, as the row now says, another).
    void claimSettledLate(int index, bool claimed);

private:
    struct Outcome;
    struct DeskReply;
    void setReachable(bool reachable);
    void note(const Outcome &outcome);
    void takeServerClaim(int index, const WinnerRow &server);
    QList<WinnerRow> backlog(int *upTo) const;
    void startWorker();
    void ask(std::function<DeskReply(WinnersBackend &)> job, QObject *context, int upTo,
             std::function<void(const DeskReply &, bool late)> answered);
    bool saveLocally(QWidget *parent);
    void showSaveFailure(QWidget *parent, WinnersBackend::SaveResult result);

    WinnersList &m_list;
    QString m_runDirectory;
    std::shared_ptr<WinnersBackend> m_backend;
    QString m_station;
    std::unique_ptr<SharedWinnersWorker> m_worker;
    int m_generation = 0; // answers of an earlier back end are dropped
    int m_deskDeadlineMs = deskDeadlineMs();
    QTimer *m_retry = nullptr;
    int m_delivered = 0; // rows of the list the shared server has
    bool m_delivering = false;
    // Rows forfeited (or forfeits undone) at a draw whose mark the shared server has not taken yet.
    QSet<int> m_forfeitBacklog;
    void sendForfeits();
    bool m_reachable = true;
    BackendProblem m_problem = BackendProblem::None;
    QString m_details;
    // Claims sent whose answer never came: the server may hold them. A later answer that finds the row
    // claimed by the same name is this desk's own claim.
    QHash<QString, QString> m_unconfirmedClaims;
};
