// Re-checking a draw: `--verify` of a number draw over a million participants (the list the draw wrote,
// and the program's own GBK code list, which is hashed entry by entry), the same for a photo draw, and what
// starting the record (list file, hashes) adds to the draw minute of a million-entry pool.
#include "draws/audit/DrawVerifier.h"
#include "draws/number/GeneratedNumbers.h"
#include "draws/number/ParticipantPool.h"
#include "platform/DrawChance.h"
#include "formats/TextFile.h"
#include "records/DrawRecorder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kParticipants = 1000000;

struct Fixture
{
    QTemporaryDir dir;
    QString record;
    QString codesFile; // "phonenumauto.txt" as the panel writes it
};

// A number draw of eight winners (or a photo draw of eight) over a million codes, recorded as the screens do.
Fixture makeDraw(DrawRecord::Kind kind)
{
    Fixture f;
    GeneratedNumbers codes;
    codes.appendRun(QStringLiteral("139"), 10000000, 10000000 + kParticipants - 1);
    f.codesFile = f.dir.filePath(QStringLiteral("phonenumauto.txt"));
    TextFile::replaceFileUnsynced(f.codesFile,
                                  [&codes](QIODevice &file) { return codes.writeLines(file) && file.write("\0", 1); });
    const ParticipantPool pool = ParticipantPool::readFile(f.codesFile);
    const QByteArray seed(32, 's');
    // Eight of the first prize class the mode draws, none of the others.
    const bool photo = kind == DrawRecord::Kind::Photo;
    const QString firstClass = photo ? QStringLiteral("三等奖") : QStringLiteral("四等奖");
    const QList<DrawRecord::Prize> prizes =
        photo ? QList<DrawRecord::Prize>{{"三等奖", "扑克", "8"},
                                         {"二等奖", "", "0"},
                                         {"一等奖", "", "0"},
                                         {"鼓励奖", "", ""}}
              : QList<DrawRecord::Prize>{
                    {"四等奖", "扑克", "8"}, {"三等奖", "", "0"}, {"二等奖", "", "0"}, {"一等奖", "", "0"}};
    DrawRecorder recorder;
    recorder.start(f.dir.path(), kind, QDateTime::currentDateTime(), prizes,
                   DrawRecord::listBytes(pool.size(), [&pool](qsizetype i) { return pool.entry(int(i)); }), pool.size(),
                   seed);
    const DrawChance chance(seed);
    QString winnersText;
    std::vector<int> remaining;
    for (int i = 1; i <= pool.size(); ++i)
        remaining.push_back(i);
    for (std::uint32_t w = 1; w <= 8; ++w) {
        QString winner;
        if (kind == DrawRecord::Kind::Photo) {
            const int at = chance.index(w, 0, int(remaining.size())) - 1;
            winner = pool.entry(remaining[at]);
            remaining.erase(remaining.begin() + at);
        } else {
            winner = *pool.pickWinner(winnersText, chance, w);
            winnersText += winner + QLatin1Char('#');
        }
        recorder.addWinner(firstClass, winner);
    }
    recorder.finish();
    f.record = recorder.path();
    return f;
}

void verifyLoop(benchmark::State &state, const Fixture &f, const QString &list)
{
    for (auto _ : state) {
        const DrawVerifier::Verdict verdict = DrawVerifier::verify(f.record, list);
        if (!verdict.match) {
            state.SkipWithError(verdict.line.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(verdict);
    }
}

void BM_VerifyNumberDrawMillion(benchmark::State &state)
{
    const Fixture f = makeDraw(DrawRecord::Kind::Number);
    verifyLoop(state, f, QString());
}
BENCHMARK(BM_VerifyNumberDrawMillion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyNumberDrawMillionAgainstCodeFile(benchmark::State &state)
{
    const Fixture f = makeDraw(DrawRecord::Kind::Number);
    verifyLoop(state, f, f.codesFile);
}
BENCHMARK(BM_VerifyNumberDrawMillionAgainstCodeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyPhotoDrawMillion(benchmark::State &state)
{
    const Fixture f = makeDraw(DrawRecord::Kind::Photo);
    verifyLoop(state, f, QString());
}
BENCHMARK(BM_VerifyPhotoDrawMillion)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the draw minute of a million-code pool gains: the list file written and hashed, the first record.
void BM_StartRecordMillion(benchmark::State &state)
{
    QTemporaryDir dir;
    GeneratedNumbers codes;
    codes.appendRun(QStringLiteral("139"), 10000000, 10000000 + state.range(0) - 1);
    const QString file = dir.filePath(QStringLiteral("phonenumauto.txt"));
    TextFile::replaceFileUnsynced(file, [&codes](QIODevice &f) { return codes.writeLines(f) && f.write("\0", 1); });
    const ParticipantPool pool = ParticipantPool::readFile(file);
    for (auto _ : state) {
        DrawRecorder recorder;
        recorder.start(dir.path(), DrawRecord::Kind::Number, QDateTime::currentDateTime(), {},
                       DrawRecord::listBytes(pool.size(), [&pool](qsizetype i) { return pool.entry(int(i)); }),
                       pool.size(), QByteArray(32, 's'));
        if (!recorder.ok()) {
            state.SkipWithError("cannot write the record");
            return;
        }
    }
}
BENCHMARK(BM_StartRecordMillion)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
