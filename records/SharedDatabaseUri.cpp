/*
 * Inspects PostgreSQL connection URIs and produces forms of them, and of error messages about
 * them, with the secrets taken out. The functions first let libpq's own parser, reached through
 * SharedWinnersBackend::parseConninfo, read the URI, so the answer follows what libpq would really
 * use. Where the parser refuses the text, the URI is cut up by hand with split(), which needs no
 * valid syntax. scrub() uses both readings, because an unescaped character can make them disagree
 * about where the password ends. No state is kept between calls.
 */
#include "records/SharedDatabaseUri.h"

#include "records/SharedWinnersBackend.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <memory>

namespace {

// The pieces hold the text as typed, still percent-encoded, so they can be put together again
// without changing its spelling.
struct Parts
{
    QString scheme;   // "postgresql://"
    QString userInfo; // before the last '@' of the authority, without it
    QString hostPart; // the rest of the authority
    QString path;     // from '/' up to '?'
    QString query;    // after '?'
    bool hasUserInfo = false;
};

Parts split(const QString &uri)
{
    Parts p;
    const qsizetype schemeEnd = uri.indexOf(QLatin1String("://"));
    p.scheme = uri.left(schemeEnd + 3);
    QString rest = uri.mid(schemeEnd + 3);
    // The query is cut off first and the path second, so an '@' or '/' further right cannot be
    // taken for a part of the authority.
    const qsizetype q = rest.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        p.query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash >= 0 ? rest.left(slash) : rest;
    p.path = slash >= 0 ? rest.mid(slash) : QString();
    // The last '@' counts, so an unescaped one in a password stays on the secret side: "u:a@b@h"
    // gives the user info "u:a@b" and the host "h".
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    p.hasUserInfo = at >= 0;
    p.userInfo = at >= 0 ? authority.left(at) : QString();
    p.hostPart = at >= 0 ? authority.mid(at + 1) : authority;
    return p;
}

// The connection's password and the passphrase of a client key.
bool isPasswordParameter(const QString &pair)
{
    // Works on typed text, where upper and lower case may be mixed; isSecret() compares exactly,
    // since it gets the keywords from the parser.
    const QString key = pair.section(QLatin1Char('='), 0, 0).trimmed();
    return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0;
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

namespace {

using Options = QList<SharedWinnersBackend::Option>;

bool isSecret(const QByteArray &key)
{
    return key == "password" || key == "sslpassword";
}

QString valueOf(const Options &options, const char *key)
{
    // An absent keyword and one with an empty value give the same result, and callers treat both
    // as not set.
    for (const auto &o : options) {
        if (o.keyword == key)
            return o.value;
    }
    return QString();
}

// A host as libpq read it, for showing: an unescaped '@' of a password makes libpq take the rest of the
// password for the host, which is never shown.
QString shownHost(const QString &host)
{
    // The last '@' itself is kept: "b@db" becomes "***@db", and a host without '@' passes
    // unchanged.
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? host : QStringLiteral("***") + host.mid(at);
}

QString encoded(const QString &text, const QByteArray &keep = "/:,")
{
    // Query values keep '/', ':' and ',' readable by default. User and database name are encoded
    // with an empty keep list, as these characters would act as separators there.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

bool plainHost(const QString &host)
{
    // Tells whether a host can stand between "//" and "/". Socket paths and hosts with an '@'
    // cannot; a colon is allowed because uriOf() puts such hosts in brackets.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.contains(QLatin1Char('@')))
        return false;
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_') ||
              c == QLatin1Char(':')))
            return false;
    }
    return true;
}

// The URI libpq reads from the options, without their secrets: user, hosts and ports, database, then the
// other keywords in libpq's order.
QString uriOf(const Options &options, const QString &scheme)
{
    const QString user = valueOf(options, "user");
    const QStringList hosts = valueOf(options, "host").split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QStringList ports = valueOf(options, "port").split(QLatin1Char(','), Qt::KeepEmptyParts);
    // All hosts go into the authority or none does. With "a,/tmp" the second is a path, so the
    // whole list is written as host= in the query and its order is kept.
    bool inAuthority = !valueOf(options, "host").isEmpty();
    for (const QString &h : hosts)
        inAuthority = inAuthority && plainHost(h);
    QString text = scheme;
    if (!user.isEmpty())
        text += encoded(user, "") + QLatin1Char('@');
    QStringList query;
    if (inAuthority) {
        QStringList parts;
        for (qsizetype i = 0; i < hosts.size(); ++i) {
            QString h = hosts[i].contains(QLatin1Char(':')) ? QLatin1Char('[') + hosts[i] + QLatin1Char(']') : hosts[i];
            // As many ports as hosts are paired by position, and a single port serves every host:
            // hosts "a,b" with port "5432" give "a:5432,b:5432".
            const QString port = ports.size() == hosts.size() ? ports[i] : (ports.size() == 1 ? ports[0] : QString());
            if (!port.isEmpty())
                h += QLatin1Char(':') + port;
            parts << h;
        }
        text += parts.join(QLatin1Char(','));
    }
    text += QLatin1Char('/') + encoded(valueOf(options, "dbname"), "");
    for (const auto &o : options) {
        // Leaves out what is already written above and the secrets. Host and port are left out
        // only if the authority holds them, otherwise they would be lost.
        if (isSecret(o.keyword) || o.keyword == "user" || o.keyword == "dbname" ||
            (inAuthority && (o.keyword == "host" || o.keyword == "port")))
            continue;
        query << QString::fromLatin1(o.keyword) + QLatin1Char('=') + encoded(o.value);
    }
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return text;
}

std::optional<Options> parsed(const QString &uri, QString *error = nullptr)
{
    return SharedWinnersBackend::parseConninfo(uri.trimmed(), error);
}

} // namespace

bool SharedDatabaseUri::isPostgres(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString SharedDatabaseUri::parseError(const QString &uri)
{
    QString error;
    // Empty means either that the text is no PostgreSQL URI or that it can be read; a caller who
    // must tell them apart asks isPostgres() first. The parser's message may quote part of the
    // URI, so it is scrubbed.
    if (!isPostgres(uri) || parsed(uri, &error))
        return QString();
    return scrub(error, uri);
}

bool SharedDatabaseUri::hasUnescapedAt(const QString &uri)
{
    // An '@' left in the host as libpq read it shows that the authority was split too early. A URI
    // that cannot be read gives false.
    const std::optional<Options> options = parsed(uri);
    return options && valueOf(*options, "host").contains(QLatin1Char('@'));
}

QString SharedDatabaseUri::withoutPassword(const QString &uri)
{
    const QString t = uri.trimmed();
    if (!isPostgres(t))
        return t;
    const std::optional<Options> options = parsed(t);
    if (!options)
        return withoutPasswordByText(t); // libpq cannot read it either; its reason says why
    bool secret = false;
    for (const auto &o : *options)
        secret = secret || isSecret(o.keyword);
    // With nothing to hide the trimmed text is returned as typed, not rebuilt, so its spelling and
    // parameter order stay.
    if (!secret && !valueOf(*options, "host").contains(QLatin1Char('@')))
        return t;
    // Only the host is masked here; uriOf() drops the passwords. A masked host such as "***@db" is
    // no plain host, so it ends up in the query as host=%2A%2A%2A%40db.
    Options kept;
    for (const auto &o : *options) {
        if (o.keyword == "host")
            kept.append({o.keyword, shownHost(o.value)});
        else
            kept.append(o);
    }
    return uriOf(kept, t.left(t.indexOf(QLatin1String("://")) + 3));
}

bool SharedDatabaseUri::hasPassword(const QString &uri)
{
    const std::optional<Options> options = parsed(uri);
    // Without a parsed form, a password is assumed when taking it out by text changes the URI.
    if (!options)
        return withoutPasswordByText(uri.trimmed()) != uri.trimmed();
    for (const auto &o : *options) {
        if (isSecret(o.keyword))
            return true;
    }
    return false;
}

bool SharedDatabaseUri::authenticatesServer(const QString &uri)
{
    const std::optional<Options> options = parsed(uri);
    if (!options)
        return true; // not a URI libpq connects with: nothing is sent
    // The two verify modes check the server's certificate, and required channel binding ties the
    // login to the TLS connection. sslmode=require alone does not end the test here.
    const QString sslmode = valueOf(*options, "sslmode");
    if (sslmode == QLatin1String("verify-full") || sslmode == QLatin1String("verify-ca") ||
        valueOf(*options, "channel_binding") == QLatin1String("require"))
        return true;
    // A Unix socket of this machine carries nothing over the network.
    const QString hosts = valueOf(*options, "host");
    // Without a host the answer hangs on hostaddr, which names a network address. In a list each
    // entry must be a socket: "/tmp,db" gives false because of "db".
    if (hosts.isEmpty())
        return valueOf(*options, "hostaddr").isEmpty();
    for (const QString &h : hosts.split(QLatin1Char(','))) {
        if (!h.startsWith(QLatin1Char('/')) && !h.startsWith(QLatin1Char('@')))
            return false;
    }
    return true;
}

QString SharedDatabaseUri::describe(const QString &uri)
{
    const std::optional<Options> options = isPostgres(uri) ? parsed(uri) : std::nullopt;
    if (!options)
        return QStringLiteral("PostgreSQL");
    const QString user = valueOf(*options, "user");
    const QString dbname = valueOf(*options, "dbname");
    const QStringList hosts = valueOf(*options, "host").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList ports = valueOf(*options, "port").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList places;
    // Runs once even without a host, to show "localhost". A single port is repeated for each host,
    // so user "ann", hosts "a,b" and port "5432" give "ann@a:5432,b:5432/ann"; the missing
    // database name is replaced by the user, as libpq does.
    for (qsizetype i = 0; i < std::max<qsizetype>(hosts.size(), 1); ++i) {
        QString place = hosts.isEmpty() ? QStringLiteral("localhost") : shownHost(hosts[i]);
        const QString port = ports.size() > i ? ports[i] : (ports.size() == 1 ? ports[0] : QString());
        if (!port.isEmpty())
            place += QLatin1Char(':') + port;
        places << place;
    }
    QString text = user.isEmpty() ? QString() : user + QLatin1Char('@');
    text += places.join(QLatin1Char(','));
    text += QLatin1Char('/') + (dbname.isEmpty() ? user : dbname);
    return text;
}

QString SharedDatabaseUri::scrub(const QString &message, const QString &uri)
{
    const QString t = uri.trimmed();
    if (!isPostgres(t))
        return message;
    QStringList secrets;
    // What libpq takes for secrets...
    if (const std::optional<Options> options = parsed(t)) {
        for (const auto &o : *options) {
            if (isSecret(o.keyword))
                secrets << o.value;
            else if (o.keyword == "host" && o.value.contains(QLatin1Char('@')))
                secrets << o.value.left(o.value.lastIndexOf(QLatin1Char('@')));
        }
    }
    // ...and what a person meant for one (a password with an unescaped '@', a key libpq refused).
    const Parts p = split(t);
    // Everything after the first colon counts, so a password that itself has a colon is taken
    // whole: "u:a:b" yields "a:b".
    if (p.userInfo.contains(QLatin1Char(':')))
        secrets << p.userInfo.section(QLatin1Char(':'), 1);
    for (const QString &pair : p.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        if (isPasswordParameter(decoded(pair)))
            secrets << pair.section(QLatin1Char('='), 1);
    }
    // Longest first, so a part of one never leaves the rest of it in sight.
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString out = message;
    for (const QString &secret : secrets) {
        // A secret of one character would blank every letter like it: it tells nothing on its own.
        if (secret.size() < 2)
            continue;
        // The message may quote the secret as typed, decoded or encoded, so all three forms are
        // replaced: "p%40x" is also looked for as "p@x".
        out.replace(secret, QStringLiteral("***"));
        out.replace(decoded(secret), QStringLiteral("***"));
        out.replace(encoded(secret, ""), QStringLiteral("***"));
    }
    return out;
}

// What the text itself shows of a password, for a text libpq cannot read.
QString SharedDatabaseUri::withoutPasswordByText(const QString &t)
{
    Parts p = split(t);
    QString out = p.scheme;
    if (p.hasUserInfo) {
        // The user ends at the first colon, and the rest of the user info is dropped. With an
        // empty user the '@' goes too.
        const QString user = p.userInfo.section(QLatin1Char(':'), 0, 0);
        if (!user.isEmpty())
            out += user + QLatin1Char('@');
    }
    out += p.hostPart + p.path;
    if (!p.query.isEmpty()) {
        QStringList kept;
        for (const QString &pair : p.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            // The name is decoded only for the test, so "pass%77ord" is recognised as well, while
            // the pairs that stay are copied as typed.
            if (!isPasswordParameter(decoded(pair)))
                kept << pair;
        }
        if (!kept.isEmpty())
            out += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    }
    return out;
}
