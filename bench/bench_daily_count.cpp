// One daily count bump as a draw makes it: read the counter file, write it back, re-seal it.
// Budget: 2 ms.
#include "records/DailyDrawLog.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Plays and wins are bumped in turn, starting with a play, so both counters of the same log are
// exercised.
void BumpDailyCount(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString log = DailyDrawLog::wheelLogName(1);
    bool wins = false;
    for (auto _ : state) {
        DailyDrawLog::bumpDailyCount(dir.path(), log, wins ? DailyCounter::Wins : DailyCounter::Plays);
        wins = !wins;
    }
    // Checked once after the loop, so the check adds nothing to the measured time, yet a bump that
    // left a bad seal fails the run.
    if (DailyDrawLog::checkDailyLogSeal(dir.path(), log) != SealState::Intact)
        state.SkipWithError("seal does not match");
}

void CheckDailyLogSeal(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString log = DailyDrawLog::diceLogName();
    // Both counters are filled before the loop, so that only the seal check is timed.
    DailyDrawLog::bumpDailyCount(dir.path(), log, DailyCounter::Plays, 12345);
    DailyDrawLog::bumpDailyCount(dir.path(), log, DailyCounter::Wins, 678);
    for (auto _ : state)
        benchmark::DoNotOptimize(DailyDrawLog::checkDailyLogSeal(dir.path(), log));
}

} // namespace

BENCHMARK(BumpDailyCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckDailyLogSeal)->Unit(benchmark::kMicrosecond);
