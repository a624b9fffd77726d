/*
 * Gives tests PostgreSQL databases and servers that last as long as the object that made them.
 * PgTestDatabase creates a randomly named database through the server's "postgres" database, runs
 * statements on it, and drops it in its destructor. PgTestServer leaves the work to a script,
 * reads directory and URIs from what its start prints, and passes the directory back with each
 * later command. Failures are reported as warnings and show up as empty results or false.
 */
#include "PgTestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <libpq-fe.h>
#include <memory>

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// host, port and user of a URI, for URIs of other databases on the same server.
QString withDatabase(const QString &server, const QString &database)
{
    // Only host, port and user are carried over; other settings of the server's URI, its database
    // among them, are left out. Text that cannot be parsed gives null options, so the loop does
    // not run and the result has no parameters.
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(server.toUtf8().constData(), &error), &PQconninfoFree);
    PQfreemem(error);
    QStringList parts;
    for (PQconninfoOption *o = options.get(); o && o->keyword; ++o) {
        const QByteArray key(o->keyword);
        if (o->val && (key == "host" || key == "port" || key == "user"))
            parts << QString::fromLatin1(key) + QLatin1Char('=') + QString::fromUtf8(o->val);
    }
    return QStringLiteral("postgresql:///%1?%2").arg(database, parts.join(QLatin1Char('&')));
}

QList<QStringList> run(const QString &uri, const QString &sql)
{
    // Each statement has a connection of its own, so session settings and open transactions do not
    // last from one call to the next.
    PGconn *conn = PQconnectdb(uri.toUtf8().constData());
    QList<QStringList> rows;
    if (PQstatus(conn) == CONNECTION_OK) {
        Result r(PQexec(conn, sql.toUtf8().constData()), &PQclear);
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            QStringList row;
            for (int c = 0; c < PQnfields(r.get()); ++c)
                row << (PQgetisnull(r.get(), i, c) ? QString() : QString::fromUtf8(PQgetvalue(r.get(), i, c)));
            rows << row;
        }
        // A failed statement has no tuples, so the caller gets an empty list, just as for a
        // statement without rows.
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK && PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            qWarning("test statement failed: %s", PQerrorMessage(conn));
    } else {
        qWarning("test connection failed: %s", PQerrorMessage(conn));
    }
    // libpq wants this even for a connection that failed.
    PQfinish(conn);
    return rows;
}

} // namespace

QString PgTestDatabase::serverUri()
{
    return qEnvironmentVariable("PRIZEDRAW_TEST_PG_URI");
}

PgTestDatabase::PgTestDatabase(const QString &server) : m_server(server)
{
    if (server.isEmpty())
        return;
    // The name is t_ and 32 hex digits: it starts with a letter and needs no quoting in the SQL
    // below.
    m_name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString admin = withDatabase(server, QStringLiteral("postgres"));
    run(admin, QStringLiteral("CREATE DATABASE %1").arg(m_name));
    m_uri = withDatabase(server, m_name);
    // The database counts as ready only once a connection to it has answered.
    m_ready = run(m_uri, QStringLiteral("SELECT 1")).size() == 1;
}

PgTestDatabase::~PgTestDatabase()
{
    // A database cannot be dropped from a connection to itself, hence "postgres". FORCE ends
    // connections a test left open, which would otherwise block the drop.
    if (!m_name.isEmpty())
        run(withDatabase(m_server, QStringLiteral("postgres")),
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

QString PgTestDatabase::uriOn(const QString &server) const
{
    return withDatabase(server, m_name);
}

QList<QStringList> PgTestDatabase::query(const QString &sql) const
{
    return run(m_uri, sql);
}

QString PgTestDatabase::value(const QString &sql) const
{
    return valueAt(m_uri, sql);
}

QList<QStringList> PgTestDatabase::queryAt(const QString &uri, const QString &sql)
{
    return run(uri, sql);
}

QString PgTestDatabase::valueAt(const QString &uri, const QString &sql)
{
    const QList<QStringList> rows = run(uri, sql);
    // First column of the first row. No row, a failure and an SQL NULL all give a null text.
    return rows.isEmpty() || rows[0].isEmpty() ? QString() : rows[0][0];
}

PgTestServer::PgTestServer()
{
    QString out;
    if (!script({QStringLiteral("start")}, &out))
        return;
    // A line export PRIZEDRAW_TEST_PG_DIR='/tmp/a' yields the name and /tmp/a; other output is
    // passed over.
    const QRegularExpression line(QStringLiteral("export (\\w+)='([^']*)'"));
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("PRIZEDRAW_TEST_PG_DIR"))
            m_dir = m.captured(2);
        else if (m.captured(1) == QLatin1String("PRIZEDRAW_TEST_PG_URI"))
            m_uri = m.captured(2);
        else if (m.captured(1) == QLatin1String("PRIZEDRAW_TEST_PG_TCP_URI"))
            m_tcpUri = m.captured(2);
    }
}

PgTestServer::~PgTestServer()
{
    // Processes halted by freeze() could not act on a request to stop, so they are let go on
    // first.
    if (!m_dir.isEmpty())
        thaw();
    if (!m_dir.isEmpty())
        script({QStringLiteral("stop"), m_dir});
}

bool PgTestServer::pause()
{
    return script({QStringLiteral("pause"), m_dir});
}

bool PgTestServer::resume()
{
    return script({QStringLiteral("resume"), m_dir});
}

bool PgTestServer::freeze()
{
    return script({QStringLiteral("freeze"), m_dir});
}

bool PgTestServer::thaw()
{
    return script({QStringLiteral("thaw"), m_dir});
}

bool PgTestServer::script(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.start(QStringLiteral(PRIZEDRAW_PG_CLUSTER_SCRIPT), arguments);
    // Blocks the caller for up to two minutes. A script that could not be started fails here too.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("pg-test-cluster.sh %s failed: %s", qPrintable(arguments.join(' ')),
                 process.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}
