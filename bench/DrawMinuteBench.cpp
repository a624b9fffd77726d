// The number draw's draw minute over a pool of 1,000,000 and 10,000,000 codes, at time scale 1: the time
// from the draw-time sound (the tick that finds the draw minute) to the first roll frame, less the screen's
// own 1800 ms pause after that sound, and the longest stall of the event loop in between. The screen is
// opened either some seconds ahead of the draw minute, as the operator does, or at the draw minute itself.
#include "BenchLoop.h"
#include "state/AppState.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "platform/Clock.h"
#include "ImportResponder.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kDrawTimePauseMs = 1800;

// Notes the moment the draw-time sound starts; every sound is silent and plays until it is stopped.
class MinuteWatch : public SoundBackend
{
public:
    int start(SoundChannel, const QString &source, bool, std::function<void()>) override
    {
        if (source.endsWith(QLatin1String("/draw_time.wav")))
            drawMinute = clock.nsecsElapsed();
        return m_nextId++;
    }
    void stop(int) override {}
    void setVolume(SoundChannel, double) override {}
    int lengthMs(const QString &) override { return -1; }

    QElapsedTimer clock;
    qint64 drawMinute = -1;

private:
    int m_nextId = 1;
};

QString poolFile(const QTemporaryDir &dir, qint64 count)
{
    const QString path = dir.filePath(QStringLiteral("pool.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    bytes.reserve(1 << 20);
    for (qint64 i = 0; i < count; ++i) {
        bytes += "139" + QByteArray::number(10000000 + i) + "\r\n";
        if (bytes.size() >= (1 << 20) - 32) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
    return path;
}

// range(0): codes in the pool; range(1): 1 when the screen opens ahead of the draw minute.
void BM_DrawMinuteToFirstFrame(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString pool = poolFile(dir, state.range(0));
    AppState app(dir.path(), QSize(1024, 768));
    QWidget console;
    auto *panel = new NumberPanel(app, &console);
    WinnersList winners;
    ImportResponder importer;
    importer.file = pool;
    Dialogs::setResponder(&importer);
    MinuteWatch sound;
    Sound::setBackend(&sound);
    panel->findChild<QAbstractButton *>(QStringLiteral("单选框7"))->click();
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("10"));
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->setText(QStringLiteral("30"));
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框8"))->setText(QStringLiteral("1"));
    panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
    TimeScale::setFactor(1.0);
    const bool ahead = state.range(1) != 0;

    qint64 sum = 0;
    qint64 worst = 0;
    qint64 longestStall = 0;
    int runs = 0;
    for (auto _ : state) {
        // Ahead: the screen waits some seconds before the draw minute, a second per million codes and more.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, ahead ? 29 : 30, ahead ? 50 : 0)));
        sound.drawMinute = -1;
        sound.clock.start();
        QPointer<NumberDrawScreen> screen = new NumberDrawScreen(app, panel, &winners, &console);
        screen->show();
        if (ahead) {
            processFor(1500 + state.range(0) / 1000);
            Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
        }
        qint64 firstFrame = -1;
        qint64 lastTick = -1;
        qint64 stall = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const qint64 now = sound.clock.nsecsElapsed();
            if (sound.drawMinute >= 0 && firstFrame < 0 && lastTick >= 0)
                stall = std::max(stall, now - std::max(lastTick, sound.drawMinute));
            lastTick = now;
        });
        watch.start(5);
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] {
            if (firstFrame < 0) {
                firstFrame = sound.clock.nsecsElapsed();
                screen->close();
            }
        });
        while (screen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.stop();
        if (firstFrame < 0 || sound.drawMinute < 0) {
            state.SkipWithError("the draw did not start");
            break;
        }
        const qint64 ms = (firstFrame - sound.drawMinute) / 1000000;
        sum += ms;
        worst = std::max(worst, ms);
        longestStall = std::max(longestStall, stall / 1000000);
        ++runs;
    }
    Sound::setBackend(nullptr);
    Dialogs::setResponder(nullptr);
    Clock::reset();
    if (runs == 0)
        return;
    state.counters["minute_to_first_frame_ms"] = double(sum) / runs;
    state.counters["beyond_1800ms_pause_ms"] = double(sum) / runs - kDrawTimePauseMs;
    state.counters["worst_ms"] = double(worst);
    state.counters["longest_stall_ms"] = double(longestStall);
}
BENCHMARK(BM_DrawMinuteToFirstFrame)
    ->ArgNames({"codes", "opened_ahead"})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({10000000, 1})
    ->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
