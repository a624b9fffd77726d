// The shared winners database against the local file. Needs PRIZEDRAW_BENCH_PG_URI (a server of
// scripts/pg-test-cluster.sh, say).
//   SaveAtClose/0: 10,000 winners into Winrecord.edb; /1: into the shared table, none delivered before
//   (the server was away all evening); /2: into the shared table after each row was delivered as won.
//   ConcurrentClaims: 4 connections claim the same 100 winners at once; every row must be claimed
//   exactly once (claims_won == 100).
#include "BenchDatabases.h"
#include "platform/Dialogs.h"
#include "records/SharedWinnersBackend.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <thread>

namespace {

class NoDialogs : public DialogResponder
{
public:
    MessageAnswer answerMessage(const MessageRequest &request) override
    {
        qWarning("%s", qPrintable(request.text));
        return MessageAnswer::Ok;
    }
    QStringList answerFile(const FileRequest &) override { return {}; }
};

void fillList(WinnersList &list, int rows)
{
    for (int i = 0; i < rows; ++i)
        list.appendWinnerRow(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("转盘奖"),
                             QStringLiteral("豪华电饭煲一台%1").arg(i % 7));
}

void SaveAtClose(benchmark::State &state)
{
    NoDialogs dialogs;
    Dialogs::setResponder(&dialogs);
    QTemporaryDir dir;
    const int mode = static_cast<int>(state.range(0));
    const QString uri = mode == 0 ? QString() : BenchDatabases::databaseUri(QStringLiteral("bench_save"));
    if (mode != 0 && uri.isEmpty()) {
        state.SkipWithError("PRIZEDRAW_BENCH_PG_URI is not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        WinnersList list; // no journal: the journal's cost is measured on its own
        std::unique_ptr<WinnersDatabase> database;
        const auto open = [&] {
            database = std::make_unique<WinnersDatabase>(
                list, dir.path(), WinnersDatabase::backendFor(uri, dir.path(), "bench"), "bench");
        };
        if (mode == 2)
            open(); // each row goes to the server as it is won
        fillList(list, 10000);
        if (mode != 2)
            open();
        state.ResumeTiming();
        if (!database->saveWinnersAtExit(nullptr))
            state.SkipWithError("save failed");
    }
    Dialogs::setResponder(nullptr);
}
BENCHMARK(SaveAtClose)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void ConcurrentClaims(benchmark::State &state)
{
    const QString uri = BenchDatabases::databaseUri(QStringLiteral("bench_claims"));
    if (uri.isEmpty()) {
        state.SkipWithError("PRIZEDRAW_BENCH_PG_URI is not set");
        return;
    }
    constexpr int kRows = 100, kDesks = 4;
    int claimsWon = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        WinnersList list;
        WinnersDatabase database(list, dir.path(), WinnersDatabase::backendFor(uri, dir.path(), "stage"), "stage");
        fillList(list, kRows); // delivered as won
        std::vector<std::unique_ptr<SharedWinnersBackend>> desks;
        for (int d = 0; d < kDesks; ++d) {
            desks.push_back(std::make_unique<SharedWinnersBackend>(uri, QStringLiteral("desk%1").arg(d)));
            desks.back()->connect();
        }
        std::atomic<int> won{0}, ready{0};
        std::vector<std::atomic<int>> perRow(kRows);
        state.ResumeTiming();
        std::vector<std::thread> threads;
        for (int d = 0; d < kDesks; ++d) {
            threads.emplace_back([&, d] {
                ++ready;
                while (ready.load() < kDesks) {
                }
                // Every desk goes through every winner, each from a different place in the list.
                for (int k = 0; k < kRows; ++k) {
                    const int i = (k + d * kRows / kDesks) % kRows;
                    if (desks[d]->claim(list.row(i), QStringLiteral("desk%1").arg(d)).kind == DeskAnswer::Claimed) {
                        ++won;
                        ++perRow[i];
                    }
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        state.PauseTiming();
        for (const auto &n : perRow) {
            if (n.load() != 1)
                state.SkipWithError("a winner was not claimed exactly once");
        }
        claimsWon = won.load();
        state.ResumeTiming();
    }
    state.counters["claims_won"] = claimsWon;
    state.counters["attempts"] = kRows * kDesks;
}
BENCHMARK(ConcurrentClaims)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
