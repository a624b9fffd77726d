// The number draw's measured figures: generating a million codes and confirming them into
// "phonenumauto.txt" (time, longest stall of the console's event loop, resident memory growth), reading a
// million-entry pool, and the roll's frame intervals at 20 ms.
#include "state/AppState.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "draws/number/ParticipantPool.h"
#include "platform/Clock.h"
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
#include <QTimer>
#include <benchmark/benchmark.h>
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
    struct Importer : DialogResponder
    {
        QString file;
        MessageAnswer answerMessage(const MessageRequest &) override { return MessageAnswer::Ok; }
        QStringList answerFile(const FileRequest &) override { return {file}; }
    } importer;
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

} // namespace
