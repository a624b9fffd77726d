/*
 * Cuts PostgreSQL connection URIs into parts by plain text search, to drop the password, name the
 * server and mask the password in messages. withoutPassword() is the base: hasPassword() compares
 * its result with the input, and describe() hands its result to libpq for parsing. scrub() works
 * the other way round and collects the passwords from split() to blank them out of a message. No
 * connection is opened here.
 */
#include "records/SharedDatabaseUri.h"

#include <QStringList>
#include <QUrl>
#include <libpq-fe.h>
#include <memory>

namespace {

struct Parts
{
    QString scheme;   // "postgresql://"
    QString userInfo; // before the last '@' of the authority, without it
    QString hostPart; // the rest of the authority
    QString path;     // from '/' up to '?'
    QString query;    // after '?'
    bool hasUserInfo = false;
};

// Expects a text with "://" in it, which the callers check with isPostgres(). The query is cut off
// first, so a '/' or '@' in it cannot shift the other parts. The last '@' then ends the user part:
// after the scheme, "u:a@b@db/wins" gives "u:a@b", "db" and "/wins".
Parts split(const QString &uri)
{
    Parts p;
    const qsizetype schemeEnd = uri.indexOf(QLatin1String("://"));
    p.scheme = uri.left(schemeEnd + 3);
    QString rest = uri.mid(schemeEnd + 3);
    const qsizetype q = rest.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        p.query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash >= 0 ? rest.left(slash) : rest;
    p.path = slash >= 0 ? rest.mid(slash) : QString();
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    p.hasUserInfo = at >= 0;
    p.userInfo = at >= 0 ? authority.left(at) : QString();
    p.hostPart = at >= 0 ? authority.mid(at + 1) : authority;
    return p;
}

// The connection's password and the passphrase of a client key.
bool isPasswordParameter(const QString &pair)
{
    const QString key = pair.section(QLatin1Char('='), 0, 0).trimmed();
    return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0;
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

bool SharedDatabaseUri::isPostgres(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString SharedDatabaseUri::withoutPassword(const QString &uri)
{
    const QString t = uri.trimmed();
    if (!isPostgres(t))
        return t;
    Parts p = split(t);
    QString out = p.scheme;
    if (p.hasUserInfo) {
        const QString user = p.userInfo.section(QLatin1Char(':'), 0, 0);
        if (!user.isEmpty())
            out += user + QLatin1Char('@');
    }
    out += p.hostPart + p.path;
    if (!p.query.isEmpty()) {
        QStringList kept;
        for (const QString &pair : p.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            if (!isPasswordParameter(pair))
                kept << pair;
        }
        if (!kept.isEmpty())
            out += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    }
    return out;
}

bool SharedDatabaseUri::hasPassword(const QString &uri)
{
    // Both sides are trimmed, so blanks around the URI do not count as a password.
    return withoutPassword(uri) != uri.trimmed();
}

QString SharedDatabaseUri::describe(const QString &uri)
{
    const QByteArray utf8 = withoutPassword(uri).toUtf8();
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(utf8.constData(), &error),
                                                                         &PQconninfoFree);
    // libpq allocates the error text, so it is freed here; PQfreemem() accepts null when there was
    // no error.
    PQfreemem(error);
    QString user, host, port, dbname;
    for (PQconninfoOption *o = options.get(); o && o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString value = QString::fromUtf8(o->val);
        const QByteArray key(o->keyword);
        if (key == "user")
            user = value;
        else if (key == "host")
            host = value;
        else if (key == "port")
            port = value;
        else if (key == "dbname")
            dbname = value;
    }
    if (!options)
        return QStringLiteral("PostgreSQL");
    QString text = user.isEmpty() ? QString() : user + QLatin1Char('@');
    text += host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty())
        text += QLatin1Char(':') + port;
    text += QLatin1Char('/') + (dbname.isEmpty() ? user : dbname);
    return text;
}

QString SharedDatabaseUri::scrub(const QString &message, const QString &uri)
{
    const QString t = uri.trimmed();
    if (!isPostgres(t))
        return message;
    QStringList secrets;
    const Parts p = split(t);
    // Takes everything after the first ':', so a password with further colons is kept whole.
    if (p.userInfo.contains(QLatin1Char(':')))
        secrets << p.userInfo.section(QLatin1Char(':'), 1);
    for (const QString &pair : p.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        if (isPasswordParameter(pair))
            secrets << pair.section(QLatin1Char('='), 1);
    }
    QString out = message;
    for (const QString &secret : secrets) {
        // An empty search string would match at every position and fill the message with
        // asterisks.
        if (secret.isEmpty())
            continue;
        // Both spellings are masked, since a message may quote "a%40b" from the URI or the decoded
        // "a@b".
        out.replace(secret, QStringLiteral("***"));
        out.replace(decoded(secret), QStringLiteral("***"));
    }
    return out;
}
