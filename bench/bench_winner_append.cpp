// Appending one winner row with its durable journal entry (written and synced), as a draw does at each
// win; a claim at the desk costs the same. Budget: 5 ms, so a draw never stutters for it.
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void AppendWinnerRowWithJournal(benchmark::State &state)
{
    QTemporaryDir dir;
    WinnersList list;
    WinnersDatabase::resumeRun(list, dir.path());
    int i = 0;
    for (auto _ : state) {
        list.appendWinnerRow(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("砸蛋奖"),
                             QStringLiteral("不锈钢保温杯"));
        ++i;
    }
}

void ClaimWithJournal(benchmark::State &state)
{
    QTemporaryDir dir;
    WinnersList list;
    WinnersDatabase::resumeRun(list, dir.path());
    for (int i = 0; i < 100; ++i)
        list.appendWinnerRow(QString::number(i), QStringLiteral("砸蛋奖"), QStringLiteral("杯"));
    int i = 0;
    for (auto _ : state) {
        list.setClaim(i % 100, QStringLiteral("是"), QStringLiteral("张三"));
        ++i;
    }
}

} // namespace

BENCHMARK(AppendWinnerRowWithJournal)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClaimWithJournal)->Unit(benchmark::kMicrosecond);
