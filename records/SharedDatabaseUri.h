#pragma once
#include <QString>

// The connection URI of a shared winners database on a PostgreSQL server:
// postgresql://user[:password]@host[:port]/dbname[?param=value&...] (also "postgres://"; a Unix socket folder
// as ?host=/run/postgresql or as an escaped host). What is a password, where a host ends and what a
// percent-encoded key means are libpq's answers (PQconninfoParse, through the back end); this class keeps
// the password out of everything that is stored, shown or logged, and says whether the URI lets libpq
// authenticate the server before it sends a password.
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
    // Why libpq cannot read the URI (no secret in it); empty when it can.
    static QString parseError(const QString &uri);
    // libpq reads a host with an '@' in it: a password's unescaped '@' (to be written %40).
    static bool hasUnescapedAt(const QString &uri);
    // Whether a password would go only to a server libpq has authenticated: sslmode verify-full or
    // verify-ca, channel_binding=require, or Unix sockets of this machine only.
    static bool authenticatesServer(const QString &uri);

private:
    static QString withoutPasswordByText(const QString &uri);
};
