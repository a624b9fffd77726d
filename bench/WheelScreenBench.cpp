// The wheel screen on a projector: frame times with the needle turning at full speed, a whole spin at
// 1920x1080 with a scheduled voice starting in the middle of it (run it on a display: QT_QPA_PLATFORM=xcb under
// Xvfb), and the cost of the idle screen (Start button pulsing, nothing turning).
#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/wheel/WheelDrawScreen.h"
#include "draws/wheel/WheelPanel.h"
#include "media/VoicePage.h"
#include "platform/Clock.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"

#include "FrameWatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTreeWidget>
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

// A whole spin of the three-prize wheel at 1920x1080, played by the real mixer (SDL's dummy device where there is
// none), from the press of Start until the needle's result stands. With range(0) = 1 the voice schedule runs
// beside it, and the minute of its entry comes a few frames into the spin: the schedule's own tick starts the voice
// while the needle turns at full speed. Frames and wakes are watched from the event loop (see FrameWatch): the
// frame's wall and processor time, the interval between painted frames, the longest wake, and the wake in which the
// voice started.
void BM_WheelSpinAt1920x1080WithAVoice(benchmark::State &st)
{
    const bool withVoice = st.range(0) != 0;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("voices"));
    {
        QFile voice(dir.filePath(QStringLiteral("voices/提醒.mp3")));
        voice.open(QIODevice::WriteOnly);
        voice.write(silentMp3());
    }
    const QSize size(1920, 1080);
    AppState app(dir.path(), size);
    app.setDrawScreenSize(size);
    WheelPanel panel(app);
    panel.chooseLayout(1);
    WinnersList winners;
    QWidget console;
    auto *page = new VoicePage(&console, &console);
    page->setVoiceDirectory(dir.filePath(QStringLiteral("voices")));
    const QDate day(2024, 5, 6);
    TimeScale::setFactor(1.0);

    QList<double> frameMs, frameCpuMs, intervalMs;
    double longestWakeMs = 0, longestWakeCpuMs = 0, voiceWakeMs = 0, voiceWakeCpuMs = 0;
    int voicesStartedInSpin = 0;
    for (auto _ : st) {
        Clock::setNow(QDateTime(day, QTime(10, 29, 59)));
        page->stopSchedule();
        page->playlist()->clear();
        if (withVoice) {
            page->playlist()->addTopLevelItem(
                new QTreeWidgetItem(QStringList{QStringLiteral("提醒.mp3"), QStringLiteral("2024年5月6日10时30分")}));
            page->startSchedule();
        }
        QPointer<WheelDrawScreen> screen = new WheelDrawScreen(app, &panel, &winners);
        screen->show();
        {
            // The screen settles (first paints, the Start picture) before the press.
            QEventLoop settle;
            QTimer::singleShot(500, &settle, &QEventLoop::quit);
            settle.exec();
        }
        FrameWatch watch(screen->stage());
        bool playingBefore = page->isPlaying();
        watch.wakeEnded = [&](double wall, double cpu) {
            if (!playingBefore && page->isPlaying()) {
                voiceWakeMs = std::max(voiceWakeMs, wall);
                voiceWakeCpuMs = std::max(voiceWakeCpuMs, cpu);
                ++voicesStartedInSpin;
            }
            playingBefore = page->isPlaying();
            // The minute of the voice's entry comes in the tenth frame of the spin.
            if (watch.frameMs.size() == 10)
                Clock::setNow(QDateTime(day, QTime(10, 30, 0)));
        };
        watch.intervalCounts = [&screen] { return screen && screen->phase() == WheelDrawScreen::Phase::Fast; };
        watch.start();
        screen->spin();
        while (screen && screen->isSpinning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.stop();
        frameMs += watch.frameMs;
        frameCpuMs += watch.frameCpuMs;
        intervalMs += watch.intervalMs;
        if (watch.longestWakeMs > longestWakeMs) {
            longestWakeMs = watch.longestWakeMs;
            longestWakeCpuMs = watch.longestWakeCpuMs;
        }
        if (screen)
            screen->close();
        while (screen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    page->stopSchedule();
    Clock::reset();
    st.counters["frames"] = frameMs.size();
    st.counters["frame_ms_median"] = FrameWatch::median(frameMs);
    st.counters["frame_ms_max"] = FrameWatch::maximum(frameMs);
    st.counters["frame_cpu_ms_median"] = FrameWatch::median(frameCpuMs);
    st.counters["frame_cpu_ms_max"] = FrameWatch::maximum(frameCpuMs);
    st.counters["fast_interval_ms_median"] = FrameWatch::median(intervalMs);
    st.counters["fast_interval_ms_max"] = FrameWatch::maximum(intervalMs);
    st.counters["fast_intervals_over_20ms"] =
        double(std::count_if(intervalMs.begin(), intervalMs.end(), [](double ms) { return ms > 20; }));
    st.counters["longest_wake_ms"] = longestWakeMs;
    st.counters["longest_wake_cpu_ms"] = longestWakeCpuMs;
    if (withVoice) {
        st.counters["voices_started_in_spin"] = voicesStartedInSpin;
        st.counters["voice_wake_ms"] = voiceWakeMs;
        st.counters["voice_wake_cpu_ms"] = voiceWakeCpuMs;
    }
}
BENCHMARK(BM_WheelSpinAt1920x1080WithAVoice)
    ->ArgName("voice")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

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
