// The egg screen on a projector: the hammer following the mouse (a real mouse move through to the painted
// frame), the overlap test of a smash against all six eggs, and the cost of the idle screen.
#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/egg/EggDrawScreen.h"
#include "draws/egg/EggPanel.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// CPU time of this thread: a sample's own work, without the time another process held the core (the worst wall
// times on a shared machine measure the neighbours).
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The sample below which all but one in a thousand lie.
double percentile999(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(samples.size() * 0.999))];
}

struct Fixture
{
    explicit Fixture(QSize size)
    {
        state = std::make_unique<AppState>(dir.path(), size);
        state->setDrawScreenSize(size);
        panel = std::make_unique<EggPanel>(*state);
        for (int c = 1; c <= 3; ++c)
            panel->nameBox(c)->setText(QStringLiteral("奖品"));
        panel->save();
        screen = new EggDrawScreen(*state, panel.get(), &winners);
        screen->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    ~Fixture()
    {
        screen->close();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<EggPanel> panel;
    WinnersList winners;
    EggDrawScreen *screen = nullptr;
};

// One frame of the hammer: a mouse move on the stage, handled and painted as the event loop would.
void BM_EggHammerFollowsTheMouse(benchmark::State &st)
{
    const QSize size(int(st.range(0)), int(st.range(1)));
    Fixture f(size);
    AnimationStage *stage = f.screen->stage();
    double worstMs = 0;
    double worstCpuMs = 0;
    std::vector<double> samples;
    int step = 0;
    const int paintedBefore = stage->framesPainted();
    QElapsedTimer t;
    for (auto _ : st) {
        // A circle around the middle of the stage, 12 pixels a frame, as a hand moves the mouse.
        const double a = step++ * 0.04;
        const QPointF at(size.width() / 2.0 + std::cos(a) * size.width() / 3.0,
                         size.height() / 2.0 + std::sin(a) * size.height() / 3.0);
        t.start();
        const double cpu = threadCpuMs();
        QMouseEvent move(QEvent::MouseMove, at, stage->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(stage, &move);
        QApplication::processEvents(); // the queued paint of what the move changed
        QApplication::processEvents();
        samples.push_back(t.nsecsElapsed() / 1e6);
        worstMs = std::max(worstMs, samples.back());
        worstCpuMs = std::max(worstCpuMs, threadCpuMs() - cpu);
    }
    st.counters["p999_ms"] = percentile999(samples);
    st.counters["worst_ms"] = worstMs;
    st.counters["worst_cpu_ms"] = worstCpuMs;
    st.counters["frames_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["painted_per_move"] = double(stage->framesPainted() - paintedBefore) / double(st.iterations());
}
BENCHMARK(BM_EggHammerFollowsTheMouse)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The smash's overlap test: the raised hammer against the six eggs in order, at positions all over the stage
// (most near an egg, where the pixel-exact test does its work).
void BM_EggSmashOverlapOfSixEggs(benchmark::State &st)
{
    Fixture f(QSize(1920, 1080));
    AnimationStage *stage = f.screen->stage();
    const int hammer = f.screen->hammerSprite();
    QRandomGenerator rng(17);
    QList<QPoint> places;
    for (int i = 0; i < 256; ++i)
        places.append(QPoint(250 + rng.bounded(700), 20 + rng.bounded(600)));
    double worstMs = 0;
    double worstCpuMs = 0;
    std::vector<double> samples;
    int hits = 0;
    int i = 0;
    QElapsedTimer t;
    for (auto _ : st) {
        const QPoint at = places[i++ % places.size()];
        stage->model().moveSprite(hammer, at.x(), at.y());
        t.start();
        const double cpu = threadCpuMs();
        int egg = 0;
        for (int k = 1; k <= 6 && !egg; ++k)
            if (stage->spritesOverlap(f.screen->eggSprite(k), hammer))
                egg = k;
        worstCpuMs = std::max(worstCpuMs, threadCpuMs() - cpu);
        samples.push_back(t.nsecsElapsed() / 1e6);
        worstMs = std::max(worstMs, samples.back());
        hits += egg != 0;
        benchmark::DoNotOptimize(egg);
    }
    stage->model().takeDirtyRegion();
    st.counters["p999_ms"] = percentile999(samples);
    st.counters["worst_ms"] = worstMs;
    st.counters["worst_cpu_ms"] = worstCpuMs;
    st.counters["hit_share"] = double(hits) / double(st.iterations());
}
BENCHMARK(BM_EggSmashOverlapOfSixEggs)->Unit(benchmark::kMicrosecond)->Iterations(20000);

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The idle screen (eggs laid, hammer still) for three seconds of real time: share of one core.
void BM_EggIdleCpu(benchmark::State &st)
{
    Fixture f(QSize(int(st.range(0)), int(st.range(1))));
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
BENCHMARK(BM_EggIdleCpu)->Args({1024, 768})->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
