// Opening the past winners window on the local file and on the shared table: time to the first rows in
// the list (first_rows_ms), time until every record is in and sorted (the benchmark's time), and
// max_stall_ms, the longest time the event loop was kept away (how long the console could not paint).
// Arguments: records, back end (0 the local file, 1 the shared table of PRIZEDRAW_BENCH_PG_URI).
// The databases are made by a first run and kept; measure peak memory one case at a time:
//   /usr/bin/time -v bench/PastWinnersBench --benchmark_filter='openPastWinners/1048576/0$'
#include "BenchDatabases.h"
#include "records/LocalWinnersBackend.h"
#include "records/PastWinnersWindow.h"
#include "records/SharedWinnersBackend.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

void openPastWinners(benchmark::State &state)
{
    const qint64 records = state.range(0);
    const bool shared = state.range(1) == 1;
    std::shared_ptr<WinnersBackend> backend;
    QString directory;
    if (shared) {
        const QString uri = BenchDatabases::sharedUri(records);
        if (uri.isEmpty()) {
            state.SkipWithError("PRIZEDRAW_BENCH_PG_URI is not set");
            return;
        }
        backend = std::make_shared<SharedWinnersBackend>(uri, QStringLiteral("bench"));
        directory = QDir::tempPath();
    } else {
        directory = BenchDatabases::localRunDirectory(records);
        backend = std::make_shared<LocalWinnersBackend>(directory);
    }
    double worstStall = 0, firstRows = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick, sinceOpen;
        double stall = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        sinceOpen.start();
        auto *window = new PastWinnersWindow(backend, directory);
        double first = -1;
        QObject::connect(window->listView()->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (first < 0)
                first = sinceOpen.nsecsElapsed() / 1e6;
        });
        QEventLoop loop;
        QObject::connect(window, &PastWinnersWindow::loaded, &loop, &QEventLoop::quit);
        sinceTick.start();
        ticker.start();
        window->show();
        if (!window->isLoaded())
            loop.exec();
        ticker.stop();
        if (window->rowCount() != records)
            state.SkipWithError("not every record was loaded");
        worstStall = std::max(worstStall, stall);
        firstRows = std::max(firstRows, first);
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.counters["first_rows_ms"] = firstRows;
    state.counters["max_stall_ms"] = worstStall;
}
BENCHMARK(openPastWinners)->ArgsProduct({{131072, 1048576}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openPastWinners)->ArgsProduct({{10000000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
