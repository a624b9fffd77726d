#include "draws/audit/DrawVerifier.h"

#include "draws/number/NumberRules.h"
#include "draws/number/ParticipantPool.h"
#include "draws/phones/HallRules.h"
#include "draws/photo/PhotoRules.h"
#include "platform/DrawChance.h"
#include "formats/TextFile.h"
#include "records/DrawRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

// The prizes of a draw in the order its screen draws them, each with the winners it gives.
struct PrizeStep
{
    QString prizeClass;
    qint64 winners = 0;
};

qint64 totalWinners(const std::vector<PrizeStep> &steps)
{
    qint64 total = 0;
    for (const PrizeStep &s : steps)
        total += s.winners;
    return total;
}

DrawVerifier::Verdict fail(const QString &why)
{
    return {false, QStringLiteral("FAIL: ") + why};
}

QString shown(const QString &entry)
{
    return QStringLiteral("\"") + entry + QStringLiteral("\"");
}

QString listHashOf(const ParticipantPool &pool)
{
    return DrawRecord::listSha256Of(pool.size(), [&pool](qsizetype i) { return pool.entry(static_cast<int>(i)); });
}

// The list exactly as the draw wrote it: UTF-8 entries, each followed by CRLF. Nothing is stripped: an
// entry may begin with U+FEFF or hold any character but a line end.
ParticipantPool writtenList(const QByteArray &bytes)
{
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; });
    if (ascii && TextFile::textLength(bytes) == bytes.size())
        return ParticipantPool::fromBytes(bytes);
    // QString::fromUtf8 drops a leading byte-order mark; here it is the start of the first entry.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return ParticipantPool(TextFile::splitLines(utf8.decode(bytes)));
}

// The list as entries whose hash is the recorded one, or nullopt. The list the draw wrote hashes as it
// stands; otherwise it is read as the program's text files are (CRLF only; UTF-8 when valid, else GBK),
// and last with any line ends, as a file from an editor.
std::optional<ParticipantPool> readList(const QByteArray &bytes, const QString &expected)
{
    if (DrawChance::sha256Hex(bytes) == expected)
        return writtenList(bytes);
    const QByteArray text = TextFile::cutAtTerminator(bytes);
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return (c & 0x80) == 0; });
    ParticipantPool pool = ascii ? ParticipantPool::fromBytes(bytes)
                                 : ParticipantPool(TextFile::splitLines(TextFile::decodeForeign(bytes)));
    if (listHashOf(pool) == expected)
        return pool;
    pool = ParticipantPool::fromImportedBytes(bytes);
    if (listHashOf(pool) == expected)
        return pool;
    return std::nullopt;
}

// The steps of the record's mode from its prize list (the quantities as the draw began), or the reason
// the list is not one of that mode. The number draw gives the fourth to the first prize, a quantity cut to
// its whole part; the photo draw the third to the first prize, then the encouragement prize when it has a
// name.
std::optional<std::vector<PrizeStep>> prizeSteps(const DrawRecord &record, QString *why)
{
    const bool photo = record.kind == DrawRecord::Kind::Photo;
    const QStringList order = photo ? QStringList{QStringLiteral("三等奖"), QStringLiteral("二等奖"),
                                                  QStringLiteral("一等奖"), QStringLiteral("鼓励奖")}
                                    : QStringList{QStringLiteral("四等奖"), QStringLiteral("三等奖"),
                                                  QStringLiteral("二等奖"), QStringLiteral("一等奖")};
    QStringList classes;
    for (const DrawRecord::Prize &p : record.prizes)
        classes << p.prizeClass;
    if (classes != order) {
        *why =
            QStringLiteral("the prize list is not the %1 draw's: it names %2, the draw gives %3")
                .arg(DrawRecord::kindName(record.kind), classes.join(QLatin1Char(',')), order.join(QLatin1Char(',')));
        return std::nullopt;
    }
    std::vector<PrizeStep> steps;
    for (const DrawRecord::Prize &p : record.prizes) {
        qint64 winners = 0;
        if (photo) {
            if (p.prizeClass != order.last() || !p.name.isEmpty())
                winners = PhotoRules::winnersOf(p.quantity);
        } else {
            // As the screen counts: far more winners than any pool holds end at the pool's end anyway.
            winners = static_cast<qint64>(std::clamp(std::trunc(NumberRules::readNumber(p.quantity)), 0.0, 1e15));
        }
        steps.push_back({p.prizeClass, winners});
    }
    return steps;
}

// Draws the record's winners again and gives each its prize; an empty text when every one matches, else
// the reason.
QString replay(const DrawRecord &record, const ParticipantPool &pool, const std::vector<PrizeStep> &steps)
{
    const DrawChance chance(record.seed);
    size_t step = 0;
    qint64 givenInStep = 0;
    qint64 forfeits = 0;
    const auto &winners = record.winners;
    QString winnersText;
    std::vector<int> remaining; // the photo draw's guests still in the draw, by list position
    if (record.kind == DrawRecord::Kind::Photo) {
        remaining.resize(pool.size());
        for (int i = 0; i < pool.size(); ++i)
            remaining[i] = i + 1;
    }
    for (int k = 1; k <= winners.size(); ++k) {
        const DrawRecord::Winner &recorded = winners.at(k - 1);
        if (recorded.number != k)
            return QStringLiteral("winner %1 missing (the record goes on with winner %2)").arg(k).arg(recorded.number);
        QString drawn;
        if (record.kind == DrawRecord::Kind::Photo) {
            if (remaining.empty())
                return QStringLiteral("winner %1 differs: the record has %2, the list has no guest left")
                    .arg(k)
                    .arg(shown(recorded.entry));
            const int at = chance.index(static_cast<std::uint32_t>(k), 0, static_cast<int>(remaining.size())) - 1;
            drawn = pool.entry(remaining.at(at));
            remaining.erase(remaining.begin() + at);
        } else {
            const std::optional<QString> pick = pool.pickWinner(winnersText, chance, static_cast<std::uint32_t>(k));
            if (!pick)
                return QStringLiteral("winner %1 differs: the record has %2, the list has no entry left")
                    .arg(k)
                    .arg(shown(recorded.entry));
            drawn = *pick;
            winnersText += drawn + QLatin1Char('#');
        }
        if (drawn != recorded.entry)
            return QStringLiteral("winner %1 differs: the record has %2, the seed draws %3")
                .arg(k)
                .arg(shown(recorded.entry), shown(drawn));

        while (step < steps.size() && givenInStep >= steps[step].winners) {
            ++step;
            givenInStep = 0;
        }
        if (step >= steps.size())
            return QStringLiteral("winner %1 has no prize: the prize list gives %2 winner(s)")
                .arg(k)
                .arg(totalWinners(steps));
        if (recorded.prizeClass != steps[step].prizeClass)
            return QStringLiteral("winner %1's prize differs: the record has %2, the prize list gives %3")
                .arg(k)
                .arg(shown(recorded.prizeClass), shown(steps[step].prizeClass));
        // A forfeited winner stays out of the draw (drawn above) but leaves the place to the next one.
        if (recorded.forfeited)
            ++forfeits;
        else
            ++givenInStep;
    }
    // A draw that reached its end gave every prize (the photo draw as many as it had guests).
    if (record.state == DrawRecord::State::Complete) {
        qint64 expected = totalWinners(steps);
        if (record.kind == DrawRecord::Kind::Photo)
            expected = std::min<qint64>(expected, pool.size() - forfeits);
        if (winners.size() - forfeits < expected && record.winnerCount <= winners.size())
            return QStringLiteral("the record ends complete after %1 winner(s), its prize list gives %2")
                .arg(winners.size())
                .arg(expected);
    }
    if (record.winnerCount > winners.size())
        return QStringLiteral("winner %1 missing (the record counts %2 winners, lists %3)")
            .arg(winners.size() + 1)
            .arg(record.winnerCount)
            .arg(winners.size());
    return QString();
}

} // namespace

namespace {

// Where the list comes from once the record names it: its bytes and name, or the reason it cannot be had.
using ListSource = std::function<std::optional<QByteArray>(const DrawRecord &record, QString *name, QString *failure)>;

DrawVerifier::Verdict check(const QByteArray &recordBytes, const QString &recordName, const ListSource &listSource)
{
    QString why;
    bool bodyIntact = false;
    const std::optional<DrawRecord> parsed = DrawRecord::fromJson(recordBytes, &why, &bodyIntact);
    if (!parsed)
        return fail(QStringLiteral("unreadable record: %1: %2").arg(recordName, why));
    const DrawRecord &record = *parsed;

    if (record.seed.isEmpty())
        return fail(QStringLiteral("the draw did not reach its end: its seed (committed as %1) was never written, so "
                                   "its %2 winner(s) cannot be re-checked")
                        .arg(record.seedSha256)
                        .arg(record.winners.size()));
    const QString seedHash = DrawChance::sha256Hex(record.seed);
    if (seedHash != record.seedSha256)
        return fail(QStringLiteral("wrong seed commitment: the seed hashes to %1, the record commits to %2")
                        .arg(seedHash, record.seedSha256));
    const std::optional<std::vector<PrizeStep>> steps = prizeSteps(record, &why);
    if (!steps)
        return fail(why);

    QString list;
    const std::optional<QByteArray> listBytes = listSource(record, &list, &why);
    if (!listBytes)
        return fail(why);
    const std::optional<ParticipantPool> pool = readList(*listBytes, record.listSha256);
    if (!pool)
        return fail(
            QStringLiteral("list hash mismatch: %1 does not hash to the recorded %2").arg(list, record.listSha256));

    // A draw of phone sign-ins: the keyed hashes of the list must be the list the phones were shown.
    if (record.phoneSignIn.isSet()) {
        const DrawRecord::PhoneSignIn &phone = record.phoneSignIn;
        if (!phone.seedCommitted.isValid() || !phone.listClosed.isValid() || phone.listClosed < phone.seedCommitted)
            return fail(QStringLiteral("the seed was not committed before the sign-in list closed (committed %1, "
                                       "closed %2)")
                            .arg(phone.seedCommitted.toString(Qt::ISODate), phone.listClosed.toString(Qt::ISODate)));
        const QString published = HallRules::publishedSha256(HallRules::publishedList(
            record.phoneSignIn.key, pool->size(), [&](qsizetype i) { return pool->entry(static_cast<int>(i)); }));
        if (published != record.phoneSignIn.publishedSha256)
            return fail(QStringLiteral("published list mismatch: the list's keyed hashes hash to %1, the phones were "
                                       "shown %2")
                            .arg(published, record.phoneSignIn.publishedSha256));
    }

    // Earlier winners kept out: the draw picked from the list without them, in the list's order.
    const QSet<QString> excluded(record.excluded.cbegin(), record.excluded.cend());
    const ParticipantPool drawn =
        excluded.isEmpty() ? *pool : pool->without([&excluded](const QString &e) { return excluded.contains(e); });
    const QString mismatch = replay(record, drawn, *steps);
    if (!mismatch.isEmpty())
        return fail(mismatch);
    if (!bodyIntact)
        return fail(QStringLiteral("record edited: its body hash does not match its content"));

    // The commitment and the list's hash are named, so they can be held against what the screen showed.
    QString line =
        QStringLiteral("OK: %1 winner(s) and their prizes in the %2 draw of %3 match the seed and the list "
                       "of %4 entries; seedSha256 %5, list SHA-256 %6")
            .arg(record.winners.size())
            .arg(DrawRecord::kindName(record.kind), record.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .arg(pool->size())
            .arg(record.seedSha256, record.listSha256);
    const auto forfeited = std::count_if(record.winners.cbegin(), record.winners.cend(),
                                         [](const DrawRecord::Winner &w) { return w.forfeited; });
    if (forfeited > 0)
        line += QStringLiteral("; %1 forfeited and drawn again").arg(forfeited);
    if (!record.excluded.isEmpty())
        line += QStringLiteral("; %1 earlier winner(s) kept out (%2 entries drawn from)")
                    .arg(record.excluded.size())
                    .arg(drawn.size());
    if (record.phoneSignIn.isSet())
        line += QStringLiteral("; phone sign-in: seed committed %1, list closed %2, published list SHA-256 %3")
                    .arg(record.phoneSignIn.seedCommitted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         record.phoneSignIn.listClosed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         record.phoneSignIn.publishedSha256);
    if (record.state == DrawRecord::State::Drawing)
        line += QStringLiteral(" (the draw did not reach its end)");
    else if (record.state == DrawRecord::State::Stopped)
        line += QStringLiteral(" (the draw was stopped before its end)");
    return {true, line};
}

} // namespace

DrawVerifier::Verdict DrawVerifier::verify(const QString &recordPath, const QString &listPath)
{
    bool exists = false;
    const QByteArray recordBytes = TextFile::readBytes(recordPath, &exists);
    if (!exists)
        return fail(QStringLiteral("unreadable record: %1 cannot be read").arg(recordPath));
    return check(recordBytes, recordPath,
                 [&](const DrawRecord &record, QString *name, QString *failure) -> std::optional<QByteArray> {
                     if (listPath.isEmpty() && record.listFile.isEmpty()) {
                         *failure = QStringLiteral("no participant list: the record names none, give it as LIST");
                         return std::nullopt;
                     }
                     *name = listPath.isEmpty() ? QFileInfo(recordPath).dir().filePath(record.listFile) : listPath;
                     bool listExists = false;
                     QByteArray bytes = TextFile::readBytes(*name, &listExists);
                     if (!listExists) {
                         *failure = QStringLiteral("participant list %1 cannot be read").arg(*name);
                         return std::nullopt;
                     }
                     return bytes;
                 });
}

DrawVerifier::Verdict DrawVerifier::verifyBytes(const QByteArray &recordBytes, const QByteArray &listBytes)
{
    return check(recordBytes, QStringLiteral("the record"), [&](const DrawRecord &, QString *name, QString *) {
        *name = QStringLiteral("the list");
        return std::optional<QByteArray>(listBytes);
    });
}

int DrawVerifier::run(const QStringList &arguments)
{
    // A wrong count is a wrong command line (the command line refuses it before), not a verdict.
    if (arguments.isEmpty() || arguments.size() > 2) {
        std::fputs("prizedraw: usage: prizedraw --verify RECORD [LIST]\n", stderr);
        return 2;
    }
    const Verdict verdict = verify(arguments.at(0), arguments.value(1));
    const QByteArray out = verdict.line.toUtf8() + '\n';
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::fflush(stdout);
    return verdict.match ? 0 : 1;
}
