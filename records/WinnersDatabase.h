#pragma once
#include "records/WinnersBackend.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;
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
    bool saveWinnersAtExit(QWidget *parent);
    // The question after a failed save: leave anyway, the journal keeping the winners?
    QString leaveQuestion() const;

    // The desk. Found: index is the row of the list that holds the winner (a winner of another station is
    // added to the list). With a shared server every answer is the server's as it is now.
    DeskAnswer lookUp(const QString &number, int *index);
    // Found, or AlreadyClaimed with the claimant.
    DeskAnswer activate(int index);
    DeskAnswer claim(int index, const QString &claimant);

    // Sends the rows of this run that the shared server does not have yet; false when it cannot be reached.
    bool deliverBacklog();
    // Asks the shared server whether it answers (at start, and when the settings page chose it).
    bool checkConnection();
    // One line for the settings page: where the winners go and whether the server answers.
    QString stateText(int language) const;
    // Whether the shared server answered the last time it was asked (always true for the local file).
    bool isReachable() const { return m_reachable; }
    QString lastError() const { return m_backend->lastError(); }

    // The same for callers that know the run directory only: the local file.
    static void resumeRun(WinnersList &list, const QString &runDirectory);
    static bool saveWinnersAtExit(QWidget *parent, WinnersList &list, const QString &runDirectory);

signals:
    // The shared server could not be reached, or answers again.
    void reachabilityChanged(bool reachable);

private:
    void setReachable(bool reachable);
    void takeServerClaim(int index, const WinnerRow &server);

    WinnersList &m_list;
    QString m_runDirectory;
    std::shared_ptr<WinnersBackend> m_backend;
    QString m_station;
    QTimer *m_retry = nullptr;
    int m_delivered = 0; // rows of the list the shared server has
    bool m_reachable = true;
};
