// The wheel screen on a projector: frame times with the needle turning at full speed, and the cost of the
// idle screen (Start button pulsing, nothing turning).
#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/wheel/WheelDrawScreen.h"
#include "draws/wheel/WheelPanel.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

struct Fixture
{
    explicit Fixture(QSize size, int wheelType)
    {
        state = std::make_unique<AppState>(dir.path(), size);
        state->setDrawScreenSize(size);
        panel = std::make_unique<WheelPanel>(*state);
        panel->chooseLayout(wheelType);
        screen = new WheelDrawScreen(*state, panel.get(), &winners);
        screen->show();
        QApplication::processEvents();
    }
    ~Fixture()
    {
        screen->close();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<WheelPanel> panel;
    WinnersList winners;
    WheelDrawScreen *screen = nullptr;
};

// One frame: the stage advances by a frame's time and the screen repaints what changed.
void BM_WheelFrameFullSpeed(benchmark::State &st)
{
    const QSize size(int(st.range(0)), int(st.range(1)));
    Fixture f(size, int(st.range(2)));
    AnimationStage *stage = f.screen->stage();
    stage->setAutoStep(false);
    stage->startRotation(f.screen->needleId(), 25, 1);
    double worstMs = 0;
    QElapsedTimer t;
    for (auto _ : st) {
        t.start();
        stage->model().step(AnimationStage::kFramePeriodMs);
        stage->update(stage->model().takeDirtyRegion());
        stage->repaint();
        f.screen->repaint(); // the window's own margins, as a full expose would
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    st.counters["worst_ms"] = worstMs;
    st.counters["frames_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WheelFrameFullSpeed)
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 4})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The idle screen for three seconds of real time: share of one core.
void BM_WheelIdleCpu(benchmark::State &st)
{
    Fixture f(QSize(int(st.range(0)), int(st.range(1))), 1);
    double share = 0;
    for (auto _ : st) {
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        share = (cpuSeconds() - before) / (wall.elapsed() / 1000.0);
    }
    st.counters["cpu_percent"] = share * 100;
}
BENCHMARK(BM_WheelIdleCpu)->Args({1024, 768})->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
