// The dice screen on a projector: frame times while the dice fly and roll, frame times while the result pop-up
// grows over two dice still rolling, and the cost of the idle screen (only the prize strip scrolling).
#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/dice/DiceDrawScreen.h"
#include "draws/dice/DiceGeometry.h"
#include "draws/dice/DicePanel.h"
#include "draws/dice/DicePopup.h"
#include "draws/game/DesignLayout.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

struct Fixture
{
    explicit Fixture(QSize size)
    {
        state = std::make_unique<AppState>(dir.path(), size);
        state->setDrawScreenSize(size);
        panel = std::make_unique<DicePanel>(*state);
        screen = new DiceDrawScreen(*state, panel.get(), &winners);
        screen->show();
        QApplication::processEvents();
    }
    ~Fixture()
    {
        screen->close();
        QApplication::processEvents();
    }
    // One frame: the stage advances by a frame's time and repaints. The whole window is repainted (more than a
    // frame of the program, which repaints only what changed), so the figure is an upper bound.
    double frame()
    {
        QElapsedTimer t;
        t.start();
        AnimationStage *stage = screen->stage();
        stage->model().step(AnimationStage::kFramePeriodMs);
        stage->update(stage->model().takeDirtyRegion());
        stage->repaint();
        screen->repaint();
        return t.nsecsElapsed() / 1e6;
    }
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<DicePanel> panel;
    WinnersList winners;
    DiceDrawScreen *screen = nullptr;
};

void BM_DiceRollingFrame(benchmark::State &st)
{
    Fixture f(QSize(int(st.range(0)), int(st.range(1))));
    f.screen->stage()->setAutoStep(false);
    f.screen->throwDice();
    double worstMs = 0;
    int frames = 0;
    for (auto _ : st) {
        // A new throw every hundred frames: the flight and the roll of all three dice again.
        if (++frames % 100 == 0)
            f.screen->throwDice();
        worstMs = std::max(worstMs, f.frame());
    }
    st.counters["worst_ms"] = worstMs;
    st.counters["stage_paints"] = f.screen->stage()->framesPainted();
    st.counters["frames_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DiceRollingFrame)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Iterations(600);

// Each frame grows the pop-up by one of its 150 steps while dice 2 and 3 roll beneath it.
void BM_DicePopupGrowthFrame(benchmark::State &st)
{
    Fixture f(QSize(int(st.range(0)), int(st.range(1))));
    f.screen->stage()->setAutoStep(false);
    f.screen->throwDice();
    for (int i = 0; i < 40; ++i)
        f.frame(); // the dice have flown
    DicePopup *popup = f.screen->popup();
    popup->show();
    popup->raise();
    using G = DiceGeometry;
    double worstMs = 0;
    int step = 0;
    QRect r;
    for (auto _ : st) {
        if (step % G::kGrowthSteps == 0)
            r = QRect(G::kPopupStart.x, G::kPopupStart.y, 0, 0);
        r = QRect(r.left() + G::kShift.x, r.top() + G::kShift.y, r.width() + G::kGrowth.x, r.height() + G::kGrowth.y);
        ++step;
        QElapsedTimer t;
        t.start();
        f.screen->designLayout()->place(popup, r);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6 + f.frame());
    }
    st.counters["worst_ms"] = worstMs;
    st.counters["frames_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DicePopupGrowthFrame)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The idle screen (dice standing, the prize strip scrolling) for five seconds of real time: share of one core.
void BM_DiceIdleCpu(benchmark::State &st)
{
    Fixture f(QSize(int(st.range(0)), int(st.range(1))));
    double share = 0;
    for (auto _ : st) {
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        share = (cpuSeconds() - before) / (wall.elapsed() / 1000.0);
    }
    st.counters["cpu_percent"] = share * 100;
}
BENCHMARK(BM_DiceIdleCpu)->Args({1024, 768})->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
