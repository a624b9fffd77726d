/*
 * Turns a draw's record into JSON and back, and produces the participant list's bytes and hash.
 * toJson() seals the finished object with a hash over its other fields; fromJson() checks the
 * fields one after another, gives up at the first it cannot accept, and reports a broken seal
 * separately from a refusal. The list functions share one chunked walk, so the bytes written out
 * and the bytes hashed are the same.
 */
#include "records/DrawRecord.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char kFormat[] = "prizedraw-draw-record";
// fromJson() refuses any other number, so raising it makes records already written unreadable
// unless the reader learns to accept both.
constexpr int kVersion = 1;
// Whole seconds without a time zone: a time read back is taken as local time and has lost its
// milliseconds.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
const char kDrawingNote[] = "The seed is written here when the draw ends. A record still marked drawing was cut off "
                            "before its end (a crash, a power cut): its winners cannot be re-checked.";

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Works on a copy, so the caller's object keeps its hash field. The field cannot cover itself, so
// it is taken out first; in toJson() it is not there yet and the removal does nothing. QJsonObject
// keeps its keys sorted and the compact form has no layout, so neither insertion order nor
// indentation changes the hash.
QString bodyHashOf(QJsonObject object)
{
    object.remove(QStringLiteral("bodySha256"));
    return hex(
        QCryptographicHash::hash(QJsonDocument(object).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256));
}

// Exactly 64 lower-case digits, the form hex() writes; "AB…" in capitals is refused, so hashes can
// be compared as plain text.
bool isSha256Hex(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

} // namespace

QString DrawRecord::kindName(Kind kind)
{
    return kind == Kind::Photo ? QStringLiteral("photo") : QStringLiteral("number");
}

QString DrawRecord::stateName(State state)
{
    switch (state) {
    case State::Complete: return QStringLiteral("complete");
    case State::Stopped: return QStringLiteral("stopped");
    case State::Drawing: break;
    }
    return QStringLiteral("drawing");
}

QByteArray DrawRecord::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("format"), QString::fromLatin1(kFormat));
    object.insert(QStringLiteral("version"), kVersion);
    object.insert(QStringLiteral("draw"), kindName(kind));
    object.insert(QStringLiteral("started"), started.toString(QString::fromLatin1(kTimeFormat)));
    QJsonArray prizeArray;
    for (const Prize &p : prizes)
        prizeArray.append(QJsonObject{{QStringLiteral("class"), p.prizeClass},
                                      {QStringLiteral("name"), p.name},
                                      {QStringLiteral("quantity"), p.quantity}});
    object.insert(QStringLiteral("prizes"), prizeArray);
    object.insert(QStringLiteral("list"), QJsonObject{{QStringLiteral("file"), listFile},
                                                      {QStringLiteral("entries"), listEntries},
                                                      {QStringLiteral("sha256"), listSha256}});
    // Left out altogether when unset; fromJson() takes the mere presence of the key as the sign
    // that all its parts must be readable.
    if (phoneSignIn.isSet())
        object.insert(QStringLiteral("phoneSignIn"),
                      QJsonObject{{QStringLiteral("seedCommitted"),
                                   phoneSignIn.seedCommitted.toString(QString::fromLatin1(kTimeFormat))},
                                  {QStringLiteral("listClosed"),
                                   phoneSignIn.listClosed.toString(QString::fromLatin1(kTimeFormat))},
                                  {QStringLiteral("key"), hex(phoneSignIn.key)},
                                  {QStringLiteral("publishedSha256"), phoneSignIn.publishedSha256}});
    // During the draw only seedSha256 is given and the seed itself stays null; the seed appears
    // once the state is complete or stopped.
    if (state == State::Drawing) {
        object.insert(QStringLiteral("seed"), QJsonValue::Null);
        object.insert(QStringLiteral("note"), QString::fromLatin1(kDrawingNote));
    } else {
        object.insert(QStringLiteral("seed"), hex(seed));
    }
    object.insert(QStringLiteral("seedSha256"), seedSha256);
    QJsonArray winnerArray;
    for (const Winner &w : winners) {
        QJsonObject winner{{QStringLiteral("n"), w.number},
                           {QStringLiteral("class"), w.prizeClass},
                           {QStringLiteral("entry"), w.entry}};
        // Written only when true; the reader takes a missing flag as false.
        if (w.forfeited)
            winner.insert(QStringLiteral("forfeited"), true);
        winnerArray.append(winner);
    }
    // An empty list is left out, and fromJson() reads the missing key as no exclusions.
    if (!excluded.isEmpty())
        object.insert(QStringLiteral("excluded"), QJsonArray::fromStringList(excluded));
    object.insert(QStringLiteral("winners"), winnerArray);
    object.insert(QStringLiteral("winnerCount"), winnerCount);
    object.insert(QStringLiteral("state"), stateName(state));
    // Must remain the last insertion: a field added after it would not be in the hash, and
    // fromJson() would report the body as changed. The escaping below does not disturb the hash,
    // because the escaped character parses back to the same text.
    object.insert(QStringLiteral("bodySha256"), bodyHashOf(object));
    // Qt's JSON reader drops a raw U+FEFF inside a string, so an entry that begins with one is written
    // escaped: the structure of JSON is ASCII, so these bytes only occur inside strings.
    return QJsonDocument(object).toJson(QJsonDocument::Indented).replace("\xEF\xBB\xBF", "\\ufeff");
}

// Both pointers may be null. `why` is set only on a refusal, and `bodyIntact` only when every
// check has passed, so a caller must not read it after an empty result. A hash that does not match
// is no refusal: the record is still returned, with *bodyIntact false.
std::optional<DrawRecord> DrawRecord::fromJson(const QByteArray &bytes, QString *why, bool *bodyIntact)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail(QStringLiteral("not JSON"));
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        return fail(QStringLiteral("not a draw record"));
    // A missing version or one written as text reads as 0 and is refused here too.
    if (object.value(QStringLiteral("version")).toInt() != kVersion)
        return fail(QStringLiteral("unknown record version"));

    DrawRecord record;
    const QString draw = object.value(QStringLiteral("draw")).toString();
    if (draw == QLatin1String("number"))
        record.kind = Kind::Number;
    else if (draw == QLatin1String("photo"))
        record.kind = Kind::Photo;
    else
        return fail(QStringLiteral("unknown draw kind"));
    // A time that cannot be parsed does not refuse the record; it leaves `started` invalid.
    record.started =
        QDateTime::fromString(object.value(QStringLiteral("started")).toString(), QString::fromLatin1(kTimeFormat));
    for (const QJsonValue &v : object.value(QStringLiteral("prizes")).toArray()) {
        const QJsonObject p = v.toObject();
        record.prizes.append({p.value(QStringLiteral("class")).toString(), p.value(QStringLiteral("name")).toString(),
                              p.value(QStringLiteral("quantity")).toString()});
    }
    const QJsonObject list = object.value(QStringLiteral("list")).toObject();
    record.listFile = list.value(QStringLiteral("file")).toString();
    // The default -1 stands for a missing or non-whole number, which the check below refuses; a
    // list of 0 entries passes.
    record.listEntries = list.value(QStringLiteral("entries")).toInteger(-1);
    record.listSha256 = list.value(QStringLiteral("sha256")).toString();
    if (!isSha256Hex(record.listSha256) || record.listEntries < 0)
        return fail(QStringLiteral("no participant list hash"));
    // The list lies beside the record: a name that reaches elsewhere is not one this program writes.
    if (record.listFile.contains(QLatin1Char('/')) || record.listFile.contains(QLatin1Char('\\')) ||
        record.listFile == QLatin1String(".") || record.listFile == QLatin1String(".."))
        return fail(QStringLiteral("the participant list is not named as a file beside the record"));

    if (object.contains(QStringLiteral("phoneSignIn"))) {
        const QJsonObject phone = object.value(QStringLiteral("phoneSignIn")).toObject();
        const QString format = QString::fromLatin1(kTimeFormat);
        record.phoneSignIn.seedCommitted =
            QDateTime::fromString(phone.value(QStringLiteral("seedCommitted")).toString(), format);
        record.phoneSignIn.listClosed =
            QDateTime::fromString(phone.value(QStringLiteral("listClosed")).toString(), format);
        const QString keyHex = phone.value(QStringLiteral("key")).toString();
        record.phoneSignIn.key = QByteArray::fromHex(keyHex.toLatin1());
        record.phoneSignIn.publishedSha256 = phone.value(QStringLiteral("publishedSha256")).toString();
        // fromHex() skips characters that are not hex digits, so the result is turned back into
        // text and compared: "zz0a" decodes to the one byte 0a, gives "0a" again and is refused.
        // Capitals and an odd number of digits fail the same way.
        if (record.phoneSignIn.key.isEmpty() || hex(record.phoneSignIn.key) != keyHex ||
            !isSha256Hex(record.phoneSignIn.publishedSha256))
            return fail(QStringLiteral("the phone sign-in's key or published list hash is unreadable"));
    }

    const QString state = object.value(QStringLiteral("state")).toString();
    if (state == QLatin1String("complete"))
        record.state = State::Complete;
    else if (state == QLatin1String("stopped"))
        record.state = State::Stopped;
    else if (state == QLatin1String("drawing"))
        record.state = State::Drawing;
    else
        return fail(QStringLiteral("unknown state"));
    const QJsonValue seedValue = object.value(QStringLiteral("seed"));
    // Only a record still marked drawing may have a null or missing seed. If it does carry one,
    // that seed must pass the same checks as in a finished record.
    if (!(record.state == State::Drawing && (seedValue.isNull() || seedValue.isUndefined()))) {
        const QString seedHex = seedValue.toString();
        record.seed = QByteArray::fromHex(seedHex.toLatin1());
        // The same round trip as for the phone sign-in's key; a seed that is absent or not a
        // string gives empty text and ends here.
        if (record.seed.isEmpty() || hex(record.seed) != seedHex)
            return fail(QStringLiteral("no seed"));
        if (record.seed.size() != seedBytes())
            return fail(QStringLiteral("the seed is %1 bytes, not %2").arg(record.seed.size()).arg(seedBytes()));
    }
    record.seedSha256 = object.value(QStringLiteral("seedSha256")).toString();
    if (!isSha256Hex(record.seedSha256))
        return fail(QStringLiteral("no seed commitment"));

    const QJsonValue winnerValue = object.value(QStringLiteral("winners"));
    // The key must be there even when nobody has won: an empty array passes, a missing one does
    // not.
    if (!winnerValue.isArray())
        return fail(QStringLiteral("no winners list"));
    for (const QJsonValue &v : winnerValue.toArray()) {
        const QJsonObject w = v.toObject();
        const QJsonValue entry = w.value(QStringLiteral("entry"));
        // Only the entry is compulsory. A missing number becomes 0 and a missing class an empty
        // text.
        if (!entry.isString())
            return fail(QStringLiteral("a winner without an entry"));
        record.winners.append({w.value(QStringLiteral("n")).toInt(0), w.value(QStringLiteral("class")).toString(),
                               entry.toString(), w.value(QStringLiteral("forfeited")).toBool(false)});
    }
    const QJsonValue excludedValue = object.value(QStringLiteral("excluded"));
    // Missing is allowed, as toJson() omits an empty list, but a value of another type, null
    // included, is refused.
    if (!excludedValue.isUndefined()) {
        if (!excludedValue.isArray())
            return fail(QStringLiteral("the excluded entries are not a list"));
        for (const QJsonValue &v : excludedValue.toArray()) {
            if (!v.isString())
                return fail(QStringLiteral("an excluded entry that is not a text"));
            record.excluded.append(v.toString());
        }
    }
    const QJsonValue count = object.value(QStringLiteral("winnerCount"));
    // toInt(-1) also answers -1 for a fraction such as 2.5 or a number too large for an int, so
    // those are refused along with negative ones.
    if (!count.isDouble() || count.toInt(-1) < 0)
        return fail(QStringLiteral("no winner count"));
    record.winnerCount = count.toInt();
    // Hashes the parsed object rather than the bytes of the file, so a record that was only
    // re-indented still counts as intact, while a changed, added or removed field does not. A
    // missing bodySha256 reads as empty text and gives false.
    if (bodyIntact)
        *bodyIntact = object.value(QStringLiteral("bodySha256")).toString() == bodyHashOf(object);
    return record;
}

// Feeds the list through a buffer: a million small additions to the hash would cost more than the hash.
bool DrawRecord::forEachListChunk(qsizetype count, const std::function<QString(qsizetype)> &entryAt,
                                  const std::function<bool(const QByteArray &)> &take)
{
    // Entries are numbered from 1 to count, and each becomes its UTF-8 text plus CRLF: "A" and "B"
    // give the 6 bytes A\r\nB\r\n. These bytes define the list's hash, so a change of encoding or
    // line end would make the hashes in existing records stop matching.
    QByteArray buffer;
    constexpr qsizetype kChunk = 1 << 16;
    // The size is tested after a whole line has been added, so a chunk may run past 65536 bytes;
    // the extra 256 leave room for that last line. A longer line just makes the buffer grow.
    buffer.reserve(kChunk + 256);
    for (qsizetype i = 1; i <= count; ++i) {
        buffer += entryAt(i).toUtf8();
        buffer += "\r\n";
        if (buffer.size() >= kChunk) {
            // `take` can end the walk early by answering false, which is passed on to the caller.
            if (!take(buffer))
                return false;
            buffer.clear();
        }
    }
    // Hands over the remainder that did not fill a chunk. An empty list never calls `take` and
    // still succeeds.
    return buffer.isEmpty() || take(buffer);
}

// Holds the whole list in memory at once; for the hash alone, listSha256Of() needs only a chunk at
// a time.
QByteArray DrawRecord::listBytes(qsizetype count, const std::function<QString(qsizetype)> &entryAt)
{
    QByteArray bytes;
    forEachListChunk(count, entryAt, [&bytes](const QByteArray &chunk) {
        bytes += chunk;
        return true;
    });
    return bytes;
}

QString DrawRecord::listSha256Of(qsizetype count, const std::function<QString(qsizetype)> &entryAt)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Where the chunks divide does not matter: SHA-256 fed in pieces equals the hash of
    // listBytes() in one go, so the chunk size can change without touching old records. With count
    // 0 the result is the hash of no bytes.
    forEachListChunk(count, entryAt, [&hash](const QByteArray &chunk) {
        hash.addData(chunk);
        return true;
    });
    return hex(hash.result());
}
