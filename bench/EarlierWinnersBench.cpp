// The earlier-winners rule against a winners database of 1,000,000 rows, all won today (the worst case: every
// row is a number to keep out), and a pool of 100,000 entries of which half won today.
// - BM_TodaysWinnersLookUp: reading today's numbers from "Winrecord.edb" (on the look-up's worker in the program,
//   from the moment the draw screen opens).
// - BM_ExclusionApplied: what the draw minute itself adds on the GUI thread, the pool less today's winners.
// - BM_DrawMinuteWithExclusion: the whole draw minute through the screen at time scale 1, opened ahead as the
//   operator does, from the draw-time sound to the first roll frame, with the rule off and on; the difference is
//   the time the rule adds at the draw minute.
#include "BenchLoop.h"
#include "state/AppState.h"
#include "draws/number/EarlierWinners.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "components/TableStore.h"
#include "platform/Clock.h"
#include "ImportResponder.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "platform/TimeScale.h"
#include "records/TodaysWinners.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr qint64 kRows = 1000000;
constexpr qint64 kPool = 100000;
const QDate kToday(2024, 5, 6);

// The pool's entries: "139" and 8 digits; the database holds every other one of them and 950,000 others.
QString poolEntry(qint64 i)
{
    return QStringLiteral("139%1").arg(10000000 + i * 37, 8, 10, QLatin1Char('0'));
}

QString runDirectory()
{
    const QString base = qEnvironmentVariableIsSet("PRIZEDRAW_BENCH_DIR") ? qEnvironmentVariable("PRIZEDRAW_BENCH_DIR")
                                                                          : QStringLiteral("/tmp/prizedraw-bench");
    const QString dir = QDir(base).filePath(QStringLiteral("earlier-winners-%1").arg(kRows));
    if (QFile::exists(QDir(dir).filePath(QStringLiteral("made"))))
        return dir;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TableStore store(dir);
    store.createTable(WinnersDatabase::tableName(), WinnersDatabase::fields());
    store.closeAllTables();
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(QDir(dir).filePath(WinnersDatabase::fileName())).constData(), &db);
    // x < 50,000: the pool's even entries; the rest numbers outside the pool. All stamped today.
    const QString sql =
        QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < %1 - 1) "
                       "INSERT INTO \"Winrecord\" SELECT CASE WHEN x < %2 THEN '139' || (10000000 + x * 2 * 37) "
                       "ELSE '150' || (10000000 + x) END, '一等奖', '咖啡', '否', '', '%3 00:00:00.000' FROM g")
            .arg(kRows)
            .arg(kPool / 2)
            .arg(kToday.toString(Qt::ISODate));
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qWarning("cannot fill the bench table: %s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    QFile(QDir(dir).filePath(QStringLiteral("made"))).open(QIODevice::WriteOnly);
    return dir;
}

QString poolFile(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("pool.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (qint64 i = 0; i < kPool; ++i)
        file.write((poolEntry(i) + QStringLiteral("\r\n")).toLatin1());
    return path;
}

void BM_TodaysWinnersLookUp(benchmark::State &state)
{
    const QString dir = runDirectory();
    qint64 found = 0;
    for (auto _ : state) {
        QString why;
        const auto numbers = TodaysWinners::readLocal(dir, kToday, &why);
        found = numbers ? numbers->size() : -1;
    }
    state.counters["numbers"] = double(found);
}
BENCHMARK(BM_TodaysWinnersLookUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExclusionApplied(benchmark::State &state)
{
    const QString dir = runDirectory();
    QString why;
    const QSet<QString> today = TodaysWinners::readLocal(dir, kToday, &why).value_or(QSet<QString>());
    const ParticipantPool pool = ParticipantPool::fromImportedBytes([&] {
        QFile f(poolFile(dir));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    // This run's winners list: a hundred winners of an earlier draw.
    QSet<QString> run;
    for (qint64 i = 1; i < 200; i += 2)
        run.insert(poolEntry(i));
    int leftOut = 0;
    for (auto _ : state) {
        const EarlierWinners::Applied applied = EarlierWinners::apply(pool, run, today);
        leftOut = applied.leftOut;
        benchmark::DoNotOptimize(applied.pool.size());
    }
    state.counters["pool"] = double(pool.size());
    state.counters["left_out"] = double(leftOut);
}
BENCHMARK(BM_ExclusionApplied)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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

// range(0): 1 with the rule on.
void BM_DrawMinuteWithExclusion(benchmark::State &state)
{
    const QString dir = runDirectory();
    const QString pool = poolFile(dir);
    AppState app(dir, QSize(1024, 768));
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
    panel->findChild<QCheckBox *>(QStringLiteral("排除已中奖复选框"))->setChecked(state.range(0) != 0);
    panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
    TimeScale::setFactor(1.0);
    qint64 sum = 0;
    qint64 worst = 0;
    int runs = 0;
    for (auto _ : state) {
        Clock::setNow(QDateTime(kToday, QTime(10, 29, 50)));
        sound.drawMinute = -1;
        sound.clock.start();
        QPointer<NumberDrawScreen> screen = new NumberDrawScreen(app, panel, &winners, &console);
        screen->show();
        processFor(3000); // the screen opened ahead: list and look-up prepared on their workers
        Clock::setNow(QDateTime(kToday, QTime(10, 30, 0)));
        qint64 firstFrame = -1;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] {
            if (firstFrame < 0) {
                firstFrame = sound.clock.nsecsElapsed();
                screen->close();
            }
        });
        while (screen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (firstFrame < 0 || sound.drawMinute < 0) {
            state.SkipWithError("the draw did not start");
            break;
        }
        const qint64 ms = (firstFrame - sound.drawMinute) / 1000000;
        sum += ms;
        worst = std::max(worst, ms);
        ++runs;
    }
    Sound::setBackend(nullptr);
    Dialogs::setResponder(nullptr);
    Clock::reset();
    if (runs == 0)
        return;
    state.counters["minute_to_first_frame_ms"] = double(sum) / runs;
    state.counters["worst_ms"] = double(worst);
}
BENCHMARK(BM_DrawMinuteWithExclusion)
    ->ArgNames({"exclude"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
