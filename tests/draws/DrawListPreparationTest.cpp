// The number screen prepares its pool and the record's participant list on a worker while it waits: a draw
// that starts before the list is ready still records and verifies, the pool drawn is the file as it is at
// the draw minute, and a screen closed while the worker runs leaves nothing behind.
#include "NumberTestSupport.h"

#include "draws/audit/DrawVerifier.h"
#include "draws/audit/SeedCommitmentLabel.h"
#include "draws/number/DrawListPreparation.h"
#include "records/DrawRecord.h"

#include <QDir>
#include <QThreadPool>
#include <QTimer>
#include <future>

namespace {

// Holds the list worker: a preparation started meanwhile waits in the queue until release().
class WorkerHold
{
public:
    WorkerHold() : m_released(m_release.get_future().share())
    {
        DrawListPreparation::workers()->start([released = m_released] { released.wait(); });
    }
    ~WorkerHold()
    {
        release();
        DrawListPreparation::workers()->waitForDone();
    }
    void release()
    {
        if (!m_done) {
            m_done = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_released;
    bool m_done = false;
};

class DrawListPreparationTest : public NumberDrawFixture
{
protected:
    QStringList recordFolderFiles() const
    {
        return QDir(path(DrawRecord::folderName())).entryList(QDir::Files | QDir::Hidden);
    }

    static QStringList codes(int count)
    {
        QStringList list;
        list.reserve(count);
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("139%1").arg(10000000 + i);
        return list;
    }

    void muteAndSet(const QStringList &quantities)
    {
        if (!panel->voiceMuted())
            button("语音自动按钮")->click();
        setQuantities(quantities);
    }

    // The record of the screen's draw, noted on the roll frames after the first winner.
    void watchRecord()
    {
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [this] {
            if (recordPath.isEmpty() && screen->drawRecord().isStarted())
                recordPath = screen->drawRecord().path();
        });
    }

    QString recordPath;
};

TEST_F(DrawListPreparationTest, ADrawStartingBeforeItsListIsReadyRollsOnTimeAndRecordsAVerifiableDraw)
{
    const QStringList pool = codes(200000);
    confirmWithPool(pool);
    muteAndSet({"1", "1", "1", "2"});
    // Left by a program that ended in the middle of writing a list.
    QDir().mkpath(path(DrawRecord::folderName()));
    TextFile::writeText(path(DrawRecord::folderName()) + "/.list-1-Ab3dEf.part", "13900000000\r\n");
    auto hold = std::make_unique<WorkerHold>();
    openScreenAtDrawMinute();
    watchRecord();
    int frames = 0;
    int winnersAtFirstFrame = -1;
    bool recordAtFirstFrame = true;
    QString commitmentAtFirstFrame;
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
        if (frames++ == 0) {
            winnersAtFirstFrame = winners->count();
            recordAtFirstFrame = screen->drawRecord().isStarted();
            commitmentAtFirstFrame =
                screenLabel("种子承诺标签")->isVisible() ? screenLabel("种子承诺标签")->text() : "";
        }
    });

    // The draw minute comes while nothing is read yet: the screen is drawing and its event loop turns (the
    // draw waits inside it, so the check runs from a timer). After a while the worker is let go.
    int framesWhileHeld = -1;
    bool bannerWhileHeld = false;
    QElapsedTimer drawing;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!screen || screen->phase() != NumberDrawScreen::Phase::Drawing)
            return;
        if (!drawing.isValid())
            drawing.start();
        if (drawing.elapsed() >= 30 && framesWhileHeld < 0) {
            framesWhileHeld = frames;
            bannerWhileHeld = screenLabel("标签1")->isVisible();
            hold->release();
        }
    });
    watch.start(1);
    ASSERT_TRUE(waitUntilGone());
    watch.stop();
    EXPECT_EQ(framesWhileHeld, 0) << "nothing rolls before the pool is read";
    EXPECT_TRUE(bannerWhileHeld);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(winnersAtFirstFrame, 0);
    EXPECT_FALSE(recordAtFirstFrame) << "the record waits for the list's hash";
    EXPECT_TRUE(commitmentAtFirstFrame.startsWith(SeedCommitmentLabel::caption()))
        << "the seed's commitment is shown before the first winner";
    ASSERT_EQ(winners->count(), 5);
    ASSERT_FALSE(recordPath.isEmpty());

    QString why;
    const auto record = DrawRecord::fromJson(
        [&] {
            QFile f(recordPath);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }(),
        &why, nullptr);
    ASSERT_TRUE(record) << why.toStdString();
    EXPECT_EQ(record->state, DrawRecord::State::Complete);
    EXPECT_EQ(record->listEntries, 200000);
    EXPECT_EQ(record->winners.size(), 5);
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
    EXPECT_TRUE(DrawVerifier::verify(recordPath, path("pool.txt")).match);
    // The record and its list, nothing half-written or left over beside them.
    hold.reset();
    EXPECT_EQ(recordFolderFiles().size(), 2) << recordFolderFiles().join(' ').toStdString();
}

TEST_F(DrawListPreparationTest, AScreenClosedWhileItsListIsPreparedLeavesNoFileBehind)
{
    confirmWithPool(codes(200000));
    muteAndSet({"1", "1", "1", "1"});
    const struct
    {
        const char *what;
        bool atDrawMinute; // else the screen waits for 10:30
        bool held;         // the worker has not started yet
        int closeAfterMs;
    } cases[] = {
        {"waiting, closed at once", false, false, 0},
        {"waiting, closed while the list is written", false, false, 15},
        {"waiting, closed before the worker starts", false, true, 0},
        {"drawing, closed before the pool is read", true, true, 0},
    };
    for (const auto &c : cases) {
        QDir(path(DrawRecord::folderName())).removeRecursively();
        auto hold = c.held ? std::make_unique<WorkerHold>() : nullptr;
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, c.atDrawMinute ? 30 : 29, 15)));
        screen = new NumberDrawScreen(*state, panel, winners, console.get());
        screen->show();
        QTimer leave; // the draw waits inside the event loop: Esc comes from a timer
        if (c.atDrawMinute) {
            QObject::connect(&leave, &QTimer::timeout, [&] {
                if (screen && screen->phase() == NumberDrawScreen::Phase::Drawing) {
                    leave.stop();
                    dialogs.queueAnswer(MessageAnswer::Yes);
                    QTest::keyClick(screen.data(), Qt::Key_Escape);
                }
            });
            leave.start(1);
        } else {
            QTest::qWait(c.closeAfterMs);
            screen->close();
        }
        ASSERT_TRUE(waitUntilGone()) << c.what;
        EXPECT_EQ(state->drawMode(), 0) << c.what;
        // The worker ends on its own after the screen is gone, and writes nothing more.
        hold.reset();
        DrawListPreparation::workers()->waitForDone();
        EXPECT_TRUE(recordFolderFiles().isEmpty()) << c.what << ": " << recordFolderFiles().join(' ').toStdString();
        // The next screen draws as usual.
        button("号码抽奖设置正确")->click();
    }
}

TEST_F(DrawListPreparationTest, TheDrawTakesTheListAsItIsAtTheDrawMinute)
{
    const struct
    {
        const char *what;
        bool customerEntry;
    } cases[] = {
        {"a number added on the screen", true},
        {"the list file replaced while the screen waits", false},
    };
    for (const auto &c : cases) {
        QDir(path(DrawRecord::folderName())).removeRecursively();
        QStringList expected = codes(30);
        if (c.customerEntry) {
            TextFile::writeText(path("phonenum.txt"), expected.join("\r\n") + "\r\n");
            button("单选框5")->click();
            box("编辑框9")->setText("10");
            box("编辑框10")->setText("30");
            button("号码抽奖设置正确")->click();
        } else {
            confirmWithPool(expected);
        }
        muteAndSet({"1", "1", "1", "1"});
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 55)));
        screen = new NumberDrawScreen(*state, panel, winners, console.get());
        screen->show();
        DrawListPreparation::workers()->waitForDone(); // the first list is ready
        if (c.customerEntry) {
            auto *entry = screen->findChild<QLineEdit *>("编辑框1");
            QTest::keyClicks(entry, "13600000001");
            QTest::mouseClick(screen->findChild<QAbstractButton *>("图形按钮1"), Qt::LeftButton);
            expected << "13600000001";
        } else {
            expected = codes(45).mid(15);
            TextFile::writeText(path("pool.txt"), expected.join("\r\n") + "\r\n");
        }
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
        watchRecord();
        ASSERT_TRUE(waitUntilGone()) << c.what;
        ASSERT_FALSE(recordPath.isEmpty()) << c.what;
        QFile list(QFileInfo(recordPath).path() + "/" + QFileInfo(recordPath).completeBaseName() + ".list.txt");
        ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(QString::fromUtf8(list.readAll()), expected.join("\r\n") + "\r\n") << c.what;
        EXPECT_TRUE(DrawVerifier::verify(recordPath).match) << c.what;
        recordPath.clear();
    }
}

} // namespace

namespace {

// The commitment sits inside the thin gold line of the draw background's frame (design 1010 across, 754
// down), clear of the frame at the design size and on a projector.
TEST_F(DrawListPreparationTest, TheCommitmentStaysInsideTheFrameOfTheDrawBackground)
{
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080), QSize(1280, 1024)}) {
        state = std::make_unique<AppState>(dir.path(), size);
        console = std::make_unique<QWidget>();
        panel = new NumberPanel(*state, console.get());
        winners = new WinnersList(console.get());
        confirmWithPool(codes(20));
        openScreenAtDrawMinute();
        QRect shown;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
            if (shown.isNull()) {
                shown = screenLabel("种子承诺标签")->geometry();
                screen->close();
            }
        });
        ASSERT_TRUE(waitUntilGone()) << size.width();
        ASSERT_FALSE(shown.isNull()) << size.width();
        EXPECT_LT(shown.bottom(), size.height() * 754 / 768 - 1) << size.width();
        EXPECT_LT(shown.right(), size.width() * 1010 / 1024 - 1) << size.width();
        EXPECT_GT(shown.left(), size.width() / 4) << "in the bottom-right corner, at " << size.width();
        EXPECT_GT(shown.top(), size.height() * 9 / 10) << size.width();
    }
}

} // namespace

namespace {

// A record folder that cannot be made (a file of that name is in the way): the list cannot be written, the
// draw goes on, and the corner says the record was not kept.
TEST_F(DrawListPreparationTest, AListThatCannotBeWrittenLeavesTheDrawRunningAndIsOwnedUpTo)
{
    TextFile::writeText(path(DrawRecord::folderName()), "in the way");
    confirmWithPool(codes(300));
    muteAndSet({"1", "1", "1", "1"});
    openScreenAtDrawMinute();
    QString commitment;
    QObject::connect(winners, &WinnersList::rowAppended, screen.data(),
                     [&] { commitment = screenLabel("种子承诺标签")->text(); });
    ASSERT_TRUE(waitUntilGone());
    EXPECT_EQ(winners->count(), 4);
    EXPECT_TRUE(commitment.startsWith(SeedCommitmentLabel::caption()));
    EXPECT_TRUE(commitment.endsWith(SeedCommitmentLabel::notSavedNote())) << commitment.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 0);
}

} // namespace
