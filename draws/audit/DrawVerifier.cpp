#include "draws/audit/DrawVerifier.h"

#include "draws/number/ParticipantPool.h"
#include "platform/DrawChance.h"
#include "formats/TextFile.h"
#include "records/DrawRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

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

// The list as entries whose hash is the recorded one, or nullopt. The list the draw wrote hashes as it
// stands; otherwise it is read as the program's text files are (CRLF only; UTF-8 when valid, else GBK),
// and last with any line ends, as a file from an editor.
std::optional<ParticipantPool> readList(const QByteArray &bytes, const QString &expected)
{
    const QByteArray text = TextFile::cutAtTerminator(bytes);
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return (c & 0x80) == 0; });
    auto strict = [&] {
        return ascii ? ParticipantPool::fromBytes(bytes)
                     : ParticipantPool(TextFile::splitLines(TextFile::decodeForeign(bytes)));
    };
    if (DrawChance::sha256Hex(bytes) == expected)
        return strict();
    ParticipantPool pool = strict();
    if (listHashOf(pool) == expected)
        return pool;
    pool = ParticipantPool::fromImportedBytes(bytes);
    if (listHashOf(pool) == expected)
        return pool;
    return std::nullopt;
}

// Draws the record's winners again; an empty text when every one matches, else the reason.
QString replay(const DrawRecord &record, const ParticipantPool &pool)
{
    const DrawChance chance(record.seed);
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
    }
    if (record.winnerCount > winners.size())
        return QStringLiteral("winner %1 missing (the record counts %2 winners, lists %3)")
            .arg(winners.size() + 1)
            .arg(record.winnerCount)
            .arg(winners.size());
    return QString();
}

} // namespace

DrawVerifier::Verdict DrawVerifier::verify(const QString &recordPath, const QString &listPath)
{
    bool exists = false;
    const QByteArray recordBytes = TextFile::readBytes(recordPath, &exists);
    if (!exists)
        return fail(QStringLiteral("unreadable record: %1 cannot be read").arg(recordPath));
    QString why;
    bool bodyIntact = false;
    const std::optional<DrawRecord> parsed = DrawRecord::fromJson(recordBytes, &why, &bodyIntact);
    if (!parsed)
        return fail(QStringLiteral("unreadable record: %1: %2").arg(recordPath, why));
    const DrawRecord &record = *parsed;

    const QString seedHash = DrawChance::sha256Hex(record.seed);
    if (seedHash != record.seedSha256)
        return fail(QStringLiteral("wrong seed commitment: the seed hashes to %1, the record commits to %2")
                        .arg(seedHash, record.seedSha256));

    const QString list = listPath.isEmpty() ? QFileInfo(recordPath).dir().filePath(record.listFile) : listPath;
    if (listPath.isEmpty() && record.listFile.isEmpty())
        return fail(QStringLiteral("no participant list: the record names none, give it as LIST"));
    bool listExists = false;
    const QByteArray listBytes = TextFile::readBytes(list, &listExists);
    if (!listExists)
        return fail(QStringLiteral("participant list %1 cannot be read").arg(list));
    const std::optional<ParticipantPool> pool = readList(listBytes, record.listSha256);
    if (!pool)
        return fail(
            QStringLiteral("list hash mismatch: %1 does not hash to the recorded %2").arg(list, record.listSha256));

    const QString mismatch = replay(record, *pool);
    if (!mismatch.isEmpty())
        return fail(mismatch);
    if (!bodyIntact)
        return fail(QStringLiteral("record edited: its body hash does not match its content"));

    const QString kind = record.kind == DrawRecord::Kind::Photo ? QStringLiteral("photo") : QStringLiteral("number");
    QString line = QStringLiteral("OK: %1 winner(s) of the %2 draw of %3 match the seed and the list of %4 entries")
                       .arg(record.winners.size())
                       .arg(kind, record.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                       .arg(pool->size());
    if (record.state == DrawRecord::State::Drawing)
        line += QStringLiteral(" (the draw did not reach its end)");
    else if (record.state == DrawRecord::State::Stopped)
        line += QStringLiteral(" (the draw was stopped before its end)");
    return {true, line};
}

int DrawVerifier::run(const QStringList &arguments)
{
    Verdict verdict;
    if (arguments.isEmpty() || arguments.size() > 2)
        verdict = fail(QStringLiteral("usage: prizedraw --verify RECORD [LIST]"));
    else
        verdict = verify(arguments.at(0), arguments.value(1));
    const QByteArray out = verdict.line.toUtf8() + '\n';
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::fflush(stdout);
    return verdict.match ? 0 : 1;
}
