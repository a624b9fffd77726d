#include "records/SharedWinnersBackend.h"

#include "records/PastWinnersReader.h"
#include "records/PastWinnersRows.h"
#include "records/SharedDatabaseUri.h"

#include <QLoggingCategory>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>

Q_LOGGING_CATEGORY(lcShared, "prizedraw.shareddb")

namespace {

using Result = std::unique_ptr<PGresult, void (*)(PGresult *)>;

constexpr qint64 kQuietMs = 3000;

// What the worker waits for a server at most: connecting (the name look-up aside, which libpq does
// without a deadline: the caller's own deadline covers it), and each statement. The server gives up a
// statement of its own a little earlier, and a row lock earlier still, so a busy server answers "busy"
// before the connection is given up on.
constexpr int kConnectMs = 4000;
constexpr int kStatementMs = 4000;
const char kServerTimeouts[] = "SET statement_timeout = 3000; SET lock_timeout = 2000";

// Waits until the socket can be read or written, or the deadline passes: false then (or on a failure).
bool waitFor(int socket, bool forWrite, const QDeadlineTimer &deadline)
{
    if (socket < 0)
        return false;
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd fd{socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
        const int n = ::poll(&fd, 1, left < 0 ? -1 : static_cast<int>(std::min<qint64>(left, 1000)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

const char kMoment[] = "yyyy-MM-dd HH:mm:ss.zzz";

// One element of a text array literal: quoted, with quotes and backslashes escaped; a null QString is NULL.
void appendElement(QByteArray &array, const QString &text, bool null = false)
{
    if (array.size() > 1)
        array += ',';
    if (null) {
        array += "NULL";
        return;
    }
    array += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        if (c == '"' || c == '\\')
            array += '\\';
        array += c;
    }
    array += '"';
}

QByteArray momentText(const QDateTime &moment)
{
    return moment.isValid() ? moment.toString(QLatin1String(kMoment)).toUtf8() : QByteArray();
}

// "yyyy-MM-dd HH:mm:ss[.ffffff]" as the server writes a timestamp.
QDateTime momentOf(std::string_view s)
{
    auto number = [&](size_t at, size_t digits, bool *ok) {
        int v = 0;
        for (size_t i = 0; i < digits; ++i) {
            const char c = at + i < s.size() ? s[at + i] : 'x';
            if (c < '0' || c > '9') {
                *ok = false;
                return 0;
            }
            v = v * 10 + (c - '0');
        }
        return v;
    };
    bool ok = s.size() >= 19;
    const int y = number(0, 4, &ok), mo = number(5, 2, &ok), d = number(8, 2, &ok);
    const int h = number(11, 2, &ok), mi = number(14, 2, &ok), se = number(17, 2, &ok);
    int ms = 0;
    if (ok && s.size() > 20 && s[19] == '.') {
        for (size_t i = 20, scale = 100; i < s.size() && i < 23; ++i, scale /= 10)
            ms += (s[i] - '0') * static_cast<int>(scale);
    }
    return ok ? QDateTime(QDate(y, mo, d), QTime(h, mi, se, ms)) : QDateTime();
}

QString cellText(const PGresult *r, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(r, row, column), PQgetlength(r, row, column));
}

WinnerRow rowOf(const PGresult *r, int i)
{
    WinnerRow row;
    row.number = cellText(r, i, 0);
    row.prizeClass = cellText(r, i, 1);
    row.prizeName = cellText(r, i, 2);
    row.claimed = cellText(r, i, 3);
    row.claimant = cellText(r, i, 4);
    row.station = cellText(r, i, 5);
    row.runId = cellText(r, i, 6);
    row.runRow = QByteArray(PQgetvalue(r, i, 7)).toInt();
    const char *won = PQgetvalue(r, i, 8);
    row.wonAt = momentOf(std::string_view(won, static_cast<size_t>(PQgetlength(r, i, 8))));
    return row;
}

QString errorOf(const PGconn *conn, const QString &uri)
{
    // libpq's hints come indented on a line of their own.
    QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed().replace(QLatin1String("\n\t"), QLatin1String(" "));
    return SharedDatabaseUri::scrub(text, uri);
}

} // namespace

// A statement with its parameters bound as text.
class SharedWinnersBackend::Query
{
public:
    Query(SharedWinnersBackend &backend, const char *sql) : m_backend(backend), m_sql(sql) {}
    Query &bind(const QByteArray &value, bool null = false)
    {
        m_values.append(value);
        m_nulls.append(null);
        return *this;
    }
    Query &bind(const QString &value) { return bind(value.toUtf8()); }
    // The result of a statement that worked; null otherwise, the backend holding the error. A server
    // that does not answer within the deadline loses the connection: whatever it does with the statement
    // later, this station no longer waits for it.
    Result exec()
    {
        std::vector<const char *> values;
        for (qsizetype i = 0; i < m_values.size(); ++i)
            values.push_back(m_nulls[i] ? nullptr : m_values[i].constData());
        PGconn *conn = m_backend.m_conn;
        Result r = SharedWinnersBackend::execute(conn, m_sql, values, &m_backend.m_timedOut);
        const ExecStatusType status = PQresultStatus(r.get());
        if (r && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK))
            return r;
        m_backend.m_sqlState = r ? QByteArray(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE)) : QByteArray();
        if (m_backend.m_timedOut) {
            m_backend.m_error =
                QStringLiteral("timeout expired: no answer from the server within %1 s").arg(kStatementMs / 1000);
            m_backend.dropConnection();
            m_backend.m_lost = true;
        } else {
            m_backend.m_error = errorOf(conn, m_backend.m_uri);
            m_backend.m_lost = PQstatus(conn) != CONNECTION_OK;
        }
        m_backend.m_problem =
            m_backend.m_lost
                ? (m_backend.m_timedOut ? BackendProblem::NoAnswer : BackendProblem::ConnectionLost)
                : (m_backend.m_sqlState == "55P03" || m_backend.m_sqlState == "57014" ? BackendProblem::Busy
                                                                                      : BackendProblem::Failed);
        return Result(nullptr, &PQclear);
    }

private:
    SharedWinnersBackend &m_backend;
    const char *m_sql;
    QList<QByteArray> m_values;
    QList<bool> m_nulls;
};

SharedWinnersBackend::SharedWinnersBackend(const QString &uri, const QString &station)
    : m_uri(uri.trimmed()), m_station(station)
{
}

SharedWinnersBackend::~SharedWinnersBackend()
{
    dropConnection();
}

void SharedWinnersBackend::dropConnection()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

std::optional<QList<SharedWinnersBackend::Option>> SharedWinnersBackend::parseConninfo(const QString &text,
                                                                                       QString *error)
{
    const QByteArray utf8 = text.trimmed().toUtf8();
    char *why = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(utf8.constData(), &why),
                                                                         &PQconninfoFree);
    if (!options) {
        if (error)
            *error = why ? QString::fromUtf8(why).trimmed() : QStringLiteral("out of memory");
        PQfreemem(why);
        return std::nullopt;
    }
    QList<Option> given;
    for (PQconninfoOption *o = options.get(); o->keyword; ++o) {
        if (o->val)
            given.append({QByteArray(o->keyword), QString::fromUtf8(o->val)});
    }
    return given;
}

QString SharedWinnersBackend::displayName() const
{
    return SharedDatabaseUri::describe(m_uri);
}

Result SharedWinnersBackend::execute(pg_conn *conn, const char *sql, const std::vector<const char *> &values,
                                     bool *timedOut)
{
    *timedOut = false;
    const QDeadlineTimer deadline(kStatementMs);
    const int sent = values.empty() && !std::strchr(sql, '$')
                         ? PQsendQuery(conn, sql)
                         : PQsendQueryParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                             nullptr, nullptr, 0);
    if (!sent)
        return Result(nullptr, &PQclear);
    // The statement out (a large one may not go in one write)...
    for (;;) {
        const int flushed = PQflush(conn);
        if (flushed == 0)
            break;
        if (flushed < 0)
            return Result(nullptr, &PQclear);
        if (!waitFor(PQsocket(conn), true, deadline)) {
            *timedOut = true;
            return Result(nullptr, &PQclear);
        }
        PQconsumeInput(conn);
    }
    // ...and every result in; the last one counts (several statements in one text answer one each).
    Result last(nullptr, &PQclear);
    for (;;) {
        while (PQisBusy(conn)) {
            if (!waitFor(PQsocket(conn), false, deadline)) {
                *timedOut = true;
                return Result(nullptr, &PQclear);
            }
            if (!PQconsumeInput(conn))
                return Result(nullptr, &PQclear);
        }
        PGresult *next = PQgetResult(conn);
        if (!next)
            break;
        // The first failure is the one to tell.
        const ExecStatusType s = PQresultStatus(last.get());
        if (last && s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            PQclear(next);
        else
            last.reset(next);
    }
    return last;
}

pg_conn *SharedWinnersBackend::openConnection(const QString &uri, QString *why, BackendProblem *problem)
{
    // Our defaults stand before the URI, so whatever the URI says wins; a server that does not answer
    // is given up on after a few seconds (a dead peer on a connection in use within the user timeout,
    // an idle one through the keepalives) instead of holding the worker.
    const QByteArray dbname = uri.trimmed().toUtf8();
    const QByteArray connectTimeout = QByteArray::number(kConnectMs / 1000);
    const QByteArray userTimeout = QByteArray::number(kStatementMs);
    const char *keywords[] = {"connect_timeout",  "tcp_user_timeout", "application_name",
                              "keepalives",       "keepalives_idle",  "keepalives_interval",
                              "keepalives_count", "dbname",           nullptr};
    const char *values[] = {connectTimeout.constData(),
                            userTimeout.constData(),
                            "prizedraw",
                            "1",
                            "5",
                            "2",
                            "2",
                            dbname.constData(),
                            nullptr};
    if (problem)
        *problem = BackendProblem::None;
    // libpq's own connect: connect_timeout holds for each host of the URI in turn (a URI with a standby
    // host goes on to it when the first does not answer), from the TCP connect to the server's last word.
    // The name look-up has no deadline there: the worker may wait in it, the desk's deadline does not.
    PGconn *conn = PQconnectdbParams(keywords, values, 1);
    const bool timedOut = conn && PQstatus(conn) != CONNECTION_OK &&
                          QString::fromUtf8(PQerrorMessage(conn)).contains(QLatin1String("timeout expired"));
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        if (why) {
            *why = timedOut
                       ? QStringLiteral("timeout expired: the server did not answer within %1 s").arg(kConnectMs / 1000)
                       : errorOf(conn, uri);
        }
        if (problem)
            *problem = timedOut ? BackendProblem::NoAnswer : classify(errorOf(conn, uri));
        if (conn)
            PQfinish(conn);
        return nullptr;
    }
    // The server's notices ("already exists, skipping") are not the operator's business.
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    // A statement that waits on a lock, or a server that takes long, ends on the server's side first.
    bool late = false;
    Result set = execute(conn, kServerTimeouts, {}, &late);
    if (late || PQresultStatus(set.get()) != PGRES_COMMAND_OK) {
        if (why)
            *why =
                late ? QStringLiteral("timeout expired: the server did not answer within %1 s").arg(kStatementMs / 1000)
                     : errorOf(conn, uri);
        if (problem)
            *problem = late ? BackendProblem::NoAnswer : BackendProblem::Failed;
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

BackendProblem SharedWinnersBackend::classify(const QString &libpqText)
{
    // libpq says why in its own words (English here, or the language of its translation): the common
    // causes are told apart for the operator; anything else is a failed connection, with the text in
    // the details.
    const QString t = libpqText.toLower();
    if (t.contains(QLatin1String("timeout expired")))
        return BackendProblem::NoAnswer;
    if (t.contains(QLatin1String("translate host name")) || t.contains(QLatin1String("name or service")))
        return BackendProblem::UnknownHost;
    if (t.contains(QLatin1String("connection refused")) || t.contains(QLatin1String("no such file or directory")))
        return BackendProblem::Refused;
    if (t.contains(QLatin1String("password")) || t.contains(QLatin1String("authentication")) ||
        t.contains(QLatin1String("no pg_hba.conf entry")) || t.contains(QLatin1String("role \"")))
        return BackendProblem::LoginRefused;
    if (t.contains(QLatin1String("certificate")) || t.contains(QLatin1String("ssl")))
        return BackendProblem::Certificate;
    return BackendProblem::CannotConnect;
}

bool SharedWinnersBackend::connect()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return true;
    dropConnection();
    if (m_failedAt.isValid() && m_failedAt.elapsed() < kQuietMs) {
        m_lost = true;
        return false;
    }
    m_conn = openConnection(m_uri, &m_error, &m_problem);
    if (!m_conn) {
        m_failedAt.start();
        m_lost = true;
        qCWarning(lcShared) << "cannot connect to" << displayName() << ":" << m_error;
        return false;
    }
    m_failedAt.invalidate();
    if (!ensureSchema()) {
        qCWarning(lcShared) << "cannot make the winners table on" << displayName() << ":" << m_error;
        dropConnection();
        m_lost = true;
        return false;
    }
    m_problem = BackendProblem::None;
    return true;
}

bool SharedWinnersBackend::ensureSchema()
{
    // Stations that start together make the table once: the first takes the lock, the others then find
    // it made.
    const auto step = [this](const char *sql) { return Query(*this, sql).exec() != nullptr; };
    if (!step("BEGIN") || !step("SELECT pg_advisory_xact_lock(7283011)") ||
        !step("CREATE TABLE IF NOT EXISTS winrecord_schema (version integer NOT NULL)")) {
        rollback();
        return false;
    }
    Result r = Query(*this, "SELECT coalesce(max(version), 0) FROM winrecord_schema").exec();
    const int version = r ? QByteArray(PQgetvalue(r.get(), 0, 0)).toInt() : -1;
    bool ok = version >= 0;
    if (ok && version < 1) {
        ok = step("CREATE TABLE IF NOT EXISTS winrecord ("
                  " id bigserial PRIMARY KEY,"
                  " \"手机\" text NOT NULL DEFAULT '', \"奖类\" text NOT NULL DEFAULT '',"
                  " \"奖名\" text NOT NULL DEFAULT '', \"领取\" text NOT NULL DEFAULT '否',"
                  " \"姓名\" text NOT NULL DEFAULT '', \"日期\" timestamp,"
                  " station text NOT NULL DEFAULT '', run_id text NOT NULL, run_row integer NOT NULL,"
                  " won_at timestamp,"
                  " UNIQUE (run_id, run_row))") &&
             step("CREATE INDEX IF NOT EXISTS winrecord_number ON winrecord (lower(\"手机\"))") &&
             step("CREATE TABLE IF NOT EXISTS winrecord_runs (run_id text PRIMARY KEY, station text NOT NULL,"
                  " saved_at timestamptz NOT NULL DEFAULT now())") &&
             step("DELETE FROM winrecord_schema") && step("INSERT INTO winrecord_schema VALUES (1)");
    }
    // Later versions add their steps here, each from the version before.
    if (ok)
        ok = step("COMMIT");
    if (!ok)
        rollback();
    return ok;
}

void SharedWinnersBackend::rollback()
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return;
    bool late = false;
    execute(m_conn, "ROLLBACK", {}, &late);
    if (late)
        dropConnection();
}

// Runs an operation on a live connection; a connection that broke since its last use (a restarted
// server) is made anew and the operation tried once more.
bool SharedWinnersBackend::run(const std::function<bool()> &operation)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_lost = false;
        m_timedOut = false;
        if (!connect())
            return false;
        if (operation()) {
            m_problem = BackendProblem::None;
            return true;
        }
        if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
            // A failure of the statement itself, not of the connection: a transaction left open is ended.
            rollback();
            qCWarning(lcShared) << "statement failed on" << displayName() << ":" << m_error;
            return false;
        }
        m_lost = true;
        // A server that did not answer is not asked again at once: the caller hears of it now.
        if (m_timedOut) {
            dropConnection();
            m_failedAt.start();
            break;
        }
    }
    qCWarning(lcShared) << "lost the connection to" << displayName() << ":" << m_error;
    return false;
}

std::optional<bool> SharedWinnersBackend::hasRun(const QString &runId)
{
    bool found = false;
    const bool ok = run([&] {
        Result r = Query(*this, "SELECT 1 FROM winrecord_runs WHERE run_id = $1").bind(runId).exec();
        if (!r)
            return false;
        found = PQntuples(r.get()) > 0;
        return true;
    });
    return ok ? std::optional<bool>(found) : std::nullopt;
}

namespace {

// The rows as arrays, one per column, for one INSERT of all of them.
struct Arrays
{
    QByteArray numbers = "{", classes = "{", names = "{", claimed = "{", claimants = "{", days = "{", stations = "{",
               runs = "{", runRows = "{", wonAt = "{";
    int count = 0;
    void add(const WinnerRow &row, const QDateTime &day, const QString &station)
    {
        ++count;
        appendElement(numbers, row.number);
        appendElement(classes, row.prizeClass);
        appendElement(names, row.prizeName);
        appendElement(claimed, row.claimed);
        appendElement(claimants, row.claimant);
        appendElement(days, QString::fromUtf8(momentText(day)), !day.isValid());
        appendElement(stations, station);
        appendElement(runs, row.runId);
        appendElement(runRows, QString::number(row.runRow));
        appendElement(wonAt, QString::fromUtf8(momentText(row.wonAt)), !row.wonAt.isValid());
    }
    void close()
    {
        for (QByteArray *a :
             {&numbers, &classes, &names, &claimed, &claimants, &days, &stations, &runs, &runRows, &wonAt})
            *a += '}';
    }
};

const char kInsertRows[] =
    "INSERT INTO winrecord (\"手机\", \"奖类\", \"奖名\", \"领取\", \"姓名\", \"日期\", station, run_id, run_row, "
    "won_at)"
    " SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::text[], $6::timestamp[],"
    " $7::text[], $8::text[], $9::integer[], $10::timestamp[])";

} // namespace

SharedWinnersBackend::SaveResult SharedWinnersBackend::saveRun(const QList<RunRecord> &records, const QString &runId)
{
    // Rows the server was sent as they were won get the day of the save; a claim made at a desk stays as
    // it is. A row that would not change (won on the day of the save, claimed at a desk) is left alone,
    // so a close after a day of deliveries writes next to nothing. Rows never sent go in with a plain
    // insert, a good deal cheaper; should one be there after all (a delivery whose answer got lost), the
    // whole save is done again the careful way.
    const QByteArray upsert =
        QByteArray(kInsertRows) +
        " ON CONFLICT (run_id, run_row) DO UPDATE SET \"日期\" = EXCLUDED.\"日期\","
        " \"领取\" = CASE WHEN winrecord.\"领取\" = '否' THEN EXCLUDED.\"领取\" ELSE winrecord.\"领取\" END,"
        " \"姓名\" = CASE WHEN winrecord.\"领取\" = '否' THEN EXCLUDED.\"姓名\" ELSE winrecord.\"姓名\" END"
        " WHERE winrecord.\"日期\" IS DISTINCT FROM EXCLUDED.\"日期\""
        " OR (winrecord.\"领取\" = '否' AND EXCLUDED.\"领取\" <> '否')";
    const auto save = [&](bool trustDelivered) {
        Arrays fresh, known;
        for (const RunRecord &r : records)
            (trustDelivered && !r.delivered ? fresh : known).add(r.row, r.day, m_station);
        fresh.close();
        known.close();
        const auto insert = [&](const QByteArray &sql, const Arrays &a) {
            return Query(*this, sql.constData())
                       .bind(a.numbers)
                       .bind(a.classes)
                       .bind(a.names)
                       .bind(a.claimed)
                       .bind(a.claimants)
                       .bind(a.days)
                       .bind(a.stations)
                       .bind(a.runs)
                       .bind(a.runRows)
                       .bind(a.wonAt)
                       .exec() != nullptr;
        };
        return run([&] {
            if (!Query(*this, "BEGIN").exec())
                return false;
            Result seen = Query(*this, "SELECT 1 FROM winrecord_runs WHERE run_id = $1 FOR UPDATE").bind(runId).exec();
            if (!seen)
                return false;
            if (PQntuples(seen.get()) > 0)
                return Query(*this, "COMMIT").exec() != nullptr;
            return (fresh.count == 0 || insert(QByteArray(kInsertRows), fresh)) &&
                   (known.count == 0 || insert(upsert, known)) &&
                   Query(*this, "INSERT INTO winrecord_runs (run_id, station) VALUES ($1, $2)")
                       .bind(runId)
                       .bind(m_station)
                       .exec() &&
                   Query(*this, "COMMIT").exec();
        });
    };
    bool ok = save(true);
    if (!ok && !m_lost && m_sqlState == "23505") // unique_violation: a row was there after all
        ok = save(false);
    if (ok)
        return SaveResult::Saved;
    return m_lost ? SaveResult::Unreachable : SaveResult::CannotOpen;
}

bool SharedWinnersBackend::deliver(const QList<WinnerRow> &rows, const QString &station)
{
    if (rows.isEmpty())
        return true;
    Arrays arrays;
    for (const WinnerRow &row : rows)
        arrays.add(row, row.wonAt.isValid() ? row.wonAt.date().startOfDay() : QDateTime(), station);
    arrays.close();
    const QByteArray insert = QByteArray(kInsertRows) + " ON CONFLICT (run_id, run_row) DO NOTHING";
    return run([&] {
        return Query(*this, insert.constData())
                   .bind(arrays.numbers)
                   .bind(arrays.classes)
                   .bind(arrays.names)
                   .bind(arrays.claimed)
                   .bind(arrays.claimants)
                   .bind(arrays.days)
                   .bind(arrays.stations)
                   .bind(arrays.runs)
                   .bind(arrays.runRows)
                   .bind(arrays.wonAt)
                   .exec() != nullptr;
    });
}

namespace {

const char kRowColumns[] = "\"手机\", \"奖类\", \"奖名\", \"领取\", \"姓名\", station, run_id, run_row, "
                           "to_char(won_at, 'YYYY-MM-DD HH24:MI:SS.MS')";

} // namespace

DeskAnswer SharedWinnersBackend::lookUp(const QString &number, const QDate &today)
{
    DeskAnswer answer;
    const QByteArray sql = QByteArray("SELECT ") + kRowColumns +
                           " FROM winrecord w WHERE lower(w.\"手机\") = lower($1) AND (w.won_at >= $2 OR NOT EXISTS"
                           " (SELECT 1 FROM winrecord_runs r WHERE r.run_id = w.run_id))"
                           " ORDER BY w.won_at NULLS FIRST, w.id LIMIT 1";
    const bool ok = run([&] {
        Result r = Query(*this, sql.constData()).bind(number).bind(momentText(today.startOfDay())).exec();
        if (!r)
            return false;
        if (PQntuples(r.get()) > 0)
            answer = {DeskAnswer::Found, rowOf(r.get(), 0)};
        return true;
    });
    if (!ok)
        answer.kind = DeskAnswer::Unreachable;
    return answer;
}

DeskAnswer SharedWinnersBackend::currentState(const WinnerRow &row)
{
    DeskAnswer answer{DeskAnswer::NotFound, row};
    const QByteArray sql = QByteArray("SELECT ") + kRowColumns + " FROM winrecord WHERE run_id = $1 AND run_row = $2";
    const bool ok = run([&] {
        Result r = Query(*this, sql.constData()).bind(row.runId).bind(QByteArray::number(row.runRow)).exec();
        if (!r)
            return false;
        if (PQntuples(r.get()) > 0)
            answer = {DeskAnswer::Found, rowOf(r.get(), 0)};
        return true;
    });
    if (!ok)
        answer.kind = DeskAnswer::Unreachable;
    return answer;
}

DeskAnswer SharedWinnersBackend::claim(const WinnerRow &row, const QString &claimant)
{
    DeskAnswer answer{DeskAnswer::NotFound, row};
    const bool ok = run([&] {
        // One conditional update: of two desks at the same moment, the second waits for the first and
        // then finds the row claimed.
        Result updated = Query(*this, "UPDATE winrecord SET \"领取\" = '是', \"姓名\" = $3"
                                      " WHERE run_id = $1 AND run_row = $2 AND \"领取\" = '否' RETURNING 1")
                             .bind(row.runId)
                             .bind(QByteArray::number(row.runRow))
                             .bind(claimant)
                             .exec();
        if (!updated)
            return false;
        if (PQntuples(updated.get()) == 1) {
            answer.kind = DeskAnswer::Claimed;
            answer.row.claimed = QStringLiteral("是");
            answer.row.claimant = claimant;
            return true;
        }
        const QByteArray sql =
            QByteArray("SELECT ") + kRowColumns + " FROM winrecord WHERE run_id = $1 AND run_row = $2";
        Result now = Query(*this, sql.constData()).bind(row.runId).bind(QByteArray::number(row.runRow)).exec();
        if (!now)
            return false;
        if (PQntuples(now.get()) > 0)
            answer = {DeskAnswer::AlreadyClaimed, rowOf(now.get(), 0)};
        return true;
    });
    if (!ok)
        answer.kind = DeskAnswer::Unreachable;
    return answer;
}

bool SharedWinnersBackend::setForfeited(const WinnerRow &row, bool forfeited)
{
    return run([&] {
        Result updated = Query(*this, "UPDATE winrecord SET \"领取\" = $3, \"姓名\" = $4"
                                      " WHERE run_id = $1 AND run_row = $2 AND \"领取\" IN ('否', $5)")
                             .bind(row.runId)
                             .bind(QByteArray::number(row.runRow))
                             .bind(forfeited ? WinnersList::forfeitedMark() : QStringLiteral("否"))
                             .bind(forfeited ? WinnersList::forfeitedClaimant() : QString(""))
                             .bind(WinnersList::forfeitedMark())
                             .exec();
        return static_cast<bool>(updated);
    });
}

namespace {

// Reads the shared table through a cursor on a connection of its own, in one snapshot: the count and
// the rows agree, and the desk's connection stays free meanwhile. Used on the database's worker.
class SharedReader : public PastWinnersReader
{
public:
    SharedReader(PGconn *conn, qint64 total) : m_conn(conn), m_total(total) {}
    ~SharedReader() override
    {
        if (m_conn)
            PQfinish(m_conn);
    }
    qint64 total() const override { return m_total; }
    qint64 readSome(PastWinnersRows &rows, qint64 count) override
    {
        if (!m_reserved) {
            rows.reserve(m_total);
            m_reserved = true;
        }
        return fetch(count, [&](const auto &view, int i) {
            rows.append(view(i, 0), view(i, 1), view(i, 2), view(i, 3), view(i, 4), view(i, 5), momentOf);
        });
    }
    qint64 readTexts(std::vector<std::string> &cells, qint64 count) override
    {
        return fetch(count, [&](const auto &view, int i) {
            for (int c = 0; c < 6; ++c)
                cells.emplace_back(view(i, c));
        });
    }
    PastWinnersRows::DateReader dateReader() const override { return momentOf; }

private:
    template <typename Take> qint64 fetch(qint64 count, const Take &take)
    {
        if (!m_conn)
            return 0;
        const QByteArray sql = "FETCH FORWARD " + QByteArray::number(count) + " FROM past_winners";
        bool late = false;
        Result r = SharedWinnersBackend::execute(m_conn, sql.constData(), {}, &late);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
            qCWarning(lcShared) << "cannot read the winners:" << (late ? "no answer" : PQerrorMessage(m_conn));
            PQfinish(m_conn);
            m_conn = nullptr;
            return -1;
        }
        const int n = PQntuples(r.get());
        const auto view = [&](int i, int c) {
            return std::string_view(PQgetvalue(r.get(), i, c), static_cast<size_t>(PQgetlength(r.get(), i, c)));
        };
        for (int i = 0; i < n; ++i)
            take(view, i);
        if (n < count)
            finish();
        return n;
    }
    void finish()
    {
        if (!m_conn)
            return;
        bool late = false;
        SharedWinnersBackend::execute(m_conn, "COMMIT", {}, &late);
        PQfinish(m_conn);
        m_conn = nullptr;
    }

    PGconn *m_conn;
    qint64 m_total;
    bool m_reserved = false;
};

} // namespace

std::unique_ptr<PastWinnersReader> SharedWinnersBackend::openPastWinners()
{
    // The table is made on first use, so a first look before any save finds it empty, not missing.
    if (!connect())
        return nullptr;
    PGconn *conn = openConnection(m_uri, &m_error, &m_problem);
    if (!conn)
        return nullptr;
    const auto exec = [&](const char *sql) {
        bool late = false;
        Result r = execute(conn, sql, {}, &late);
        const ExecStatusType s = PQresultStatus(r.get());
        if (!r || (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)) {
            m_error =
                late ? QStringLiteral("timeout expired: no answer from the server within %1 s").arg(kStatementMs / 1000)
                     : errorOf(conn, m_uri);
            m_problem = late ? BackendProblem::NoAnswer : BackendProblem::Failed;
            return Result(nullptr, &PQclear);
        }
        return r;
    };
    Result count(nullptr, &PQclear);
    const bool ok = exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY") &&
                    (count = exec("SELECT count(*) FROM winrecord")) &&
                    exec("DECLARE past_winners NO SCROLL CURSOR FOR SELECT \"手机\", \"奖类\", \"奖名\", \"领取\","
                         " \"姓名\", to_char(\"日期\", 'YYYY-MM-DD HH24:MI:SS.MS') FROM winrecord ORDER BY id");
    if (!ok) {
        PQfinish(conn);
        return nullptr;
    }
    const qint64 total = QByteArray(PQgetvalue(count.get(), 0, 0)).toLongLong();
    return std::make_unique<SharedReader>(conn, total);
}

std::optional<QSet<QString>> SharedWinnersBackend::numbersWonOn(const QString &uri, const QDate &day, QString *why)
{
    PGconn *conn = openConnection(uri, why);
    if (!conn)
        return std::nullopt;
    const QByteArray start = day.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray end = day.addDays(1).startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    bool late = false;
    Result r = execute(conn,
                       "SELECT DISTINCT \"手机\" FROM winrecord WHERE ((won_at >= $1 AND won_at < $2)"
                       " OR (\"日期\" >= $1 AND \"日期\" < $2)) AND \"领取\" <> '弃'",
                       {start.constData(), end.constData()}, &late);
    std::optional<QSet<QString>> numbers;
    if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
        QSet<QString> found;
        const int rows = PQntuples(r.get());
        found.reserve(rows);
        for (int i = 0; i < rows; ++i)
            found.insert(cellText(r.get(), i, 0));
        numbers = std::move(found);
    } else if (r && QByteArray(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE)) == "42P01") {
        // A station that never connected before has no table yet: no winners.
        numbers = QSet<QString>();
    } else if (why) {
        *why = late ? QStringLiteral("timeout expired: no answer from the server within %1 s").arg(kStatementMs / 1000)
                    : errorOf(conn, uri);
    }
    PQfinish(conn);
    return numbers;
}
