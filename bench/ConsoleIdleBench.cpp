// The idle console's share of one processor core, with and without the voice schedule running: the whole console
// as the program builds it, left alone on a page for PRIZEDRAW_IDLE_SECONDS (30 by default) after two seconds to
// settle. The processor time is the whole process's (every thread: the GUI thread, the mixer's thread once a voice
// has opened it), over the wall time. Wakes per second count how often the GUI thread's event loop woke up. Run it
// on a display (QT_QPA_PLATFORM=xcb under Xvfb) as bench/console_idle.sh does, or offscreen.
#include "BenchLoop.h"
#include "app/ConsoleWindow.h"
#include "media/VoicePage.h"
#include "platform/Clock.h"
#include "platform/TimeScale.h"
#include "state/AppState.h"

#include "FrameWatch.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int idleSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("PRIZEDRAW_IDLE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 30;
}

// range(0): the schedule runs; range(1): a scheduled voice has played before (so the mixer is open);
// range(2): the voice page is on view (else the mode page).
void BM_ConsoleIdle(benchmark::State &st)
{
    const bool schedule = st.range(0) != 0;
    const bool voicePlayed = st.range(1) != 0;
    const bool voicePageShown = st.range(2) != 0;
    TimeScale::setFactor(1.0);
    Clock::reset();
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("voices"));
    const QString folder = dir.filePath(QStringLiteral("voices"));
    for (const auto &[name, seconds] : {std::pair{QStringLiteral("提醒.mp3"), 10}, {QStringLiteral("开始.mp3"), 2}}) {
        QFile voice(QDir(folder).filePath(name));
        voice.open(QIODevice::WriteOnly);
        voice.write(silentMp3(seconds));
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    AppState state(dir.path(), screen ? screen->size() : QSize(1024, 768));
    ConsoleWindow console(state);
    console.show();
    state.setVoiceDirectory(folder);
    console.showVoicePage();
    auto *page = console.findChild<VoicePage *>();
    if (!page || !runUntil([page] { return !page->isBusy() && page->folderList()->topLevelItemCount() == 2; }, 10000)) {
        st.SkipWithError("the voice folder was not listed");
        return;
    }
    if (schedule) {
        // An entry of tomorrow keeps the schedule running without firing.
        const QString tomorrow = Clock::dateText(QDate::currentDate().addDays(1)) + QStringLiteral("12时0分");
        page->playlist()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("提醒.mp3"), tomorrow}));
        if (voicePlayed) {
            // A two-second voice due this minute plays first (not too near the minute's end).
            runUntil([] { return QTime::currentTime().second() < 50; }, 15000);
            const QDateTime now = QDateTime::currentDateTime();
            const QString thisMinute = Clock::dateText(now.date()) +
                                       QStringLiteral("%1时%2分").arg(now.time().hour()).arg(now.time().minute());
            page->playlist()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("开始.mp3"), thisMinute}));
        }
        page->startSchedule();
        if (voicePlayed && (!runUntil([page] { return page->isPlaying(); }, 5000) ||
                            !runUntil([page] { return !page->isPlaying(); }, 15000))) {
            st.SkipWithError("the voice of this minute did not play");
            return;
        }
        if (!page->scheduleActive()) {
            st.SkipWithError("the schedule is not running");
            return;
        }
    }
    if (!voicePageShown)
        console.showModePage();
    runFor(2000);

    int wakes = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&wakes] { ++wakes; });
    double share = 0, wallSeconds = 0;
    for (auto _ : st) {
        wakes = 0;
        const double before = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor(idleSeconds() * 1000);
        wallSeconds = wall.elapsed() / 1000.0;
        share = (processCpuSeconds() - before) / wallSeconds;
    }
    QObject::disconnect(counting);
    st.counters["cpu_percent_of_one_core"] = share * 100;
    st.counters["wakes_per_s"] = wakes / wallSeconds;
    st.counters["schedule_active"] = page->scheduleActive() ? 1 : 0;
    page->stopSchedule();
}
BENCHMARK(BM_ConsoleIdle)
    ->ArgNames({"schedule", "voice_played", "voice_page"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
