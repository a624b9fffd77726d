#pragma once
#include "records/WinnersList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class PastWinnersReader;

// One winner as it goes into the database at close: the row and the day it is stamped with.
struct RunRecord
{
    WinnerRow row;
    QDateTime day;
    // Delivered to the shared server as it was won (a row not delivered is almost surely not there).
    bool delivered = false;
};

// The server's word on one winner at the desk.
struct DeskAnswer
{
    enum Kind {
        Found,          // row holds the winner with its claim as the database has it now
        NotFound,       // no winner of that number
        Claimed,        // the claim was recorded
        AlreadyClaimed, // someone collected it first: row.claimant names who
        Unreachable,    // the database could not be asked; nothing was recorded
        Busy,           // the server answered that it is busy (a row held by another station): nothing recorded
        NoAnswer,       // no answer within the deadline: a claim may still be recorded, the late answer tells
    };
    Kind kind = NotFound;
    WinnerRow row;
};

// Why the last operation of a back end failed, for a message in the console's language (the back end's
// own text, lastError(), goes in the details).
enum class BackendProblem {
    None,
    NoAnswer,       // the server did not answer within the deadline
    Refused,        // nothing listens there
    UnknownHost,    // the server's name is not known
    LoginRefused,   // the user or password was refused
    Certificate,    // TLS could not be set up or the server's certificate not checked
    CannotConnect,  // any other failure to connect
    ConnectionLost, // the connection broke in the middle
    Busy,           // a lock held by another station, or a statement the server gave up on
    Failed,         // the server refused the statement
};

// Where the winners database lives: the embedded file "Winrecord.edb" or a table on a shared
// PostgreSQL server. WinnersDatabase, the desk and the past winners window talk to this interface only.
//
// A shared back end's calls block until the server answers or a deadline of a few seconds passes: they
// are made on the database's worker (SharedWinnersWorker), never on the GUI thread.
class WinnersBackend
{
public:
    enum class SaveResult { Saved, CannotCreate, CannotOpen, Unreachable };

    virtual ~WinnersBackend() = default;

    // Whether several stations share it: the desk then asks it, not the list of this run.
    virtual bool isShared() const = 0;
    // How messages name it: "Winrecord.edb", or the server and database (never a password).
    virtual QString displayName() const = 0;
    // Why the last operation failed, for the operator (never a password).
    virtual QString lastError() const = 0;
    virtual BackendProblem lastProblem() const
    {
        return lastError().isEmpty() ? BackendProblem::None : BackendProblem::Failed;
    }

    // Whether the database can be used now (for a server: connected, the table made); lastError() if not.
    virtual bool check() { return true; }

    // Whether the run's rows are in the database already; empty when the database cannot be asked.
    virtual std::optional<bool> hasRun(const QString &runId) = 0;
    // The rows of one run, all in one transaction with the run id; a run already there counts as saved
    // and nothing is written twice.
    virtual SaveResult saveRun(const QList<RunRecord> &records, const QString &runId) = 0;

    // Rows as they are won, before the close: on a shared server other stations find them at once. A row
    // already there is left as it is. False when the server cannot be reached.
    virtual bool deliver(const QList<WinnerRow> &rows, const QString &station) = 0;
    // The first winner of the number among the winners the desks hand prizes to today: won today, or in
    // a run whose station has not closed yet.
    virtual DeskAnswer lookUp(const QString &number, const QDate &today) = 0;
    // The winner's claim as the database has it now.
    virtual DeskAnswer currentState(const WinnerRow &row) = 0;
    // Marks the winner claimed when nobody has claimed it yet: one conditional update, so of two desks
    // claiming at once exactly one succeeds.
    virtual DeskAnswer claim(const WinnerRow &row, const QString &claimant) = 0;
    // A winner forfeited at the draw (or the forfeit undone): the row's claim becomes the forfeit's mark (or
    // unclaimed again), unless a desk has handed the prize out meanwhile. A row the server does not have yet
    // goes there with the list's claim when it is delivered. The local file takes its rows at close: nothing
    // to do. False when the server cannot be reached.
    virtual bool setForfeited(const WinnerRow &row, bool forfeited)
    {
        (void)row;
        (void)forfeited;
        return true;
    }

    // Whether there is anything for the past winners window to read.
    virtual bool hasPastWinners() const = 0;
    // A reader of every saved winner; null (and lastError()) when the database cannot be read.
    virtual std::unique_ptr<PastWinnersReader> openPastWinners() = 0;
};
