// Exporting 100,000 past winners to a workbook and to CSV, as the past winners window does it: the file
// dialog answered at once, the rows written on the export's thread, the progress window up meanwhile.
// max_stall_ms is the longest time the event loop was kept away: how long the console could not paint.
#include "platform/Dialogs.h"
#include "records/WinnersExport.h"
#include "records/WinnersExportJob.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// Stands in for the user at the dialogs. The path is read when the file question comes, so it must
// be set before the export starts.
class Answer : public DialogResponder
{
public:
    QString path;
    MessageAnswer answerMessage(const MessageRequest &) override { return MessageAnswer::Ok; }
    QStringList answerFile(const FileRequest &) override { return {path}; }
};

// The fixed seed gives the same table on each run, so timings compare.
ExportTable pastWinners(int rows)
{
    ExportTable table{{"手机号", "奖  项", "奖品名", "领取否", "领取人姓名", "日期"}, {}};
    QRandomGenerator rng(5);
    table.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const bool claimed = rng.bounded(2) == 1;
        // The LL suffix matters: 13000000000 does not fit in 32 bits. With 100,000 rows the
        // numbers run from 13000000000 to 13000099999 and may repeat. Days stop at 28 so that each
        // month has them: row 13 gives month 2, day 14.
        table.rows.append({QString::number(13000000000LL + rng.bounded(rows)), QStringLiteral("转盘奖"),
                           QStringLiteral("豪华电饭煲%1").arg(i % 7),
                           claimed ? QStringLiteral("是") : QStringLiteral("否"),
                           claimed ? QStringLiteral("张三") : QString(),
                           QStringLiteral("2010年%1月%2日").arg(1 + i % 12).arg(1 + i % 28)});
    }
    return table;
}

void exportPastWinners(benchmark::State &state, const char *suffix)
{
    const ExportTable table = pastWinners(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    Answer answer;
    answer.path = dir.filePath(QStringLiteral("winners.") + QLatin1String(suffix));
    Dialogs::setResponder(&answer);
    QWidget owner;
    owner.show();
    double worstStall = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double stall = 0;
        QTimer ticker;
        ticker.setInterval(0);
        // A zero-interval timer fires whenever the event loop is free, so the gap between two
        // ticks is the time the loop was held up: a 40 ms block shows as a gap of at least 40.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        // Started before the export, so work that start() does on this thread counts towards the
        // first gap.
        sinceTick.start();
        ticker.start();
        WinnersExportJob *job = nullptr;
        WinnersExportJob::start(&owner, dir.path(), QStringLiteral("winners"), table,
                                [&](WinnersExportJob *started) { job = started; });
        QEventLoop loop;
        bool ok = false;
        // The job must be known by now and must not have finished yet, or nothing would end the
        // loop below. With the loop as context, the lambda runs on the loop's thread.
        QObject::connect(job, &WinnersExportJob::finished, &loop, [&](bool done) {
            ok = done;
            loop.quit();
        });
        loop.exec();
        ticker.stop();
        if (!ok)
            state.SkipWithError("the export failed");
        worstStall = std::max(worstStall, stall);
    }
    // The responder is a local object, so it is unregistered before it goes out of scope.
    Dialogs::setResponder(nullptr);
    state.counters["max_stall_ms"] = worstStall;
    state.counters["file_MB"] = QFileInfo(answer.path).size() / 1e6;
}

void exportXlsx(benchmark::State &state)
{
    exportPastWinners(state, "xlsx");
}
void exportCsv(benchmark::State &state)
{
    exportPastWinners(state, "csv");
}
BENCHMARK(exportXlsx)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(exportCsv)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
