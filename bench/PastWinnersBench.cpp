// Opening the past winners window on 100,000 saved records, until every row is in the list and sorted.
// max_stall_ms is the longest time the event loop was kept away: how long the console could not paint.
#include "components/TableStore.h"
#include "records/PastWinnersWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir &database(int records)
{
    static QTemporaryDir dir;
    static int made = 0;
    if (made != records) {
        QFile::remove(dir.filePath("Winrecord.edb"));
        TableStore store(dir.path());
        const QList<TableField> fields = {
            {"手机", TableField::Type::Text, 11}, {"奖类", TableField::Type::Text, 6},
            {"奖名", TableField::Type::Text, 16}, {"领取", TableField::Type::Text, 2},
            {"姓名", TableField::Type::Text, 8},  {"日期", TableField::Type::DateTime, 0}};
        store.createTable("Winrecord", fields);
        store.openTable("Winrecord");
        QRandomGenerator rng(5);
        QList<TableRecord> rows;
        for (int i = 0; i < records; ++i) {
            const bool claimed = rng.bounded(2) == 1;
            rows.append({QString::number(13000000000LL + rng.bounded(records)), QStringLiteral("转盘奖"),
                         QStringLiteral("豪华电饭煲%1").arg(i % 7),
                         claimed ? QStringLiteral("是") : QStringLiteral("否"),
                         claimed ? QStringLiteral("张三") : QString(),
                         QDateTime(QDate(2010, 1, 1).addDays(i / 500), QTime(0, 0))});
        }
        store.appendRecords(rows);
        store.closeAllTables();
        made = records;
    }
    return dir;
}

void openPastWinners(benchmark::State &state)
{
    QTemporaryDir &dir = database(static_cast<int>(state.range(0)));
    double worstStall = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double stall = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        auto *window = new PastWinnersWindow(dir.path());
        QEventLoop loop;
        QObject::connect(window, &PastWinnersWindow::loaded, &loop, &QEventLoop::quit);
        sinceTick.start();
        ticker.start();
        window->show();
        if (!window->isLoaded())
            loop.exec();
        ticker.stop();
        if (window->rowCount() != state.range(0))
            state.SkipWithError("not every record was loaded");
        worstStall = std::max(worstStall, stall);
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.counters["max_stall_ms"] = worstStall;
}
BENCHMARK(openPastWinners)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
