// The number draw's measured figures: generating a million codes and confirming them into
// "phonenumauto.txt" (time, longest stall of the console's event loop, resident memory growth), reading a
// million-entry pool, the roll's frame intervals at 20 ms, and the roll at 1920×1080 with a scheduled voice
// starting in the middle of it (run it on a display: QT_QPA_PLATFORM=xcb under Xvfb).
#include "state/AppState.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "draws/number/ParticipantPool.h"
#include "media/VoicePage.h"
#include "platform/Clock.h"
#include "FrameWatch.h"
#include "ImportResponder.h"
#include "platform/Dialogs.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QAbstractEventDispatcher>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

namespace {

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

// Longest gap between ticks of a 5 ms timer: how long the event loop went unserved.
class StallWatch
{
public:
    StallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start(5);
    }
    qint64 longestMs()
    {
        m_longest = std::max(m_longest, m_clock.elapsed());
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

void BM_GenerateMillionAndConfirm(benchmark::State &state)
{
    QTemporaryDir dir;
    AppState app(dir.path(), QSize(1024, 768));
    double rssGrowth = 0;
    qint64 stall = 0;
    qint64 fileBytes = 0;
    qint64 generateStall = 0;
    bool lastRowOnView = false;
    for (auto _ : state) {
        QWidget console;
        console.resize(800, 400);
        auto *panel = new NumberPanel(app, &console);
        panel->setGeometry(0, 48, 563, 296);
        console.show();
        QApplication::processEvents();
        const double before = residentMb();
        StallWatch watch;

        panel->findChild<QAbstractButton *>(QStringLiteral("单选框6"))->click();
        if (state.range(0))
            panel->findChild<QAbstractButton *>(QStringLiteral("显示抽奖号"))->click(); // the list is on view
        panel->findChild<QLineEdit *>(QStringLiteral("号码式前缀编辑框"))->setText(QStringLiteral("138"));
        panel->findChild<QLineEdit *>(QStringLiteral("号码式小数编辑框"))->setText(QStringLiteral("10000000"));
        panel->findChild<QLineEdit *>(QStringLiteral("号码式大数编辑框"))->setText(QStringLiteral("10999999"));
        panel->findChild<QAbstractButton *>(QStringLiteral("生成抽奖号"))->click();
        QApplication::processEvents();
        generateStall = std::max(generateStall, watch.longestMs());
        panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
        // The list is written in pieces with the event loop served between them.
        while (panel->isBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The list lays its rows out in batches: the watch goes on until that is done too.
        QEventLoop settle;
        QTimer::singleShot(600, &settle, &QEventLoop::quit);
        settle.exec();
        if (state.range(0)) {
            auto *list = panel->findChild<QListView *>(QStringLiteral("号码式_抽奖列表框"));
            list->scrollToBottom();
            QApplication::processEvents();
            const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
            lastRowOnView = list->viewport()->rect().intersects(list->visualRect(last));
        }

        stall = std::max(stall, watch.longestMs());
        rssGrowth = std::max(rssGrowth, residentMb() - before);
        fileBytes = QFile(app.dataPath(NumberPanel::autoNumbersFileName())).size();
    }
    state.counters["longest_stall_ms"] = static_cast<double>(stall);
    state.counters["stall_until_generated_ms"] = static_cast<double>(generateStall);
    state.counters["rss_growth_MB"] = rssGrowth;
    state.counters["file_MB"] = fileBytes / (1024.0 * 1024.0);
    if (state.range(0))
        state.counters["last_row_reachable"] = lastRowOnView ? 1 : 0;
}
BENCHMARK(BM_GenerateMillionAndConfirm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

QString millionPoolFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("pool.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    bytes.reserve(13 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        bytes += "139" + QByteArray::number(10000000 + i) + "\r\n";
    file.write(bytes);
    return path;
}

void BM_ReadMillionEntryPool(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = millionPoolFile(dir);
    for (auto _ : state) {
        const ParticipantPool pool = ParticipantPool::readFile(path);
        if (pool.size() != 1000000)
            state.SkipWithError("wrong pool size");
        benchmark::DoNotOptimize(pool.size());
    }
}
BENCHMARK(BM_ReadMillionEntryPool)->Unit(benchmark::kMillisecond);

// A real draw at time scale 1 from a million entries, watched for the first winner's 100 roll frames.
void BM_RollAt20ms(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString poolPath = millionPoolFile(dir);
    AppState app(dir.path(), QSize(1024, 768));
    QWidget console;
    auto *panel = new NumberPanel(app, &console);
    WinnersList winners;
    ImportResponder importer;
    importer.file = poolPath;
    Dialogs::setResponder(&importer);
    panel->findChild<QAbstractButton *>(QStringLiteral("语音自动按钮"))->click();
    panel->findChild<QAbstractButton *>(QStringLiteral("单选框7"))->click();
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("10"));
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->setText(QStringLiteral("30"));
    panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    TimeScale::setFactor(1.0);

    QList<qint64> intervals;
    for (auto _ : state) {
        QPointer<NumberDrawScreen> screen = new NumberDrawScreen(app, panel, &winners, &console);
        screen->show();
        QElapsedTimer clock;
        int frames = 0;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] {
            if (frames++ > 0)
                intervals << clock.nsecsElapsed() / 1000;
            clock.restart();
            if (frames == 100)
                screen->close();
        });
        while (screen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Dialogs::setResponder(nullptr);
    qint64 longest = 0;
    qint64 sum = 0;
    int late = 0;
    for (qint64 us : intervals) {
        longest = std::max(longest, us);
        sum += us;
        // A frame is dropped when the next one comes a whole period late.
        if (us >= 40000)
            ++late;
    }
    state.counters["frames"] = intervals.size();
    state.counters["mean_interval_ms"] = intervals.isEmpty() ? 0 : sum / 1000.0 / intervals.size();
    state.counters["longest_interval_ms"] = longest / 1000.0;
    state.counters["dropped_frames"] = late;
}
BENCHMARK(BM_RollAt20ms)->Unit(benchmark::kMillisecond)->Iterations(1);

// Processor time of the calling thread: what a frame costs, whatever else the machine runs meanwhile.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The roll of the first prize's winner at 1920×1080, drawn by the real mixer (SDL's dummy device without
// one), with the voice schedule's entry for the draw minute starting inside frame 50. A frame's time is
// what the GUI thread spends on it: from showing the entry until the event loop is idle again (the banner
// painted, and the voice started in that one), in wall time and in the thread's processor time (on a busy
// machine the wall time also holds the time other processes had the processor); the interval is from one
// frame to the next (20 ms of wait and the frame's time).
void BM_RollAt1920x1080WithAVoice(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList pool;
    for (int i = 0; i < 1000; ++i)
        pool << QStringLiteral("139%1").arg(10000000 + i * 7919);
    const QString poolPath = dir.filePath(QStringLiteral("pool.txt"));
    {
        QFile file(poolPath);
        file.open(QIODevice::WriteOnly);
        file.write((pool.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    QDir(dir.path()).mkdir(QStringLiteral("voices"));
    {
        QFile voice(dir.filePath(QStringLiteral("voices/提醒.mp3")));
        voice.open(QIODevice::WriteOnly);
        voice.write(silentMp3());
    }
    AppState app(dir.path(), QSize(1920, 1080));
    QWidget console;
    auto *panel = new NumberPanel(app, &console);
    auto *page = new VoicePage(&console, &console);
    page->setVoiceDirectory(dir.filePath(QStringLiteral("voices")));
    WinnersList winners;
    ImportResponder importer;
    importer.file = poolPath;
    Dialogs::setResponder(&importer);
    panel->findChild<QAbstractButton *>(QStringLiteral("单选框7"))->click();
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("10"));
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->setText(QStringLiteral("30"));
    panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
    const QDateTime drawMinute(QDate(2024, 5, 6), QTime(10, 30, 0));
    Clock::setNow(drawMinute);
    TimeScale::setFactor(1.0);

    QList<double> frameMs, frameCpuMs, intervalMs;
    double voiceFrameMs = 0, voiceStartMs = 0;
    bool voiceStarted = false;
    for (auto _ : state) {
        page->playlist()->clear();
        page->playlist()->addTopLevelItem(
            new QTreeWidgetItem(QStringList{QStringLiteral("提醒.mp3"), QStringLiteral("2024年5月6日10时30分")}));
        QPointer<NumberDrawScreen> screen = new NumberDrawScreen(app, panel, &winners, &console);
        screen->setGeometry(0, 0, 1920, 1080);
        screen->show();
        QElapsedTimer sinceFrame, busy;
        double cpuAtFrame = 0;
        bool inFrame = false;
        int frames = 0;
        const QMetaObject::Connection idle =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
                if (inFrame) {
                    frameMs << busy.nsecsElapsed() / 1e6;
                    frameCpuMs << threadCpuMs() - cpuAtFrame;
                    if (frames == 50)
                        voiceFrameMs = std::max(voiceFrameMs, frameMs.last());
                    inFrame = false;
                }
            });
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] {
            if (frames++ > 0)
                intervalMs << sinceFrame.nsecsElapsed() / 1e6;
            sinceFrame.restart();
            busy.restart();
            cpuAtFrame = threadCpuMs();
            inFrame = true;
            if (frames == 50) {
                // The schedule is started and its tick finds the entry of this minute: the voice starts inside
                // this frame.
                QElapsedTimer start;
                start.start();
                page->startSchedule();
                page->onScheduleTick();
                voiceStartMs = std::max(voiceStartMs, start.nsecsElapsed() / 1e6);
                voiceStarted = page->isPlaying();
            }
            if (frames == 100)
                screen->close();
        });
        while (screen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(idle);
        page->stopSchedule();
    }
    Dialogs::setResponder(nullptr);
    Clock::reset();
    const auto worst = [](const QList<double> &values) {
        return values.isEmpty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    double sum = 0;
    for (double ms : intervalMs)
        sum += ms;
    state.counters["voice_started"] = voiceStarted ? 1 : 0;
    state.counters["voice_frame_ms"] = voiceFrameMs;
    state.counters["voice_start_ms"] = voiceStartMs;
    state.counters["frames"] = frameMs.size();
    state.counters["longest_frame_ms"] = worst(frameMs);
    state.counters["longest_frame_cpu_ms"] = worst(frameCpuMs);
    state.counters["frames_over_20ms"] =
        std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 20; });
    state.counters["mean_interval_ms"] = intervalMs.isEmpty() ? 0 : sum / intervalMs.size();
    state.counters["longest_interval_ms"] = worst(intervalMs);
}
BENCHMARK(BM_RollAt1920x1080WithAVoice)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
