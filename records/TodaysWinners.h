#pragma once
#include <QDate>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class QThreadPool;

// The numbers that won on one day, as the winners database holds them: the rows of "Winrecord.edb" stamped
// with that day, or on a shared server the rows won that day or saved with that day's stamp; a prize forfeited at
// its draw (marked 弃) was not won. The earlier winners rule of the number and photo draws keeps them out of a
// draw.
//
// Reading a database of a million rows, or asking a server that may not answer, takes its time: the
// look-up runs on a worker of its own from the moment it is made (a draw screen makes it when it opens) and
// is polled from the GUI thread, which never waits for it. The worker uses a connection or file handle of
// its own, never the console's. Deleting the look-up never waits either: a worker still reading finishes
// into nothing.
class TodaysWinners
{
public:
    // sharedUri empty: the local file in runDirectory.
    TodaysWinners(const QString &runDirectory, const QString &sharedUri, const QDate &day);
    ~TodaysWinners();
    TodaysWinners(const TodaysWinners &) = delete;
    TodaysWinners &operator=(const TodaysWinners &) = delete;

    QDate day() const { return m_day; }
    bool isDone() const;
    // Once done: whether the database could be read (a missing local file holds no winners and is read).
    bool ok() const;
    QString error() const;
    // Once done: the numbers, each once.
    const QSet<QString> &numbers() const;

    // The readings themselves, on the calling thread.
    static std::optional<QSet<QString>> readLocal(const QString &runDirectory, const QDate &day, QString *why);
    static std::optional<QSet<QString>> readShared(const QString &uri, const QDate &day, QString *why);

    static QThreadPool *workers();

private:
    struct Shared;
    QDate m_day;
    std::shared_ptr<Shared> m_shared;
};
