// The event's setup on disk and the event file for a standby computer.
//
// setupWriteOnWin: what keeping the setup adds to a win: the console's six panels kept, one quantity lowered as a
// draw lowers it (the keeper writes event.json whole, synced, before the call returns); compared with the same
// change on a panel nobody keeps. setupRestoreAtStart: reading event.json and putting all six panels back, as the
// start does (the keeper made, the panels joined, the file read and applied). exportEvent / importEvent: an event with
// 200 advertising pictures of 5 MB, written to one zip and read into a second data folder; longest_stall_ms is the
// longest time the console's event loop was kept away.
#include "ImportResponder.h"

#include "app/ConsoleWindow.h"
#include "app/EventKeeper.h"
#include "app/EventTransfer.h"
#include "draws/dice/DicePanel.h"
#include "draws/egg/EggPanel.h"
#include "draws/number/NumberPanel.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/poker/PokerPanel.h"
#include "draws/wheel/WheelPanel.h"
#include "draws/game/PrizeQuantity.h"
#include "media/AdvertisingPage.h"
#include "platform/Dialogs.h"
#include "state/AppState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void setupWriteOnWin(benchmark::State &st)
{
    ImportResponder answers;
    Dialogs::setResponder(&answers);
    QTemporaryDir dir;
    AppState state(dir.path(), QSize(1024, 768));
    ConsoleWindow console(state);
    auto *wheel = console.findChild<WheelPanel *>();
    wheel->chooseLayout(1);
    QLineEdit *quantity = wheel->quantityBox(1, 1);
    quantity->setText(QStringLiteral("1000000"));
    // The same box change where no keeper listens: the part of the win that is not the keeper's.
    AppState bareState(dir.path(), QSize(1024, 768));
    WheelPanel bare(bareState);
    QLineEdit *bareQuantity = bare.quantityBox(1, 1);
    bareQuantity->setText(QStringLiteral("1000000"));

    std::vector<double> kept, unkept;
    const int writesBefore = console.eventKeeper()->writeCount();
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        quantity->setText(PrizeQuantity::decreased(quantity->text()));
        kept.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        bareQuantity->setText(PrizeQuantity::decreased(bareQuantity->text()));
        unkept.push_back(t.nsecsElapsed() / 1e6);
    }
    if (console.eventKeeper()->writeCount() - writesBefore != int(kept.size()))
        st.SkipWithError("not one write per win");
    const double added = medianOf(kept) - medianOf(unkept);
    std::sort(kept.begin(), kept.end());
    st.counters["added_median_ms"] = added;
    st.counters["win_p99_ms"] = kept[kept.size() * 99 / 100];
    st.counters["file_bytes"] = QFileInfo(console.eventKeeper()->path()).size();
    Dialogs::setResponder(nullptr);
}
BENCHMARK(setupWriteOnWin)->Unit(benchmark::kMillisecond)->Iterations(500);

void setupRestoreAtStart(benchmark::State &st)
{
    ImportResponder answers;
    Dialogs::setResponder(&answers);
    QTemporaryDir dir;
    AppState state(dir.path(), QSize(1024, 768));
    ConsoleWindow console(state);
    auto *wheel = console.findChild<WheelPanel *>();
    wheel->chooseLayout(4);
    for (int prize = 1; prize <= 8; ++prize) {
        wheel->nameBox(4, prize)->setText(QStringLiteral("豪华大奖%1").arg(prize));
        wheel->quantityBox(4, prize)->setText(QString::number(prize * 11));
    }
    console.eventKeeper()->write();
    std::vector<double> times;
    for (auto _ : st) {
        // What the start does: a keeper for the six panels (their defaults taken, their controls watched), the
        // file read and every panel put back.
        QElapsedTimer t;
        t.start();
        EventKeeper keeper(console.eventKeeper()->path());
        keeper.add(console.findChild<NumberPanel *>(), QStringLiteral("号码抽奖"));
        keeper.add(wheel, QStringLiteral("转盘抽奖"));
        keeper.add(console.findChild<PhotoPanel *>(), QStringLiteral("照片抽奖"));
        keeper.add(console.findChild<DicePanel *>(), QStringLiteral("点数抽奖"));
        keeper.add(console.findChild<EggPanel *>(), QStringLiteral("砸蛋抽奖"));
        keeper.add(console.findChild<PokerPanel *>(), QStringLiteral("扑克抽奖"));
        const QStringList unread = keeper.restore();
        times.push_back(t.nsecsElapsed() / 1e6);
        if (!unread.isEmpty())
            st.SkipWithError("the setup did not read back");
    }
    std::sort(times.begin(), times.end());
    st.counters["restore_median_ms"] = times[times.size() / 2];
    st.counters["restore_max_ms"] = times.back();
    Dialogs::setResponder(nullptr);
}
BENCHMARK(setupRestoreAtStart)->Unit(benchmark::kMillisecond)->Iterations(200);

// 200 pictures of about 5 MB each: one JPEG of noise drawn here, copied under 200 names.
QStringList makePictures(const QString &folder, int count)
{
    QImage noise(1800, 1800, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | (rng.generate() & 0xffffffu);
    }
    const QString first = QDir(folder).filePath(QStringLiteral("ad0.jpg"));
    noise.save(first, "JPEG", 98);
    QStringList paths{first};
    for (int i = 1; i < count; ++i) {
        paths << QDir(folder).filePath(QStringLiteral("ad%1.jpg").arg(i));
        QFile::copy(first, paths.last());
    }
    return paths;
}

// Runs until the transfer says it has ended; the longest gap between two turns of the event loop meanwhile.
double runWatched(EventTransfer *transfer, const std::function<void()> &start, bool *ok)
{
    QElapsedTimer sinceTick;
    double stall = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QEventLoop loop;
    QObject::connect(transfer, &EventTransfer::finished, &loop, [&](bool done) {
        *ok = done;
        loop.quit();
    });
    sinceTick.start();
    ticker.start();
    start();
    loop.exec();
    ticker.stop();
    return stall;
}

struct TransferFixture
{
    QTemporaryDir pictures, first, second;
    QString archive;
    TransferFixture() { archive = QDir(first.path()).filePath(QStringLiteral("event.zip")); }
};

TransferFixture &fixture()
{
    static TransferFixture f;
    static bool made = false;
    if (!made) {
        made = true;
        makePictures(f.pictures.path(), 200);
    }
    return f;
}

void exportEvent(benchmark::State &st)
{
    ImportResponder answers;
    Dialogs::setResponder(&answers);
    TransferFixture &f = fixture();
    AppState state(f.first.path(), QSize(1024, 768));
    ConsoleWindow console(state);
    console.show();
    QStringList ads;
    for (int i = 0; i < 200; ++i)
        ads << QDir(f.pictures.path()).filePath(QStringLiteral("ad%1.jpg").arg(i));
    console.advertisingPage()->setEntries(ads);
    double worst = 0;
    for (auto _ : st) {
        bool ok = false;
        worst =
            std::max(worst, runWatched(
                                console.eventTransfer(), [&] { console.eventTransfer()->exportTo(f.archive); }, &ok));
        if (!ok)
            st.SkipWithError("the export failed");
    }
    st.counters["longest_stall_ms"] = worst;
    st.counters["archive_MB"] = QFileInfo(f.archive).size() / 1e6;
    st.counters["picture_MB"] = QFileInfo(ads.first()).size() / 1e6;
    Dialogs::setResponder(nullptr);
}
BENCHMARK(exportEvent)->Unit(benchmark::kMillisecond)->Iterations(3);

void importEvent(benchmark::State &st)
{
    ImportResponder answers;
    Dialogs::setResponder(&answers);
    TransferFixture &f = fixture();
    if (!QFile::exists(f.archive)) {
        st.SkipWithError("run exportEvent first");
        return;
    }
    AppState state(f.second.path(), QSize(1024, 768));
    ConsoleWindow console(state);
    console.show();
    double worst = 0;
    for (auto _ : st) {
        bool ok = false;
        worst =
            std::max(worst, runWatched(
                                console.eventTransfer(), [&] { console.eventTransfer()->importFrom(f.archive); }, &ok));
        if (!ok || console.advertisingPage()->entries().size() != 200)
            st.SkipWithError("the import failed");
    }
    st.counters["longest_stall_ms"] = worst;
    Dialogs::setResponder(nullptr);
}
BENCHMARK(importEvent)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
