// The photo mode's floors: the live preview's CPU share, a sign-in's snapshot and append, a photo table of 2,000
// guests (its size, the sign-in screen's opening, a delete, the thumbnail strip filled from the cache and with the
// cache lost, and the longest stall of the event loop meanwhile), and the spreadsheet export of 10,000 guests.
//
// Run: cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPRIZEDRAW_BENCH=ON && cmake --build build-bench
//      --target PhotoBench && build-bench/bench/PhotoBench
#include "state/AppState.h"
#include "components/TableStore.h"
#include "draws/photo/PhotoDatabase.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoRules.h"
#include "draws/photo/PhotoSignInScreen.h"
#include "platform/CaptureService.h"
#include "platform/CaptureWindow.h"
#include "platform/Sequence.h"
#include "formats/SpreadsheetFile.h"
#include "platform/SyntheticCamera.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sys/resource.h>

namespace {

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Fills a photo table of `count` guests, each with the same photo, and the strip's thumbnail cache.
void fillTable(const QString &folder, int count, const QByteArray &photo, const QImage &thumbnail)
{
    {
        PhotoDatabase db(folder);
        db.open();
    }
    TableStore photos(folder);
    photos.openTable(PhotoDatabase::tableName());
    TableStore thumbs(folder);
    thumbs.openTable(PhotoDatabase::thumbnailTableName());
    const QByteArray thumbBytes = PhotoDatabase::thumbnailBytes(thumbnail);
    const QDateTime start(QDate(2026, 12, 15), QTime(9, 0));
    for (int first = 1; first <= count; first += 100) {
        QList<TableRecord> rows, cache;
        for (int n = first; n < first + 100 && n <= count; ++n) {
            const QDateTime at = start.addSecs(n);
            rows.append({n, QStringLiteral("来宾%1").arg(n), QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0')),
                         at, photo});
            cache.append({n, at, thumbBytes});
        }
        photos.appendRecords(rows);
        thumbs.appendRecords(cache);
    }
}

// A data folder whose photo.edb holds 2,000 guests signed in at the desk with the synthetic camera: each photo
// is the capture window's picture at 342×352 (40 different frames), with the strip's thumbnail cache. Made
// once per run through the same calls as a sign-in.
QString guestFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        QList<std::pair<QByteArray, QImage>> frames;
        SyntheticCameraSource card(QStringLiteral("card"));
        card.start();
        for (int i = 0; i < 40; ++i) {
            card.step();
            const QImage picture = CaptureWindow::fitted(card.latestFrame(), QSize(342, 352));
            frames.append({CaptureWindow::toBmp(picture), PhotoDatabase::makeThumbnail(picture)});
        }
        card.stop();
        {
            PhotoDatabase db(dir.path());
            db.open();
        }
        TableStore photos(dir.path());
        photos.openTable(PhotoDatabase::tableName());
        TableStore thumbs(dir.path());
        thumbs.openTable(PhotoDatabase::thumbnailTableName());
        const QDateTime start(QDate(2026, 12, 15), QTime(9, 0));
        for (int first = 1; first <= 2000; first += 50) {
            QList<TableRecord> rows, cache;
            for (int n = first; n < first + 50; ++n) {
                const auto &frame = frames.at(n % frames.size());
                const QDateTime at = start.addSecs(n);
                rows.append({n, QStringLiteral("来宾%1").arg(n),
                             QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0')), at, frame.first});
                cache.append({n, at, PhotoDatabase::thumbnailBytes(frame.second)});
            }
            photos.appendRecords(rows);
            thumbs.appendRecords(cache);
        }
        return true;
    }();
    Q_UNUSED(made);
    return dir.path();
}

// The screen as the console opens it, on the guest folder.
struct OpenScreen
{
    explicit OpenScreen(const QString &folder) : state(folder, QSize(1024, 768))
    {
        CaptureService::setProvider(&provider);
        panel = new PhotoPanel(state, &console);
        winners = new WinnersList(&console);
        screen = PhotoSignInScreen::open(state, panel, winners, {});
        screen->show();
        QApplication::processEvents();
    }
    ~OpenScreen()
    {
        delete screen;
        CaptureService::setProvider(nullptr);
    }
    SyntheticCameraProvider provider{1};
    AppState state;
    QWidget console;
    PhotoPanel *panel = nullptr;
    WinnersList *winners = nullptr;
    PhotoSignInScreen *screen = nullptr;
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Stall
{
    double wallMs = 0; // the longest time between two turns of the event loop
    double cpuMs = 0;  // the GUI thread's processor time in that longest turn: the stall without other programs
};

// Runs the event loop until the screen's sequences have ended, measuring the longest stall (a time the operator
// would feel the screen stand still). On a machine shared with other work the wall time also holds the time
// the GUI thread waited for a processor; the processor time does not.
Stall runSequencesMeasuringStalls(PhotoSignInScreen *screen)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double lastCpu = threadCpuMs();
    Stall longest;
    const auto turnEnded = [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        longest.wallMs = std::max(longest.wallMs, (now - last) / 1e6);
        longest.cpuMs = std::max(longest.cpuMs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    };
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turn, &QTimer::timeout, turnEnded);
    turn.start(0);
    while (screen->sequences().running() > 0)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QApplication::processEvents(); // the paint after the last slice
    turnEnded();
    return longest;
}

void BM_SignInScreenOpenWith2000Guests(benchmark::State &state)
{
    const QString folder = guestFolder();
    const bool afterCrash = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (afterCrash) {
            QFile mark(QDir(folder).filePath(QStringLiteral("photo.edb-open")));
            mark.open(QIODevice::WriteOnly);
        }
        state.ResumeTiming();
        OpenScreen open(folder); // the table opened, the screen built, shown and painted once
        state.PauseTiming();
        if (open.screen->database().count() != 2000)
            state.SkipWithError("the table does not hold 2,000 guests");
        state.ResumeTiming();
    }
    state.counters["photo_edb_MB"] = QFileInfo(QDir(folder).filePath(PhotoDatabase::fileName())).size() / 1e6;
    state.counters["cache_MB"] =
        QFileInfo(QDir(folder).filePath(TableStore::fileNameOf(PhotoDatabase::thumbnailTableName()))).size() / 1e6;
}
// 0: closed cleanly the last time; 1: after a crash (the full check of every page).
BENCHMARK(BM_SignInScreenOpenWith2000Guests)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DeleteOneOf2000Guests(benchmark::State &state)
{
    OpenScreen open(guestFolder());
    PhotoDatabase &db = open.screen->database();
    for (auto _ : state) {
        if (!db.remove(1000))
            state.SkipWithError("delete failed");
    }
    state.counters["guests_left"] = db.count();
}
BENCHMARK(BM_DeleteOneOf2000Guests)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StripOf2000Guests(benchmark::State &state)
{
    const QString folder = guestFolder();
    const bool withoutCache = state.range(0) == 1;
    OpenScreen open(folder);
    PhotoDatabase &db = open.screen->database();
    auto *strip = open.screen->findChild<QListWidget *>(QStringLiteral("超级列表框1"));
    Stall stall;
    for (auto _ : state) {
        state.PauseTiming();
        if (withoutCache) {
            db.close();
            QFile::remove(QDir(folder).filePath(TableStore::fileNameOf(PhotoDatabase::thumbnailTableName())));
            db.open();
        }
        state.ResumeTiming();
        open.screen->toggleStrip(); // on: the items in slices, the missing thumbnails on a worker
        const Stall now = runSequencesMeasuringStalls(open.screen);
        stall.wallMs = std::max(stall.wallMs, now.wallMs);
        stall.cpuMs = std::max(stall.cpuMs, now.cpuMs);
        state.PauseTiming();
        if (strip->count() != db.count())
            state.SkipWithError("the strip does not hold every guest");
        open.screen->toggleStrip(); // off
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = stall.wallMs;
    state.counters["longest_stall_cpu_ms"] = stall.cpuMs;
    state.counters["guests"] = db.count();
}
// 0: from the thumbnail cache; 1: the cache lost, every thumbnail made again from the photos.
BENCHMARK(BM_StripOf2000Guests)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewAt30FramesPerSecond(benchmark::State &state)
{
    SyntheticCameraProvider provider(1);
    CaptureService::setProvider(&provider);
    CaptureWindow window;
    window.resize(342, 352);
    window.show();
    window.connectSource(1);
    double cpuShare = 0;
    qint64 frames = 0, shown = 0;
    for (auto _ : state) {
        window.startPreview(int(state.range(0))); // the screen's 60 ms, or short enough to show every frame
        const qint64 shownBefore = window.framesShown();
        const double cpu0 = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        cpuShare = (processCpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
        frames = window.source()->framesArrived();
        shown = window.framesShown() - shownBefore;
        window.stopPreview();
    }
    state.counters["cpu_percent_of_one_core"] = cpuShare * 100;
    state.counters["camera_fps"] = frames / 3.0;
    state.counters["preview_fps"] = shown / 3.0;
    window.disconnectSource();
    CaptureService::setProvider(nullptr);
}
BENCHMARK(BM_PreviewAt30FramesPerSecond)
    ->Arg(PhotoSignInScreen::kPreviewIntervalMs)
    ->Arg(15)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A sign-in's photo and append: the capture window's picture at its on-screen size (342×352 at 1024×768) as a
// BMP, whatever the camera's resolution (the argument: the camera's width).
void BM_SnapshotAndAppend(benchmark::State &state)
{
    QTemporaryDir dir;
    SyntheticCameraProvider provider(1);
    CaptureService::setProvider(&provider);
    CaptureWindow window;
    window.resize(342, 352);
    window.connectSource(1);
    for (const CaptureFormat &f : window.source()->formats()) {
        if (f.resolution.width() == state.range(0))
            window.source()->setFormat(f);
    }
    window.startPreview(60);
    PhotoDatabase db(dir.path());
    db.open();
    int n = 0;
    for (auto _ : state) {
        provider.lastOpened()->step();
        const QImage shot = window.windowPicture();
        const QByteArray bmp = CaptureWindow::toBmp(shot);
        ++n;
        if (db.hasStoredName(QStringLiteral("来宾%1").arg(n)) ||
            !db.append(n, QStringLiteral("来宾%1").arg(n), QStringLiteral("13900000000"), QDateTime::currentDateTime(),
                       bmp, shot))
            state.SkipWithError("append failed");
    }
    state.counters["photo_bytes"] = double(db.photo(1).size());
    state.counters["camera_frame_bmp_bytes"] = double(CaptureWindow::toBmp(window.snapshot()).size());
    window.disconnectSource();
    CaptureService::setProvider(nullptr);
}
BENCHMARK(BM_SnapshotAndAppend)->Arg(640)->Arg(1280)->Iterations(100)->Unit(benchmark::kMillisecond);

// The screen's spreadsheet export without its dialogs: the guests read from the table, the rows made, the
// workbook written and renamed into place. The photos are small here: the export never reads them.
void BM_SpreadsheetOf10000Guests(benchmark::State &state)
{
    QTemporaryDir dir;
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    fillTable(dir.path(), 10000, CaptureWindow::toBmp(tiny), PhotoDatabase::makeThumbnail(tiny));
    PhotoDatabase db(dir.path());
    db.open();
    const QString book = QDir(dir.path()).filePath(QStringLiteral("签到.xlsx"));
    for (auto _ : state) {
        QList<QStringList> rows;
        rows.append(
            {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("联系号码"), QStringLiteral("签到时间")});
        const QList<PhotoGuest> guests = db.guests();
        rows.reserve(guests.size() + 1);
        for (const PhotoGuest &g : guests)
            rows.append({QString::number(g.number), g.name, g.phone, PhotoRules::signInTimeText(g.arrived)});
        if (rows.size() != 10001 || !SpreadsheetFile::writeTextSheet(book, rows))
            state.SkipWithError("export failed");
    }
    state.counters["workbook_bytes"] = double(QFileInfo(book).size());
}
BENCHMARK(BM_SpreadsheetOf10000Guests)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
