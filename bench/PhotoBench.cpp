// The photo mode's floors: the live preview's CPU share, a sign-in's snapshot and append, the thumbnail strip of
// 2,000 guests, and the spreadsheet export of 10,000 guests.
#include "state/AppState.h"
#include "components/TableStore.h"
#include "draws/photo/PhotoDatabase.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoRules.h"
#include "draws/photo/PhotoSignInScreen.h"
#include "platform/CaptureService.h"
#include "platform/CaptureWindow.h"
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
    QImage t = thumbnail.convertToFormat(QImage::Format_RGB32);
    const QByteArray thumbBytes(reinterpret_cast<const char *>(t.constBits()), int(t.sizeInBytes()));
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

void BM_SnapshotAndAppend640x480(benchmark::State &state)
{
    QTemporaryDir dir;
    SyntheticCameraProvider provider(1);
    CaptureService::setProvider(&provider);
    CaptureWindow window;
    window.resize(342, 352);
    window.connectSource(1);
    window.startPreview(60);
    PhotoDatabase db(dir.path());
    db.open();
    int n = 0;
    for (auto _ : state) {
        provider.lastOpened()->step();
        const QImage shot = window.snapshot();
        const QByteArray bmp = CaptureWindow::toBmp(shot);
        ++n;
        if (db.hasStoredName(QStringLiteral("来宾%1").arg(n)) ||
            !db.append(n, QStringLiteral("来宾%1").arg(n), QStringLiteral("13900000000"), QDateTime::currentDateTime(),
                       bmp, shot))
            state.SkipWithError("append failed");
    }
    state.counters["photo_bytes"] = double(CaptureWindow::toBmp(window.snapshot()).size());
    window.disconnectSource();
    CaptureService::setProvider(nullptr);
}
BENCHMARK(BM_SnapshotAndAppend640x480)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_StripOf2000Guests(benchmark::State &state)
{
    QTemporaryDir dir;
    SyntheticCameraProvider provider(1);
    CaptureService::setProvider(&provider);
    {
        SyntheticCameraSource card(QStringLiteral("card"));
        card.start();
        const QImage frame = card.latestFrame();
        fillTable(dir.path(), 2000, CaptureWindow::toBmp(frame), PhotoDatabase::makeThumbnail(frame));
    }
    AppState appState(dir.path(), QSize(1024, 768));
    QWidget console;
    auto *panel = new PhotoPanel(appState, &console);
    auto *winners = new WinnersList(&console);
    PhotoSignInScreen *screen = PhotoSignInScreen::open(appState, panel, winners, {});
    screen->show();
    auto *strip = screen->findChild<QListWidget *>(QStringLiteral("超级列表框1"));
    for (auto _ : state) {
        screen->toggleStrip();         // on: read, thumbnails, items
        QApplication::processEvents(); // the first paint of the strip
        state.PauseTiming();
        if (strip->count() != 2000)
            state.SkipWithError("the strip does not hold 2,000 guests");
        screen->toggleStrip(); // off
        state.ResumeTiming();
    }
    delete screen;
    CaptureService::setProvider(nullptr);
}
BENCHMARK(BM_StripOf2000Guests)->Iterations(5)->Unit(benchmark::kMillisecond);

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
