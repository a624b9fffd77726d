/*
 * Builds winner tables of a requested size, in a SQLite file or a PostgreSQL database, and reuses
 * what is already there. A local directory is recognised by a marker file created as the last
 * step, a shared table by its row count. The shared path first gets its database from databaseUri,
 * then connects the backend, and only then counts and fills. Both fills compute each row from its
 * row number inside a single SQL statement, so the same size gives the same rows.
 */
#include "BenchDatabases.h"

#include "components/TableStore.h"
#include "records/SharedWinnersBackend.h"
#include "records/WinnersDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace {

QString benchDir()
{
    const QString dir = qEnvironmentVariable("PRIZEDRAW_BENCH_DIR", QStringLiteral("/tmp/prizedraw-bench"));
    QDir().mkpath(dir);
    return dir;
}

// Runs one statement and frees its result on every path. A failure is logged and returned as
// false; a null result also counts as one, since libpq reports it as a fatal error.
bool exec(PGconn *conn, const QString &sql)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn, sql.toUtf8().constData()), &PQclear);
    const ExecStatusType s = PQresultStatus(r.get());
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        qWarning("bench statement failed: %s", PQerrorMessage(conn));
        return false;
    }
    return true;
}

} // namespace

namespace BenchDatabases {

QString localRunDirectory(qint64 records)
{
    const QString dir = QDir(benchDir()).filePath(QStringLiteral("local-%1").arg(records));
    const QString done = QDir(dir).filePath(QStringLiteral("made"));
    // Only the marker's existence is tested, so a change to the fill below takes effect once the
    // old directory has been deleted.
    if (QFile::exists(done))
        return dir;
    // A directory without the marker may hold a half-made table from an interrupted run, so the
    // build starts from an empty one.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TableStore store(dir);
    store.createTable(WinnersDatabase::tableName(), WinnersDatabase::fields());
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(QDir(dir).filePath(WinnersDatabase::fileName())).constData(), &db);
    // Numbers spread over the range as random ones would be, half of them claimed, 500 wins a day.
    const QString sql =
        QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < %1 - 1) "
                       "INSERT INTO \"Winrecord\" SELECT 13000000000 + (x * 2654435761) %% %1, '转盘奖', "
                       "'豪华电饭煲' || (x %% 7), CASE WHEN x %% 2 = 0 THEN '是' ELSE '否' END, "
                       "CASE WHEN x %% 2 = 0 THEN '张三' ELSE '' END, "
                       "strftime('%%Y-%%m-%%d 00:00:00.000', '2010-01-01', '+' || (x / 500) || ' days') FROM g")
            .arg(records)
            .replace(QLatin1String("%%"), QLatin1String("%"));
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qWarning("cannot fill the bench table: %s", error);
    // SQLite allocates the message, so it is released here; freeing null after a success does
    // nothing.
    sqlite3_free(error);
    sqlite3_close(db);
    QFile(done).open(QIODevice::WriteOnly);
    return dir;
}

// The name goes unquoted into CREATE DATABASE but as a literal into the lookup. It has to be a
// plain lower-case identifier, because PostgreSQL folds unquoted names to lower case.
QString databaseUri(const QString &name)
{
    const QString server = qEnvironmentVariable("PRIZEDRAW_BENCH_PG_URI");
    if (server.isEmpty())
        return {};
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(server.toUtf8().constData(), &error), &PQconninfoFree);
    PQfreemem(error);
    QStringList parts;
    // The array ends at an entry with a null keyword, and unset options have a null val. Only
    // host, port and user are carried over: "host=h port=5433 dbname=x" leaves host=h&port=5433,
    // and the database name comes from the caller.
    for (PQconninfoOption *o = options.get(); o && o->keyword; ++o) {
        const QByteArray key(o->keyword);
        if (o->val && (key == "host" || key == "port" || key == "user"))
            parts << QString::fromLatin1(key) + QLatin1Char('=') + QString::fromUtf8(o->val);
    }
    const auto uriOf = [&](const QString &db) {
        return QStringLiteral("postgresql:///%1?%2").arg(db, parts.join(QLatin1Char('&')));
    };
    // The wanted database may not exist yet, so the lookup and the creation go through the
    // "postgres" database.
    PGconn *admin = PQconnectdb(uriOf(QStringLiteral("postgres")).toUtf8().constData());
    std::unique_ptr<PGresult, decltype(&PQclear)> found(
        PQexec(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name).toUtf8().constData()),
        &PQclear);
    // PostgreSQL has no IF NOT EXISTS for CREATE DATABASE, hence the lookup first.
    if (PQntuples(found.get()) == 0)
        exec(admin, QStringLiteral("CREATE DATABASE %1").arg(name));
    PQfinish(admin);
    return uriOf(name);
}

QString sharedUri(qint64 records)
{
    const QString uri = databaseUri(QStringLiteral("bench_%1").arg(records));
    if (uri.isEmpty())
        return uri;
    // Nothing here creates winrecord; the count below relies on it being there once the backend
    // has connected.
    SharedWinnersBackend backend(uri, QStringLiteral("bench"));
    backend.connect();
    PGconn *conn = PQconnectdb(uri.toUtf8().constData());
    std::unique_ptr<PGresult, decltype(&PQclear)> count(PQexec(conn, "SELECT count(*) FROM winrecord"), &PQclear);
    // Any other count, too high or too low, empties the table and refills it whole.
    if (QByteArray(PQgetvalue(count.get(), 0, 0)).toLongLong() != records) {
        exec(conn, QStringLiteral("TRUNCATE winrecord"));
        // With 1000 records, row x = 3 gets 3 * 2654435761 % 1000 = 283, so the number
        // 13000000283, prize 3, unclaimed, no name, on the first day. Each doubled percent sign
        // becomes SQL's modulo after arg() has filled in the count.
        exec(conn,
             QStringLiteral("INSERT INTO winrecord (\"手机\", \"奖类\", \"奖名\", \"领取\", \"姓名\", \"日期\", "
                            "station, run_id, run_row, won_at) SELECT (13000000000 + (x * 2654435761) %% %1)::text, "
                            "'转盘奖', '豪华电饭煲' || (x %% 7), CASE WHEN x %% 2 = 0 THEN '是' ELSE '否' END, "
                            "CASE WHEN x %% 2 = 0 THEN '张三' ELSE '' END, "
                            "timestamp '2010-01-01' + (x / 500) * interval '1 day', 'bench', 'bench', x, "
                            "timestamp '2010-01-01' + (x / 500) * interval '1 day' "
                            "FROM generate_series(0, %1 - 1) x")
                 .arg(records)
                 .replace(QLatin1String("%%"), QLatin1String("%")));
        // Sent on its own because VACUUM cannot run inside a transaction block; it refreshes the
        // planner's statistics after the bulk load.
        exec(conn, QStringLiteral("VACUUM ANALYZE winrecord"));
    }
    PQfinish(conn);
    return uri;
}

} // namespace BenchDatabases
