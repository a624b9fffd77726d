// Opening the redemption page 1,000 times (the second navigation head, which gives the winners list its
// background picture each time): resident memory before and after, after a warm-up of 50 openings.
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/PictureButton.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

double residentKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

void openRedemptionPage(benchmark::State &state)
{
    QTemporaryDir dir;
    AppState appState(dir.path(), QSize(1024, 768));
    ConsoleWindow console(appState);
    console.show();
    auto *redeem = console.findChild<PictureButton *>("导航头2");
    auto *modes = console.findChild<PictureButton *>("导航头1");
    auto openOnce = [&] {
        redeem->click();
        QApplication::processEvents();
        modes->click();
        QApplication::processEvents();
    };
    for (int i = 0; i < 50; ++i)
        openOnce();
    const double before = residentKb();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            openOnce();
    }
    const double after = residentKb();
    state.counters["rss_before_kb"] = before;
    state.counters["rss_after_kb"] = after;
    state.counters["rss_growth_kb"] = after - before;
}
BENCHMARK(openRedemptionPage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
