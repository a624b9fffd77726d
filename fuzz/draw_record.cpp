// The draw record and its participant list: the input is a record, then "\n--list--\n", then a list. The
// verifier runs on both; a record that reads writes itself back to bytes that read the same; the list is
// read as the draw and the verifier read lists.
#include "FuzzCheck.h"

#include "draws/audit/DrawVerifier.h"
#include "draws/number/ParticipantPool.h"
#include "platform/DrawChance.h"
#include "records/DrawRecord.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype cut = input.indexOf("\n--list--\n");
    const QByteArray recordBytes = cut < 0 ? input : input.left(cut);
    const QByteArray listBytes = cut < 0 ? QByteArray() : input.mid(cut + 10);

    const DrawVerifier::Verdict verdict = DrawVerifier::verifyBytes(recordBytes, listBytes);
    FUZZ_CHECK(verdict.line.startsWith(verdict.match ? QLatin1String("OK: ") : QLatin1String("FAIL: ")));
    FUZZ_CHECK(!verdict.line.contains(QLatin1Char('\n')) || !verdict.match);

    QString why;
    bool intact = false;
    if (const std::optional<DrawRecord> record = DrawRecord::fromJson(recordBytes, &why, &intact)) {
        const QByteArray again = record->toJson();
        bool againIntact = false;
        const std::optional<DrawRecord> reread = DrawRecord::fromJson(again, &why, &againIntact);
        FUZZ_CHECK(reread.has_value());
        FUZZ_CHECK(againIntact);
        FUZZ_CHECK(reread->toJson() == again);
    }

    for (const ParticipantPool &pool :
         {ParticipantPool::fromBytes(listBytes), ParticipantPool::fromImportedBytes(listBytes)}) {
        const QStringList entries = pool.entries();
        FUZZ_CHECK(entries.size() == pool.size());
        const QString hash =
            DrawRecord::listSha256Of(pool.size(), [&entries](qsizetype i) { return entries.at(i - 1); });
        FUZZ_CHECK(hash == DrawChance::sha256Hex(DrawRecord::listBytes(
                               pool.size(), [&entries](qsizetype i) { return entries.at(i - 1); })));
        const DrawChance chance(QByteArray(32, '\x5a'));
        QString winners;
        for (std::uint32_t w = 1; w <= 3; ++w) {
            const std::optional<QString> winner = pool.pickWinner(winners, chance, w);
            if (!winner)
                break;
            FUZZ_CHECK(entries.contains(*winner));
            winners += *winner + QLatin1Char('#');
        }
    }
    return 0;
}
