// The media pages under load: slideshow transition frames at 1920×1080, a large JPEG decoded and scaled
// for the slideshow, a voice folder of 5,000 MP3 files listed with the console kept responsive, and the idle
// console with the voice schedule running.
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "media/SlideshowWindow.h"
#include "media/VoicePage.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "formats/Picture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

// A photo-like picture: gradients, shapes and grain, so the JPEG coder has real work.
QImage photo(const QSize &size)
{
    // Four bytes per pixel, which the QRgb access to the scan lines below relies on.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(200, 40, 50));
    g.setColorAt(1, QColor(250, 200, 80));
    p.fillRect(img.rect(), g);
    QRandomGenerator rng(7);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromHsv(rng.bounded(360), 160, 230, 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(rng.bounded(size.width()), rng.bounded(size.height())), rng.bounded(20, 300),
                      rng.bounded(20, 300));
    }
    // The painter is finished before the pixels are written directly.
    p.end();
    // Grain on every third pixel of every second row, about a sixth of the picture. The random
    // value stays below 0x101010, so the XOR never reaches the top byte and changes red only in
    // its low five bits.
    for (int y = 0; y < size.height(); y += 2) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); x += 3)
            line[x] ^= rng.bounded(0x101010);
    }
    return img;
}

// The returned path lies inside dir, so the file lasts only as long as the caller keeps dir alive.
QString savedPicture(const QTemporaryDir &dir, const QString &name, const QSize &size)
{
    const QString path = dir.filePath(name);
    photo(size).save(path, "JPG", 90);
    return path;
}

void BM_SlideshowTransitionFrame(benchmark::State &st)
{
    QTemporaryDir dir;
    SlideshowSettings settings;
    settings.pictures = {savedPicture(dir, QStringLiteral("a.jpg"), QSize(1920, 1080)),
                         savedPicture(dir, QStringLiteral("b.jpg"), QSize(1600, 1200))};
    // A still lasts one 16 ms step and a transition 2000 / 16 = 125 steps, so nearly all of the
    // 600 iterations fall within transitions.
    settings.pictureMs = 16;
    settings.transitionMs = 2000;
    settings.direction = st.range(0) == 1 ? SlideshowTransition::Vertical : SlideshowTransition::Horizontal;
    // Integer division gives 137 blocks across and 77 down.
    settings.blocksAcross = 1920 / 14;
    settings.blocksDown = 1080 / 14;
    // About 12 days in milliseconds, far beyond the show time the benchmark steps through.
    settings.durationMs = 1 << 30;
    auto *show = new SlideshowWindow(settings, QSize(1920, 1080));
    // Time advances here only through step(16), so each measured frame covers the same span
    // however long the painting takes.
    show->setClockRunning(false);
    show->start();
    show->resize(1920, 1080);
    show->show();
    QApplication::processEvents();
    double worstMs = 0;
    int frames = 0;
    QElapsedTimer t;
    for (auto _ : st) {
        // Only transition frames count; the change of picture at a still's end decodes the next one.
        if (show->phase() != SlideshowWindow::Phase::Transition) {
            st.PauseTiming();
            while (show->phase() != SlideshowWindow::Phase::Transition)
                show->step(16);
            // Events left over from the skipped steps are handled while the clock is still
            // stopped, so they do not burden the next frame.
            QApplication::processEvents();
            st.ResumeTiming();
        }
        t.start();
        show->step(16);
        // repaint() paints before it returns, so the timer covers the painting; update() would
        // only queue it.
        show->repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        worstMs = std::max(worstMs, ms);
        ++frames;
    }
    st.counters["worst_frame_ms"] = worstMs;
    st.counters["frames"] = frames;
    show->close();
    QApplication::processEvents();
}
BENCHMARK(BM_SlideshowTransitionFrame)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeScaled(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString path = savedPicture(dir, QStringLiteral("big.jpg"), QSize(4000, 3000));
    double worstMs = 0;
    QElapsedTimer t;
    for (auto _ : st) {
        t.start();
        QImage img = Picture::loadScaled(path, QSize(1920, 1080));
        benchmark::DoNotOptimize(img);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        // The height is the tighter limit: 1080 / 3000 = 0.36, and 4000 × 0.36 = 1440, so the
        // proportions are kept.
        if (img.size() != QSize(1440, 1080))
            st.SkipWithError("wrong size");
    }
    st.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_JpegDecodeScaled)->Iterations(10)->Unit(benchmark::kMillisecond);

// An MP3 file as encoders write them: an ID3v2 tag of 1 KB, then 160 frames of MPEG-1 layer III at 128 kbps and
// 44.1 kHz (4.2 s, 67 KB). The frames are silent: side information and main data all zero.
QByteArray mp3()
{
    // The length is given because the zero bytes would otherwise end the string. The last four
    // bytes hold the tag size with seven bits each: 8 × 128 = 1024, which must match the body
    // appended next.
    QByteArray out("ID3\x04\x00\x00\x00\x00\x08\x00", 10); // 1024 bytes of tag body
    out += QByteArray(1024, '\0');
    for (int i = 0; i < 160; ++i) {
        // 128 kbps at 44.1 kHz: 417 bytes, 418 with the padding bit that keeps the rate exact.
        const bool padded = (i % 49) % 2 == 1;
        QByteArray frame(padded ? 418 : 417, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        // 0x02 is the padding bit. It has to agree with the frame's real length, because a reader
        // works out from the header where the next frame starts.
        frame[2] = char(padded ? 0x92 : 0x90);
        frame[3] = char(0x64);
        out += frame;
    }
    return out;
}

// Stands in for the user at the dialogs: file requests get the folder given at construction, and
// messages are answered with Ok, so the benchmark runs unattended.
class FolderAnswer : public DialogResponder
{
public:
    explicit FolderAnswer(QString folder) : m_folder(std::move(folder)) {}
    MessageAnswer answerMessage(const MessageRequest &) override { return MessageAnswer::Ok; }
    QStringList answerFile(const FileRequest &) override { return {m_folder}; }

private:
    QString m_folder;
};

// Writes the same sound under many names, then times chooseFolder() until the page is no longer
// busy, while a timer on the same event loop records how long that loop was held up.
void BM_VoiceFolderListing(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("语音"));
    QDir().mkpath(folder);
    const QByteArray sound = mp3();
    for (int i = 0; i < st.range(0); ++i) {
        QFile f(QDir(folder).filePath(QStringLiteral("提醒%1.mp3").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(sound);
    }
    FolderAnswer answer(folder);
    // The responder is a local object registered by address, so it is unregistered at the end,
    // before it goes out of scope.
    Dialogs::setResponder(&answer);
    AppState state(dir.path(), QSize(1366, 768));
    ConsoleWindow console(state);
    console.show();
    VoicePage *page = console.findChild<VoicePage *>();
    QApplication::processEvents();

    // A 5 ms heartbeat: the longest gap between two beats is the longest the console stood still.
    double worstGapMs = 0;
    QElapsedTimer beat;
    QTimer heart;
    // The gap includes the timer's own 5 ms, so an undisturbed console shows about 5, not 0. The
    // lambda uses worstGapMs and beat by reference; both are declared before heart and so outlive
    // it.
    QObject::connect(&heart, &QTimer::timeout, [&] {
        worstGapMs = std::max(worstGapMs, beat.nsecsElapsed() / 1e6);
        beat.start();
    });
    int rows = 0;
    double worstListingMs = 0;
    for (auto _ : st) {
        // Emptied so that the row count checked below belongs to this listing alone.
        page->folderList()->clear();
        QElapsedTimer listing;
        listing.start();
        // Started just before the listing, so that a stall inside chooseFolder() itself counts
        // towards the first gap.
        beat.start();
        heart.start(5);
        page->chooseFolder();
        // The wait sleeps until an event arrives. The running heartbeat wakes it about every 5 ms,
        // so isBusy() is checked again even if nothing else happens.
        while (page->isBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        worstListingMs = std::max(worstListingMs, listing.nsecsElapsed() / 1e6);
        heart.stop();
        rows = page->folderList()->topLevelItemCount();
        // The count is tested first, so with a nonzero argument row 0 is read only when it exists.
        // Each file has 160 frames of 1152 samples at 44.1 kHz, 4.18 s, shown as 4s.
        if (rows != st.range(0) || page->folderList()->topLevelItem(0)->text(1) != QStringLiteral("4s"))
            st.SkipWithError("not every file was listed with its length");
    }
    st.counters["rows"] = rows;
    st.counters["listing_ms"] = worstListingMs;
    st.counters["longest_stall_ms"] = worstGapMs;
    Dialogs::setResponder(nullptr);
}
BENCHMARK(BM_VoiceFolderListing)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// User plus system time of the whole process, all threads together. Callers use the difference
// between two readings.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleConsoleWithScheduleRunning(benchmark::State &st)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("v")));
    AppState state(dir.path(), QSize(1366, 768));
    ConsoleWindow console(state);
    console.show();
    VoicePage *page = console.findChild<VoicePage *>();
    auto *playlist = page->playlist();
    // The play times lie in 2099, so that none falls due while the idle load is measured. The tree
    // takes ownership of the items.
    for (int i = 0; i < 50; ++i)
        playlist->addTopLevelItem(new QTreeWidgetItem(
            QStringList{QStringLiteral("a%1.mp3").arg(i), QStringLiteral("2099年1月1日9时%1分").arg(i)}));
    page->startSchedule();
    // Handles the events pending from opening the window and starting the schedule before the
    // first CPU reading.
    QApplication::processEvents();
    double percent = 0;
    for (auto _ : st) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(int(st.range(0)) * 1000, &loop, &QEventLoop::quit);
        // The loop sleeps between events, so the CPU time counted is that of timers, repaints and
        // other work the console does by itself. For example, 0.1 s of CPU over 20 s gives 0.5
        // percent.
        loop.exec();
        percent = 100.0 * (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
    }
    st.counters["cpu_percent_of_one_core"] = percent;
    page->stopSchedule();
}
BENCHMARK(BM_IdleConsoleWithScheduleRunning)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
