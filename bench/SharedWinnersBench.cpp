// The shared winners database against the local file. Needs PRIZEDRAW_BENCH_PG_URI (a server of
// scripts/pg-test-cluster.sh, say).
//   SaveAtClose/0: 10,000 winners into Winrecord.edb; /1: into the shared table, none delivered before
//   (the server was away all evening); /2: into the shared table after each row was delivered as won.
//   ConcurrentClaims: 4 connections claim the same 100 winners at once; every row must be claimed
//   exactly once (claims_won == 100).
//   DrawWithTheServer/<how>: an 8-winner number draw at 1920x1080 at time scale 1 with the shared database,
//   the server 0 answering, 1 stopped (SIGSTOP) for 30 s from the first winner, 2 black-holed (a port that
//   takes connections and never answers) until the draw is over, 3 unreachable for 60 s from the first
//   winner (the loopback of the benchmark's network namespace taken down: run by
//   bench/shared_db_stalls.sh, which makes the namespace and the server in it). Counters: the longest
//   stall of the GUI thread (a 5 ms timer's longest gap), painted frames over 20 ms, the winners on the
//   server afterwards (each once), seconds from the end of the draw until all were there.
//   ClaimWithTheRowLocked: the desk's claim while another station holds the row for 10 s: when the
//   operator is told, what, and the longest stall; then the claim once the lock is gone.
#include "BenchDatabases.h"
#include "FrameWatch.h"
#include "ImportResponder.h"
#include "components/PictureButton.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TimeScale.h"
#include "records/RedemptionPage.h"
#include "records/SharedWinnersBackend.h"
#include "records/SharedWinnersWorker.h"
#include "state/AppState.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <thread>

namespace {

class NoDialogs : public DialogResponder
{
public:
    MessageAnswer answerMessage(const MessageRequest &request) override
    {
        qWarning("%s", qPrintable(request.text));
        return MessageAnswer::Ok;
    }
    QStringList answerFile(const FileRequest &) override { return {}; }
};

// Longest gap between ticks of a 5 ms timer: how long the event loop went unserved.
class StallWatch
{
public:
    StallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.restart();
            const double cpu = threadCpuMs();
            // What the GUI thread itself spent in the gap; the rest of a long gap is the machine's (the
            // thread waited for a processor).
            m_busiest = std::max(m_busiest, cpu - m_lastCpu);
            m_lastCpu = cpu;
            if (gap > m_longest) {
                m_longest = gap;
                m_longestEndedAt = m_since.elapsed();
            }
        });
        m_clock.start();
        m_since.start();
        m_lastCpu = threadCpuMs();
        m_timer.start(5);
    }
    // The most processor time the GUI thread spent between two ticks.
    double busiestMs() const { return m_busiest; }
    qint64 longestMs() const { return std::max(m_longest, m_clock.elapsed()); }
    // When the longest gap ended, from the watch's start.
    qint64 longestEndedAtMs() const { return m_longestEndedAt; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock, m_since;
    qint64 m_longest = 0, m_longestEndedAt = 0;
    double m_lastCpu = 0, m_busiest = 0;
};

void turnFor(qint64 ms, const std::function<bool()> &done = {})
{
    // The loop sleeps between events as the program's does (a frame ends when it would sleep); a timer
    // wakes it for the deadline.
    QTimer wake;
    wake.start(10);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(done && done()))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QString PgValue(const QString &uri, const char *sql)
{
    PGconn *c = PQconnectdb(uri.toUtf8().constData());
    PGresult *r = PQexec(c, sql);
    const QString v =
        PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    PQfinish(c);
    return v;
}

void fillList(WinnersList &list, int rows)
{
    for (int i = 0; i < rows; ++i)
        list.appendWinnerRow(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("转盘奖"),
                             QStringLiteral("豪华电饭煲一台%1").arg(i % 7));
}

void SaveAtClose(benchmark::State &state)
{
    NoDialogs dialogs;
    Dialogs::setResponder(&dialogs);
    QTemporaryDir dir;
    const int mode = static_cast<int>(state.range(0));
    const QString uri = mode == 0 ? QString() : BenchDatabases::databaseUri(QStringLiteral("bench_save"));
    if (mode != 0 && uri.isEmpty()) {
        state.SkipWithError("PRIZEDRAW_BENCH_PG_URI is not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        WinnersList list; // no journal: the journal's cost is measured on its own
        std::unique_ptr<WinnersDatabase> database;
        const auto open = [&] {
            database = std::make_unique<WinnersDatabase>(
                list, dir.path(), WinnersDatabase::backendFor(uri, dir.path(), "bench"), "bench");
        };
        if (mode == 2)
            open(); // each row goes to the server as it is won
        fillList(list, 10000);
        if (mode != 2)
            open();
        // Rows delivered as won have gone before the close.
        if (database->worker())
            turnFor(120000, [&] { return database->worker()->pending() == 0; });
        state.ResumeTiming();
        std::optional<bool> saved;
        database->saveWinnersAtExit(nullptr, [&saved](bool ok) { saved = ok; });
        turnFor(120000, [&] { return saved.has_value(); });
        if (!saved.value_or(false))
            state.SkipWithError("save failed");
    }
    Dialogs::setResponder(nullptr);
}
BENCHMARK(SaveAtClose)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void ConcurrentClaims(benchmark::State &state)
{
    const QString uri = BenchDatabases::databaseUri(QStringLiteral("bench_claims"));
    if (uri.isEmpty()) {
        state.SkipWithError("PRIZEDRAW_BENCH_PG_URI is not set");
        return;
    }
    constexpr int kRows = 100, kDesks = 4;
    int claimsWon = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        WinnersList list;
        WinnersDatabase database(list, dir.path(), WinnersDatabase::backendFor(uri, dir.path(), "stage"), "stage");
        fillList(list, kRows); // delivered as won
        turnFor(60000, [&] { return database.worker()->pending() == 0; });
        std::vector<std::unique_ptr<SharedWinnersBackend>> desks;
        for (int d = 0; d < kDesks; ++d) {
            desks.push_back(std::make_unique<SharedWinnersBackend>(uri, QStringLiteral("desk%1").arg(d)));
            desks.back()->connect();
        }
        std::atomic<int> won{0}, ready{0};
        std::vector<std::atomic<int>> perRow(kRows);
        state.ResumeTiming();
        std::vector<std::thread> threads;
        for (int d = 0; d < kDesks; ++d) {
            threads.emplace_back([&, d] {
                ++ready;
                while (ready.load() < kDesks) {
                }
                // Every desk goes through every winner, each from a different place in the list.
                for (int k = 0; k < kRows; ++k) {
                    const int i = (k + d * kRows / kDesks) % kRows;
                    if (desks[d]->claim(list.row(i), QStringLiteral("desk%1").arg(d)).kind == DeskAnswer::Claimed) {
                        ++won;
                        ++perRow[i];
                    }
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        state.PauseTiming();
        for (const auto &n : perRow) {
            if (n.load() != 1)
                state.SkipWithError("a winner was not claimed exactly once");
        }
        claimsWon = won.load();
        state.ResumeTiming();
    }
    state.counters["claims_won"] = claimsWon;
    state.counters["attempts"] = kRows * kDesks;
}
BENCHMARK(ConcurrentClaims)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A TCP port that takes connections (the kernel completes them) and never answers: nobody accepts.
struct BlackHole
{
    BlackHole()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 64);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~BlackHole() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

QString serverFolder()
{
    return qEnvironmentVariable("PRIZEDRAW_BENCH_PG_DIR");
}

void DrawWithTheServer(benchmark::State &state)
{
    const int how = static_cast<int>(state.range(0));
    const QString uri = BenchDatabases::databaseUri(QStringLiteral("bench_draw"));
    if (uri.isEmpty() || (how == 1 && serverFolder().isEmpty()) ||
        (how == 3 && qEnvironmentVariable("PRIZEDRAW_BENCH_NETNS") != QLatin1String("1"))) {
        state.SkipWithError("needs PRIZEDRAW_BENCH_PG_URI (and for 1 and 3 bench/shared_db_stalls.sh)");
        return;
    }
    NoDialogs quiet;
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
    AppState app(dir.path(), QSize(1920, 1080));
    QWidget console;
    auto *panel = new NumberPanel(app, &console);
    ImportResponder importer;
    importer.file = poolPath;
    Dialogs::setResponder(&importer);
    panel->findChild<QAbstractButton *>(QStringLiteral("单选框7"))->click();
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("10"));
    panel->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->setText(QStringLiteral("30"));
    for (const char *box : {"编辑框2", "编辑框4", "编辑框6", "编辑框8"})
        panel->findChild<QLineEdit *>(QString::fromUtf8(box))->setText(QStringLiteral("2"));
    panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
    Dialogs::setResponder(&quiet);
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    TimeScale::setFactor(1.0);

    double frameCount = 0, firstWinnerS = 0, stallAtS = 0, busiest = 0;
    double stall = 0, longestFrame = 0, overFrame = 0, onServer = 0, distinct = 0, deliveredS = -1, drawS = 0;
    for (auto _ : state) {
        {
            // A table of its own for each run.
            PGconn *c = PQconnectdb(uri.toUtf8().constData());
            PQclear(PQexec(c, "DROP TABLE IF EXISTS winrecord, winrecord_runs, winrecord_schema"));
            PQfinish(c);
        }
        BlackHole hole;
        QString used = uri;
        if (how == 2)
            used = QStringLiteral("postgresql://bench@127.0.0.1:%1/bench_draw").arg(hole.port);
        QTemporaryDir run;
        WinnersList winners;
        WinnersDatabase database(winners, run.path(), WinnersDatabase::backendFor(used, run.path(), "bench"), "bench");
        database.setRetryInterval(1000);
        database.resumeRun();
        turnFor(300);
        // The fault comes at the first winner: its shell is started before the draw and waits for a line,
        // so no process is started inside the measured stretch.
        QProcess fault;
        if (how == 1 || how == 3) {
            const QString script =
                how == 1 ? QStringLiteral("read go; '%1' freeze '%2'; sleep 30; '%1' thaw '%2'")
                               .arg(QStringLiteral(PRIZEDRAW_SOURCE_DIR "/scripts/pg-test-cluster.sh"), serverFolder())
                         : QStringLiteral("read go; ip link set lo down; sleep 60; ip link set lo up");
            fault.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
            fault.waitForStarted();
        }
        QPointer<NumberDrawScreen> screen = new NumberDrawScreen(app, panel, &winners, &console);
        screen->setGeometry(0, 0, 1920, 1080);
        screen->show();
        // A frame's time: from the roll's frame until the event loop is idle again.
        QList<double> frameMs;
        QElapsedTimer busy;
        bool inFrame = false;
        const QMetaObject::Connection idle =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
                if (inFrame)
                    frameMs << busy.nsecsElapsed() / 1e6;
                inFrame = false;
            });
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] {
            busy.restart();
            inFrame = true;
        });
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        bool struck = false;
        QObject::connect(&winners, &WinnersList::rowAppended, [&] {
            if (struck)
                return;
            struck = true;
            firstWinnerS = clock.elapsed() / 1000.0;
            if (fault.state() == QProcess::Running)
                fault.write("go\n");
        });
        turnFor(600000, [&] { return winners.count() >= 8; });
        drawS = clock.elapsed() / 1000.0;
        turnFor(2000);
        QObject::disconnect(idle);
        if (screen)
            screen->close();
        if (how == 2)
            database.setBackend(WinnersDatabase::backendFor(uri, run.path(), "bench"));
        QElapsedTimer after;
        after.start();
        turnFor(180000, [&] {
            return database.waitingCount() == 0 && database.worker()->pending() == 0 &&
                   fault.state() == QProcess::NotRunning;
        });
        deliveredS = after.elapsed() / 1000.0;
        stall = watch.longestMs();
        stallAtS = watch.longestEndedAtMs() / 1000.0;
        busiest = watch.busiestMs();
        longestFrame = FrameWatch::maximum(frameMs);
        overFrame = std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 20; });
        frameCount = frameMs.size();
        onServer = PgValue(uri, "select count(*) from winrecord").toDouble();
        distinct = PgValue(uri, "select count(distinct run_row) from winrecord").toDouble();
        if (winners.count() < 8)
            state.SkipWithError("the draw did not give 8 winners");
        turnFor(200);
    }
    Dialogs::setResponder(nullptr);
    Clock::reset();
    state.counters["longest_stall_ms"] = stall;
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["frames"] = frameCount;
    state.counters["first_winner_s"] = firstWinnerS;
    state.counters["stall_ended_at_s"] = stallAtS;
    state.counters["busiest_gap_cpu_ms"] = busiest;
    state.counters["frames_over_20ms"] = overFrame;
    state.counters["draw_s"] = drawS;
    state.counters["on_server"] = onServer;
    state.counters["on_server_distinct"] = distinct;
    state.counters["delivered_after_draw_s"] = deliveredS;
}
BENCHMARK(DrawWithTheServer)->DenseRange(0, 3)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void ClaimWithTheRowLocked(benchmark::State &state)
{
    const QString uri = BenchDatabases::databaseUri(QStringLiteral("bench_lock"));
    if (uri.isEmpty()) {
        state.SkipWithError("PRIZEDRAW_BENCH_PG_URI is not set");
        return;
    }
    struct Recorder : DialogResponder
    {
        MessageAnswer answerMessage(const MessageRequest &request) override
        {
            at << clock.elapsed();
            texts << request.title + QStringLiteral("：") + request.text;
            return MessageAnswer::Ok;
        }
        QStringList answerFile(const FileRequest &) override { return {}; }
        QElapsedTimer clock;
        QList<qint64> at;
        QStringList texts;
    } recorder;
    Dialogs::setResponder(&recorder);
    double toldMs = 0, claimedMs = 0, stall = 0, stallAt = 0, busiest = 0;
    for (auto _ : state) {
        QTemporaryDir run;
        WinnersList winners;
        WinnersDatabase database(winners, run.path(), WinnersDatabase::backendFor(uri, run.path(), "desk"), "desk");
        database.resumeRun();
        const QString number =
            QStringLiteral("1380013%1").arg(QDateTime::currentMSecsSinceEpoch() % 10000, 4, 10, QLatin1Char('0'));
        winners.appendWinnerRow(number, QStringLiteral("转盘奖"), QStringLiteral("雨伞"));
        RedemptionPage desk(&winners);
        desk.setDatabase(&database);
        desk.show();
        turnFor(5000, [&] { return database.worker()->pending() == 0; });
        desk.lookupEdit()->setText(number);
        desk.lookUp();
        turnFor(10000, [&] { return !desk.isAsking(); });
        // Another station holds the row for 10 s.
        PGconn *other = PQconnectdb(uri.toUtf8().constData());
        PQclear(PQexec(other, "BEGIN"));
        const QByteArray lock = "SELECT 1 FROM winrecord WHERE \"手机\" = '" + number.toUtf8() + "' FOR UPDATE";
        PQclear(PQexec(other, lock.constData()));
        QElapsedTimer held;
        held.start();
        // The stall is watched while the program works; the benchmark's own statements are not counted.
        auto watch = std::make_unique<StallWatch>();
        recorder.clock.start();
        recorder.at.clear();
        recorder.texts.clear();
        desk.findChild<QLineEdit *>(QStringLiteral("领奖人编辑框"))->setText(QStringLiteral("李四"));
        desk.findChild<PictureButton *>(QStringLiteral("图形按钮1"))->click();
        turnFor(15000, [&] { return !desk.isAsking(); });
        toldMs = recorder.at.value(0, -1);
        turnFor(10000 - held.elapsed());
        stall = watch->longestMs();
        stallAt = static_cast<double>(watch->longestEndedAtMs());
        busiest = watch->busiestMs();
        watch.reset();
        PQclear(PQexec(other, "COMMIT"));
        PQfinish(other);
        watch = std::make_unique<StallWatch>();
        QElapsedTimer again;
        again.start();
        desk.findChild<PictureButton *>(QStringLiteral("图形按钮1"))->click();
        turnFor(15000, [&] { return !desk.isAsking(); });
        claimedMs = again.elapsed();
        stall = std::max<double>(stall, watch->longestMs());
        busiest = std::max(busiest, watch->busiestMs());
        state.SetLabel(recorder.texts.join(QStringLiteral(" | ")).toStdString() +
                       " | claimant then: " + winners.row(0).claimant.toStdString());
    }
    Dialogs::setResponder(nullptr);
    state.counters["told_after_ms"] = toldMs;
    state.counters["claimed_after_release_ms"] = claimedMs;
    state.counters["longest_stall_ms"] = stall;
    state.counters["stall_ended_at_ms"] = stallAt;
    state.counters["busiest_gap_cpu_ms"] = busiest;
}
BENCHMARK(ClaimWithTheRowLocked)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
