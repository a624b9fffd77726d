#pragma once
#include <QList>
#include <QString>
#include <QStringList>

struct pg_conn;

// A database of its own for one test on the PostgreSQL server that the test command started
// (PRIZEDRAW_TEST_PG_URI), dropped again at the end, so tests that run side by side never see each
// other's rows.
class PgTestDatabase
{
public:
    // The server's URI, or empty when the tests run without one (a developer's manual run).
    static QString serverUri();

    // Makes the database on the server of serverUri (or of the given URI).
    explicit PgTestDatabase(const QString &server = serverUri());
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    bool isReady() const { return m_ready; }
    // The URI of this database.
    QString uri() const { return m_uri; }
    // This database through another URI of the same server (its loopback port, say).
    QString uriOn(const QString &server) const;
    // Rows of a statement's result as texts (NULL as a null QString); the statement must work.
    QList<QStringList> query(const QString &sql) const;
    QString value(const QString &sql) const;
    // The same on any URI.
    static QList<QStringList> queryAt(const QString &uri, const QString &sql);
    static QString valueAt(const QString &uri, const QString &sql);

private:
    QString m_server;
    QString m_name;
    QString m_uri;
    bool m_ready = false;
};

// A PostgreSQL server of its own, made by the test cluster script: for the tests that stop and start it.
class PgTestServer
{
public:
    PgTestServer();
    ~PgTestServer();
    bool isReady() const { return !m_uri.isEmpty(); }
    QString uri() const { return m_uri; }
    // This database through another URI of the same server (its loopback port, say).
    QString uriOn(const QString &server) const;
    // Its loopback port, with TLS.
    QString tcpUri() const { return m_tcpUri; }
    bool pause();
    bool resume();
    // Its processes stopped where they stand (SIGSTOP) and let go on (SIGCONT).
    bool freeze();
    bool thaw();

private:
    bool script(const QStringList &arguments, QString *output = nullptr);
    QString m_dir;
    QString m_uri;
    QString m_tcpUri;
};
