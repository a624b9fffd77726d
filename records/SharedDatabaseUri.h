#pragma once
#include <QString>

// The connection URI of a shared winners database on a PostgreSQL server:
// postgresql://user[:password]@host[:port]/dbname[?param=value&...] (also "postgres://"; a Unix socket folder
// as ?host=/run/postgresql or as an escaped host). libpq reads the URI itself; this class only decides
// whether a text is one, and keeps the password out of everything that is stored, shown or logged.
class SharedDatabaseUri
{
public:
    // Whether the text asks for a PostgreSQL server (any other text means the local file).
    static bool isPostgres(const QString &text);
    // The URI with the password of its user part and any password or sslpassword parameter removed.
    static QString withoutPassword(const QString &uri);
    // Whether the URI carries a password.
    static bool hasPassword(const QString &uri);
    // "user@host:port/dbname" for messages: never a password, never other parameters.
    static QString describe(const QString &uri);
    // A message with every occurrence of the URI's password blanked out.
    static QString scrub(const QString &message, const QString &uri);
};
