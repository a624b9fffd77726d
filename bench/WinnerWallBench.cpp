// The number draw's wall of 100 winners at 1920x1080, at time scale 1.
// - BM_WallRevealOnTheScreen: a manual draw on the real screen, one press of the space bar for a class of 100
//   drawn at once; the reveal is watched from the outside (FrameWatch): each frame's wall and processor time on
//   the GUI thread and the interval between painted frames, over the whole reveal.
// - BM_WallRevealSteps: the wall alone, stepped 60 times a second through the reveal: the time of each step
//   with its repaint.
#include "BenchLoop.h"
#include "state/AppState.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "draws/number/WinnerWall.h"
#include "FrameWatch.h"
#include "ImportResponder.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

class SilentSound : public SoundBackend
{
public:
    int start(SoundChannel, const QString &, bool, std::function<void()>) override { return m_next++; }
    void stop(int) override {}
    void setVolume(SoundChannel, double) override {}
    int lengthMs(const QString &) override { return -1; }

private:
    int m_next = 1;
};

QStringList masked(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("139****%1").arg(1000 + i * 89 % 9000, 4, 10, QLatin1Char('0'));
    return out;
}

void BM_WallRevealOnTheScreen(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString pool = dir.filePath(QStringLiteral("pool.txt"));
    {
        QFile f(pool);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < 5000; ++i)
            f.write(QStringLiteral("139%1\r\n").arg(10000000 + i * 7919, 8, 10, QLatin1Char('0')).toLatin1());
    }
    AppState app(dir.path(), QSize(1920, 1080));
    QWidget console;
    auto *panel = new NumberPanel(app, &console);
    WinnersList winners;
    ImportResponder importer;
    importer.file = pool;
    Dialogs::setResponder(&importer);
    SilentSound sound;
    Sound::setBackend(&sound);
    panel->findChild<QAbstractButton *>(QStringLiteral("单选框7"))->click();
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("10"));
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->setText(QStringLiteral("30"));
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框8"))->setText(QStringLiteral("100"));
    panel->findChild<QLineEdit *>(QStringLiteral("每次抽出编辑框4"))->setText(QStringLiteral("100"));
    panel->findChild<QAbstractButton *>(QStringLiteral("开奖自动按钮"))->click(); // manual
    panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
    TimeScale::setFactor(1.0);
    QList<double> frameMs, cpuMs, intervalMs;
    for (auto _ : st) {
        // A manual draw counts the panel's quantity down: each run starts from 100 again.
        panel->findChild<QLineEdit *>(QStringLiteral("编辑框8"))->setText(QStringLiteral("100"));
        panel->setSpaceToggle(false);
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
        QPointer<NumberDrawScreen> screen = new NumberDrawScreen(app, panel, &winners, &console);
        screen->show();
        processFor(2500); // the draw-time sound, then the roll
        auto *wall = screen->findChild<WinnerWall *>();
        FrameWatch watch(wall);
        watch.start();
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(screen, &space);
        // The event loop sleeps between frames as the program's does, so FrameWatch sees each wake.
        QElapsedTimer shown;
        shown.start();
        QTimer wake;
        wake.start(50);
        while (shown.elapsed() < 200 + WinnerWall::revealMs())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.stop();
        if (wall->winners().size() != 100) {
            st.SkipWithError("the wall did not show 100 winners");
            break;
        }
        frameMs += watch.frameMs;
        cpuMs += watch.frameCpuMs;
        intervalMs += watch.intervalMs.mid(1);
        screen->close();
        processFor(100);
    }
    Sound::setBackend(nullptr);
    Dialogs::setResponder(nullptr);
    Clock::reset();
    st.counters["frames"] = frameMs.size();
    st.counters["frame_ms_median"] = FrameWatch::median(frameMs);
    st.counters["frame_ms_max"] = FrameWatch::maximum(frameMs);
    st.counters["frame_cpu_ms_max"] = FrameWatch::maximum(cpuMs);
    st.counters["interval_ms_median"] = FrameWatch::median(intervalMs);
    st.counters["interval_ms_max"] = FrameWatch::maximum(intervalMs);
}
BENCHMARK(BM_WallRevealOnTheScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WallRevealSteps(benchmark::State &st)
{
    QWidget screen;
    screen.resize(1920, 1080);
    auto *wall = new WinnerWall(&screen);
    wall->setGeometry(1920 * 10 / 1024, 1080 * 6 / 768, 1920 * 1004 / 1024, 1080 * 510 / 768);
    screen.show();
    processFor(300);           // exposed: a repaint paints now
    TimeScale::setFactor(0.0); // the wall's own timer stays off: the steps are ours
    QList<double> stepMs;
    for (auto _ : st) {
        wall->showWinners(QStringLiteral("四等奖 · 扑克 · 100 人中奖"), masked(100), 1080);
        wall->rewindReveal();
        processFor(50);
        QElapsedTimer t;
        for (int elapsed = 0; elapsed <= WinnerWall::revealMs(); elapsed += 16) {
            t.start();
            wall->step(elapsed == 0 ? 0 : 16);
            stepMs << t.nsecsElapsed() / 1e6;
        }
    }
    TimeScale::setFactor(1.0);
    st.counters["steps"] = stepMs.size();
    st.counters["step_ms_median"] = FrameWatch::median(stepMs);
    st.counters["step_ms_max"] = FrameWatch::maximum(stepMs);
}
BENCHMARK(BM_WallRevealSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
