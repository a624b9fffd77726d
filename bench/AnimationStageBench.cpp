// The sprite stage under the game screens: hit tests of a turned needle, the frame time of a needle turning at
// full speed (step 25°, one step per tick) on a 1024×768 and a 1920×1080 stage, and what an idle stage costs.
#include "components/AnimationStage.h"
#include "components/SpriteTemplate.h"
#include "components/StageModel.h"
#include "platform/TimeScale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

// A needle like the wheel's: opaque with soft edges from the centre of the picture to its tip, clear below.
QImage needlePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(w / 2.0, 0);
    path.lineTo(w - 1.0, h / 2.0 - w / 2.0);
    path.arcTo(QRectF(0.5, h / 2.0 - w + 0.5, w - 1.0, w - 1.0), 0, -180);
    path.closeSubpath();
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(180, 20, 20));
    g.setColorAt(0.5, QColor(255, 90, 60));
    g.setColorAt(1, QColor(150, 10, 10));
    p.fillPath(path, g);
    return image;
}

QImage wheelBackground(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(size.width() / 2.0, size.height() / 2.0, size.width() / 1.5);
    g.setColorAt(0, QColor(255, 220, 120));
    g.setColorAt(1, QColor(150, 0, 20));
    p.fillRect(image.rect(), g);
    const QPointF c(size.width() * 0.6, size.height() * 0.48);
    const double r = size.height() * 0.4;
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv(i * 30, 200, 240));
        p.setPen(QPen(Qt::white, 3));
        p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), i * 30 * 16, 30 * 16);
    }
    return image;
}

struct NeedleStage
{
    explicit NeedleStage(QSize size)
    {
        // The 1024×768 layout's needle (28×443 at (696, 97)); scaled with the screen on larger stages.
        const double scale = size.height() / 768.0;
        model.setSize(size);
        model.setBackground(wheelBackground(size));
        needle.setPicture(needlePicture(int(28 * scale), int(443 * scale)));
        id = model.createSprite(needle, int(696 * scale), int(97 * scale));
        target = QImage(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&target);
        model.render(p, QRegion(target.rect()));
        model.takeDirtyRegion();
    }
    StageModel model;
    SpriteTemplate needle;
    int id = 0;
    QImage target;
};

// Layout 2's twelve hit areas, tried against every angle of the needle.
const QRect kHitAreas[] = {{720, 92, 96, 32},  {904, 214, 48, 96}, {605, 512, 98, 56}, {826, 434, 74, 76},
                           {461, 328, 56, 95}, {521, 128, 74, 75}, {828, 128, 71, 74}, {906, 326, 24, 97},
                           {720, 514, 96, 30}, {522, 435, 72, 74}, {480, 216, 40, 94}, {606, 94, 95, 32}};

// One call on a needle turned to any angle: 360 needles, one per angle (all turned beforehand, as after a few
// spins), each asked about the twelve areas in turn. worst_pair_ns is the slowest (angle, area) pair.
void BM_SpriteTouchesRectTurnedNeedle(benchmark::State &st)
{
    NeedleStage s(QSize(1024, 768));
    std::vector<int> ids;
    for (int a = 0; a < 360; ++a) {
        ids.push_back(s.model.createSprite(s.needle, 696, 97));
        s.model.setSpriteAngle(ids.back(), a);
    }
    const int turnsBefore = s.model.turnCount();
    size_t k = 0;
    int touched = 0;
    for (auto _ : st) {
        const QRect &r = kHitAreas[k % 12];
        const bool hit = s.model.spriteTouchesRect(ids[(k / 12) % 360], r.x(), r.y(), r.width(), r.height());
        touched += hit;
        ++k;
        benchmark::DoNotOptimize(hit);
    }
    double worst = 0;
    QElapsedTimer clock;
    for (int a = 0; a < 360; ++a) {
        for (const QRect &r : kHitAreas) {
            clock.start();
            for (int rep = 0; rep < 200; ++rep)
                benchmark::DoNotOptimize(s.model.spriteTouchesRect(ids[a], r.x(), r.y(), r.width(), r.height()));
            worst = std::max(worst, clock.nsecsElapsed() / 200.0);
        }
    }
    st.counters["worst_pair_ns"] = worst;
    st.counters["touched_share"] = double(touched) / double(st.iterations());
    st.counters["turns_during_run"] = s.model.turnCount() - turnsBefore;
}
BENCHMARK(BM_SpriteTouchesRectTurnedNeedle);

// All twelve areas at one angle, as the evaluation does when the needle stops.
void BM_SpriteTouchesRectAllAreas(benchmark::State &st)
{
    NeedleStage s(QSize(1024, 768));
    s.model.setSpriteAngle(s.id, int(st.range(0)));
    for (auto _ : st) {
        int touched = 0;
        for (const QRect &r : kHitAreas)
            touched += s.model.spriteTouchesRect(s.id, r.x(), r.y(), r.width(), r.height());
        benchmark::DoNotOptimize(touched);
    }
}
BENCHMARK(BM_SpriteTouchesRectAllAreas)->Arg(0)->Arg(37)->Arg(135)->Arg(250);

// One frame at 60 fps: the model steps by 16 ms (three or four 25° steps) and the changed region is painted
// into the frame, as the widget's paint does. The first revolutions turn pictures (cold cache); the figures
// cover both, and max_ms is the slowest single frame.
void BM_NeedleFrame(benchmark::State &st)
{
    const QSize size(int(st.range(0)), int(st.range(1)));
    const bool cold = st.range(2) != 0;
    NeedleStage s(size);
    s.model.startRotation(s.id, 25, 1);
    if (!cold) {
        for (int i = 0; i < 400; ++i)
            s.model.step(StageModel::kTickMs); // every angle the spin visits, turned once
        s.model.takeDirtyRegion();
    }
    double maxMs = 0, totalMs = 0, maxPrepareMs = 0;
    int frames = 0;
    QElapsedTimer clock;
    for (auto _ : st) {
        clock.start();
        s.model.step(16);
        const QRegion dirty = s.model.takeDirtyRegion();
        QPainter p(&s.target);
        s.model.render(p, dirty);
        p.end();
        const double ms = clock.nsecsElapsed() / 1e6;
        maxMs = std::max(maxMs, ms);
        totalMs += ms;
        ++frames;
        // After the frame, as the widget does: turn ahead what the next frames need.
        clock.start();
        s.model.prepareTurns(AnimationStage::kPrepareBudgetMs);
        maxPrepareMs = std::max(maxPrepareMs, clock.nsecsElapsed() / 1e6);
    }
    st.counters["max_ms"] = maxMs;
    st.counters["max_prepare_ms"] = maxPrepareMs;
    st.counters["mean_ms"] = totalMs / frames;
    st.counters["turns"] = s.model.turnCount();
    st.counters["cache_MB"] = s.model.cacheBytes() / 1048576.0;
}
BENCHMARK(BM_NeedleFrame)
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 0})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// A whole stage repainted (a window uncovered), the worst a frame can ask.
void BM_FullStageRepaint(benchmark::State &st)
{
    const QSize size(int(st.range(0)), int(st.range(1)));
    NeedleStage s(size);
    s.model.setSpriteAngle(s.id, 37);
    const QRegion all(QRect(QPoint(0, 0), size));
    for (auto _ : st) {
        QPainter p(&s.target);
        s.model.render(p, all);
    }
}
BENCHMARK(BM_FullStageRepaint)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The widget itself: step, then repaint the changed region through the window's backing store.
void BM_WidgetFrame(benchmark::State &st)
{
    const QSize size(int(st.range(0)), int(st.range(1)));
    const double scale = size.height() / 768.0;
    AnimationStage stage;
    stage.setAutoStep(false);
    stage.resize(size);
    stage.setBackgroundPicture(wheelBackground(size));
    SpriteTemplate needle;
    needle.setPicture(needlePicture(int(28 * scale), int(443 * scale)));
    const int id = stage.createSprite(needle, int(696 * scale), int(97 * scale));
    stage.show();
    QApplication::processEvents();
    stage.startRotation(id, 25, 1);
    for (int i = 0; i < 400; ++i)
        stage.model().step(StageModel::kTickMs);
    stage.model().takeDirtyRegion();
    double maxMs = 0;
    QElapsedTimer clock;
    for (auto _ : st) {
        clock.start();
        stage.model().step(16);
        stage.repaint(stage.model().takeDirtyRegion());
        maxMs = std::max(maxMs, clock.nsecsElapsed() / 1e6);
    }
    st.counters["max_ms"] = maxMs;
}
BENCHMARK(BM_WidgetFrame)->Args({1024, 768})->Args({1920, 1080})->Iterations(600)->Unit(benchmark::kMillisecond);

// The widget on its own frame timer for two seconds with the needle turning at full speed: frames painted per
// second and the longest gap between two paints.
class PaintClock : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (clock.isValid())
                maxGapMs = std::max(maxGapMs, clock.nsecsElapsed() / 1e6);
            clock.start();
            ++paints;
        }
        return false;
    }
    QElapsedTimer clock;
    double maxGapMs = 0;
    int paints = 0;
};

void BM_WidgetTimerFps(benchmark::State &st)
{
    const QSize size(int(st.range(0)), int(st.range(1)));
    const double scale = size.height() / 768.0;
    AnimationStage stage;
    stage.resize(size);
    stage.setBackgroundPicture(wheelBackground(size));
    SpriteTemplate needle;
    needle.setPicture(needlePicture(int(28 * scale), int(443 * scale)));
    const int id = stage.createSprite(needle, int(696 * scale), int(97 * scale));
    stage.show();
    QApplication::processEvents();
    PaintClock paints;
    for (auto _ : st) {
        stage.startRotation(id, 25, 1);
        stage.installEventFilter(&paints);
        paints.clock.invalidate();
        paints.paints = 0;
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        stage.removeEventFilter(&paints);
    }
    st.counters["fps"] = paints.paints / 2.0;
    st.counters["max_gap_ms"] = paints.maxGapMs;
}
BENCHMARK(BM_WidgetTimerFps)->Args({1024, 768})->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond);

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An idle stage: background, needle at rest, the space bar watched, the event loop running for a second.
void BM_IdleStageCpu(benchmark::State &st)
{
    AnimationStage stage;
    stage.resize(1024, 768);
    stage.setBackgroundPicture(wheelBackground(QSize(1024, 768)));
    SpriteTemplate needle;
    needle.setPicture(needlePicture(28, 443));
    stage.createSprite(needle, 696, 97);
    stage.watchKeys(400, {32});
    stage.show();
    QApplication::processEvents();
    double cpu = 0, wall = 0;
    for (auto _ : st) {
        const double before = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += cpuSeconds() - before;
        wall += clock.nsecsElapsed() / 1e9;
    }
    st.counters["cpu_percent"] = 100.0 * cpu / wall;
    st.counters["timer_running"] = stage.isTimerRunning();
}
BENCHMARK(BM_IdleStageCpu)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
