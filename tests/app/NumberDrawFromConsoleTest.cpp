/*
 * Runs whole number draws from the console: import a list, confirm the settings, start the draw
 * screen and let it roll until it ends, stops or is closed. confirmNumberDraw has to come before
 * start, and moving the test clock to 10:30 is what sets a waiting draw going. Meanwhile the tests
 * play scheduled voices, edit the prize boxes or close the console, often from handlers on
 * frameShown and rowAppended, and then check the winners list, saved table, sounds or draw record.
 * Screens are held in QPointer, so a null pointer means that the screen has been destroyed.
 */
#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/TableStore.h"
#include "draws/audit/DrawVerifier.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "formats/IniFile.h"
#include "formats/TextFile.h"
#include "media/VoicePage.h"
#include "media/VoiceTimePanel.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class NumberDrawFromConsole : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        // One minute before the draw time that confirmNumberDraw enters, so a screen started now
        // waits until a test moves the clock.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    }
    void TearDown() override
    {
        // runVoiceBesideDraw raises the factor, and a failed ASSERT can leave it early; resetting
        // here covers that path too.
        TimeScale::setFactor(0.0);
        TestEnv::TearDown();
    }

    template <typename T = QWidget> T *child(const char *name)
    {
        return console->findChild<T *>(QString::fromUtf8(name));
    }

    // The number tile, an imported list of these entries, the draw at 10:30, confirm.
    void confirmNumberDraw(const QStringList &entries)
    {
        console->openModePanel(0);
        TextFile::writeText(path("pool.txt"), entries.join("\r\n") + "\r\n");
        // The file choice is queued before the click that asks for it, because the click is
        // handled before mouseClick returns.
        dialogs.queueFiles({path("pool.txt")});
        QTest::mouseClick(child("单选框7"), Qt::LeftButton);
        // Set after the panel is opened, since opening it fills both boxes with the present time
        // and would overwrite 10:30.
        child<QLineEdit>("编辑框9")->setText("10");
        child<QLineEdit>("编辑框10")->setText("30");
        QTest::mouseClick(child("号码抽奖设置正确"), Qt::LeftButton);
        // A failed ASSERT leaves only this helper, not the calling test, so callers still have to
        // check the screen they get from start().
        ASSERT_EQ(state->drawMode(), 1);
    }

    // Gives null when the launcher has no number draw screen for mode 1, for example after a
    // refused start; callers assert on the result before using it.
    NumberDrawScreen *start()
    {
        QTest::mouseClick(child("启动活动"), Qt::LeftButton);
        return qobject_cast<NumberDrawScreen *>(console->launcher()->screen(1));
    }

    // Polls for up to 20 seconds. The condition is evaluated once more at the end, so the result
    // reflects the state then and not merely that time ran out; it should therefore have no side
    // effects.
    static bool waitUntil(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        // qWait runs the event loop, without which neither the draw's timers nor deferred
        // deletions would make progress.
        while (!done() && t.elapsed() < 20000)
            QTest::qWait(5);
        return done();
    }

    // The voice page with these files in its folder, each timed on the draw day at its minute after 10:00.
    VoicePage *scheduleVoices(const QList<std::pair<QString, int>> &fileAndMinute)
    {
        QDir(dir.path()).mkdir(QStringLiteral("voices"));
        const QString folder = path(QStringLiteral("voices"));
        for (const auto &[file, minute] : fileAndMinute)
            TextFile::writeText(QDir(folder).filePath(file), QStringLiteral("voice"));
        IniFile::write(state->settingsFile(), QStringLiteral("语音目录"), QStringLiteral("目录"), folder);
        state->setVoiceDirectory(folder);
        QTest::mouseClick(child("导航头3"), Qt::LeftButton);
        auto *page = console->findChild<VoicePage *>();
        // The rows can be clicked only once the page has finished its work; a timeout gives null,
        // which the callers assert on.
        if (!QTest::qWaitFor([page] { return !page->isBusy(); }, 5000))
            return nullptr;
        const auto doubleClick = [](QTreeWidget *list, int row, int x) {
            const QRect r = list->visualItemRect(list->topLevelItem(row));
            // x is given in the list's own coordinates but the event goes to the viewport, so the
            // viewport's offset is taken off: with a frame of 1 pixel, 40 becomes 39.
            // visualItemRect already uses viewport coordinates, so y needs no change.
            const QPoint at(x - list->viewport()->x(), r.center().y());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        for (const auto &[file, minute] : fileAndMinute) {
            // The row is found by file name because the folder list need not keep the order of the
            // arguments.
            for (int row = 0; row < page->folderList()->topLevelItemCount(); ++row) {
                if (page->folderList()->topLevelItem(row)->text(0) == file)
                    doubleClick(page->folderList(), row, 40);
            }
            // The entry just added is the last row, so the second file is timed on row 1. This has
            // to follow the double-click in the folder list, which adds it.
            doubleClick(page->playlist(), page->playlist()->topLevelItemCount() - 1, 300);
            VoiceTimePanel *panel = page->timePanel();
            panel->findChild<QDateEdit *>(QStringLiteral("日期框1"))->setDate(QDate(2024, 5, 6));
            // The index serves as the hour, and below as the minute, which holds as long as both
            // lists start at 0.
            panel->findChild<QComboBox *>(QStringLiteral("小时组合框"))->setCurrentIndex(10);
            panel->findChild<QComboBox *>(QStringLiteral("分钟组合框"))->setCurrentIndex(minute);
            QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("按钮3")), Qt::LeftButton);
        }
        return page;
    }

    QStringList voicesPlayed() const
    {
        QStringList out;
        // Only the part after the last slash is kept, so an entry ending in "/voices/提醒.mp3" gives
        // "提醒.mp3" and the expected lists don't depend on the test directory.
        for (const QString &entry : sounds.log.filter(QStringLiteral("voice:")))
            out << entry.section(QLatin1Char('/'), -1);
        return out;
    }

    // A voice at the draw minute and a number draw, the voice starting first or the draw first. The draw
    // rolls at its own pace while the voice speaks (frames are measured with waits scaled down, but real), the
    // draw's music is lowered under the voice and restored after it, the voice plays to its end, and an entry
    // due while the draw still runs plays at its minute.
    void runVoiceBesideDraw(bool voiceFirst)
    {
        QStringList entries;
        for (int i = 0; i < 12; ++i)
            entries << QStringLiteral("1390000%1").arg(1000 + i);
        confirmNumberDraw(entries);
        // One winner for each of the four prizes, hence the four rows expected at the end. The
        // boxes are filled after confirming but before start(), in time for the draw to take them
        // over.
        for (const char *box : {"编辑框2", "编辑框4", "编辑框6", "编辑框8"})
            child<QLineEdit>(box)->setText(QStringLiteral("1"));
        VoicePage *page = scheduleVoices({{QStringLiteral("提醒.mp3"), 30}, {QStringLiteral("稍后.mp3"), 31}});
        ASSERT_TRUE(page);
        ASSERT_EQ(page->playlist()->topLevelItemCount(), 2);
        // Voices speak until the test ends them; a frame waits 1 ms, the schedule ticks every 50 ms.
        sounds.setEndsAtOnce(SoundChannel::Announcement, false);
        TimeScale::setFactor(0.05);
        const auto speaking = [this] { return sounds.playing(SoundChannel::Announcement); };

        QPointer<NumberDrawScreen> screen;
        QElapsedTimer sinceFrame;
        QList<qint64> intervals;
        int frames = 0;
        const auto watchFrames = [&] {
            QObject::connect(screen.data(), &NumberDrawScreen::frameShown, console.get(), [&] {
                // The first frame has no predecessor and only starts the timer, so n frames give n
                // - 1 intervals.
                if (frames++ > 0)
                    intervals << sinceFrame.elapsed();
                sinceFrame.restart();
            });
        };
        // Both the draw and the first voice are due at this minute, so the order of the clicks
        // below decides which of them starts first.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
        if (voiceFirst) {
            QTest::mouseClick(child("图形按钮6"), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return speaking().size() == 1; }, 5000));
            screen = start();
            ASSERT_TRUE(screen);
            watchFrames();
        } else {
            screen = start();
            ASSERT_TRUE(screen);
            watchFrames();
            // Ten frames show that the draw is already rolling before the playlist is started.
            ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 10; }, 5000));
            QTest::mouseClick(child("图形按钮6"), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return speaking().size() == 1; }, 5000));
        }
        // The second voice is timed for 10:31 and the clock still says 10:30, so it must not have
        // played yet.
        EXPECT_EQ(voicesPlayed(), QStringList{QStringLiteral("提醒.mp3")});

        // The voice speaks for a while: the roll goes on meanwhile, under the lowered music.
        const int framesBefore = frames;
        // Drops the gaps from the start-up phase. The 40 frames awaited next fill the list again,
        // so max_element below has something to point to.
        intervals.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= framesBefore + 40; }, 5000)) << "the roll goes on";
        ASSERT_EQ(screen->phase(), NumberDrawScreen::Phase::Drawing);
        // These are real milliseconds, and the limit is generous for a frame that waits about 1
        // ms. A roll that waited for the voice would not get this far, because the voice ends only
        // when the test finishes it.
        EXPECT_LT(*std::max_element(intervals.begin(), intervals.end()), 250) << "no frame waits for the voice";
        EXPECT_EQ(speaking().size(), 1);
        EXPECT_EQ(sounds.volume(SoundChannel::Music), Sound::kDuckedLevel);
        const QList<SoundRecorder::Playing> music = sounds.playing(SoundChannel::Music);
        ASSERT_EQ(music.size(), 1);
        EXPECT_TRUE(music.first().source.endsWith(QStringLiteral("draw_music.wav")));

        // The voice plays to its end; the music comes back up; the schedule ticks again while the draw rolls.
        sounds.finish(speaking().first().id);
        // Checked without running the event loop in between, so the music has to be restored
        // within finish() itself.
        EXPECT_EQ(sounds.volume(SoundChannel::Music), 1.0);
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 31, 0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return speaking().size() == 1; }, 5000)) << "the entry due now plays";
        EXPECT_EQ(screen->phase(), NumberDrawScreen::Phase::Drawing) << "while the draw still runs";
        EXPECT_EQ(voicesPlayed(), (QStringList{QStringLiteral("提醒.mp3"), QStringLiteral("稍后.mp3")}));
        sounds.finish(speaking().first().id);

        ASSERT_TRUE(waitUntil([&] { return !screen; })) << "the draw ends by itself";
        EXPECT_EQ(console->winnersList()->count(), 4);
        EXPECT_FALSE(sounds.log.contains(QStringLiteral("stopVoice"))) << "no voice was cut";
        EXPECT_FALSE(page->scheduleActive()) << "the playlist is done";
    }

    // A draw of two winners per prize, and after its first winner the operator rewrites the table on the
    // console: more fourth prizes, no first prize, another name. The draw gives the prizes it started with,
    // under their names, and its record verifies. In manual mode a space press picks each winner.
    void runDrawEditedMidway(bool automatic)
    {
        QStringList entries;
        for (int i = 0; i < 20; ++i)
            entries << QStringLiteral("1390000%1").arg(1000 + i);
        confirmNumberDraw(entries);
        // The panel starts in automatic mode, so one click switches it to manual; the assertion on
        // autoDraw() below confirms this for both cases.
        if (!automatic)
            QTest::mouseClick(child("开奖自动按钮"), Qt::LeftButton);
        auto *panel = console->findChild<NumberPanel *>();
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->autoDraw(), automatic);
        QPointer<NumberDrawScreen> screen = start();
        ASSERT_TRUE(screen);

        WinnersList *winners = console->winnersList();
        // Acts on row 0 only. Repeating the edits for later winners would refill the boxes that
        // manual mode counts down, and the final texts would no longer show what the draw did.
        QObject::connect(winners, &WinnersList::rowAppended, console.get(), [&](int row) {
            if (row != 0)
                return;
            child<QLineEdit>("编辑框8")->setText(QStringLiteral("5"));
            child<QLineEdit>("编辑框2")->setText(QStringLiteral("0"));
            child<QLineEdit>("编辑框7")->setText(QStringLiteral("改过的奖品"));
        });
        // Noted while the screen is alive, since the record is verified only after the screen and
        // its drawRecord() are gone.
        QString recordPath;
        int frames = 0;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, console.get(), [&] {
            if (recordPath.isEmpty() && screen->drawRecord().isStarted())
                recordPath = screen->drawRecord().path();
            // In manual mode Space is sent on frames 10, 20, 30 and so on, unless spaceToggle() is
            // already true. The short-circuit also means that the frame counter does not advance
            // in automatic mode.
            if (!automatic && ++frames % 10 == 0 && !panel->spaceToggle())
                QTest::keyClick(screen.data(), Qt::Key_Space);
        });
        // Moved only after both handlers are connected, so neither the first winner nor the start
        // of the record can be missed.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
        ASSERT_TRUE(waitUntil([&] { return !screen; })) << "the draw ends by itself";

        // Four prizes with two winners each. If the edits counted, five fourth prizes and no first
        // prize would give another number.
        ASSERT_EQ(winners->count(), 8);
        const QStringList classes = {"四等奖", "三等奖", "二等奖", "一等奖"};
        const QStringList names = {"扑克", "纯净水", "奶茶", "咖啡"};
        // r / 2 maps two rows to each prize: rows 0 and 1 to the fourth, up to rows 6 and 7 to the
        // first, which is still given although its box now says "0".
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(winners->row(r).prizeClass, classes[r / 2]) << r;
            EXPECT_EQ(winners->row(r).prizeName, names[r / 2]) << r;
        }
        ASSERT_FALSE(recordPath.isEmpty());
        const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
        EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
        EXPECT_TRUE(verdict.line.startsWith("OK: 8 winner(s)")) << verdict.line.toStdString();
        // Manual mode counts every box down to "0"; automatic mode leaves the operator's edits.
        EXPECT_EQ(child<QLineEdit>("编辑框8")->text(), automatic ? "5" : "0");
        EXPECT_EQ(child<QLineEdit>("编辑框2")->text(), "0");
        // The handler never touches this box, so automatic mode leaves its starting "2".
        EXPECT_EQ(child<QLineEdit>("编辑框4")->text(), automatic ? "2" : "0");
    }

    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
};

TEST_F(NumberDrawFromConsole, AVoiceStartedBeforeTheDrawMinutePlaysBesideTheDraw)
{
    runVoiceBesideDraw(true);
}

TEST_F(NumberDrawFromConsole, AVoiceDueDuringTheDrawPlaysBesideIt)
{
    runVoiceBesideDraw(false);
}

TEST_F(NumberDrawFromConsole, ClosingTheConsoleMidDrawSavesTheWinnersAndTakesTheScreen)
{
    QStringList entries;
    for (int i = 0; i < 30; ++i)
        entries << QStringLiteral("1390000%1").arg(1000 + i);
    confirmNumberDraw(entries);
    QPointer<NumberDrawScreen> screen = start();
    ASSERT_TRUE(screen);
    QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);
    // Row 2 is the third winner, so three rows are expected. The close click is sent from inside
    // the signal, while the draw is still in the step that added this winner.
    QObject::connect(console->winnersList(), &WinnersList::rowAppended, console.get(), [&](int row) {
        if (row == 2)
            QTest::mouseClick(child("导航头关闭"), Qt::LeftButton);
    });
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    ASSERT_TRUE(waitUntil([&] { return !screen; })) << "the screen is gone";
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(console->winnersList()->count(), 3);

    // A separate store reads the table back from disk, so this tests what was saved and not what
    // the list holds in memory.
    TableStore store(dir.path());
    ASSERT_TRUE(store.openTable(QStringLiteral("Winrecord")));
    EXPECT_EQ(store.recordCount(), 3);
    for (const TableRecord &r : store.readAll())
        EXPECT_TRUE(entries.contains(r.at(0).toString()));
}

TEST_F(NumberDrawFromConsole, ClosingTheConsoleInTheRollWhileAVoiceSpeaksEndsBothAndSavesTheWinners)
{
    QStringList entries;
    for (int i = 0; i < 30; ++i)
        entries << QStringLiteral("1390000%1").arg(1000 + i);
    confirmNumberDraw(entries);
    VoicePage *page = scheduleVoices({{QStringLiteral("提醒.mp3"), 30}});
    ASSERT_TRUE(page);
    sounds.setEndsAtOnce(SoundChannel::Announcement, false);
    QPointer<NumberDrawScreen> screen = start();
    ASSERT_TRUE(screen);
    QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    // Starts the playlist with its only entry due at the same minute as the draw, so the voice is
    // speaking when the console closes.
    QTest::mouseClick(child("图形按钮6"), Qt::LeftButton);
    // The close head is clicked in the roll of the second winner, from the event loop.
    int frames = 0;
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, console.get(), [&] {
        // Frames count only while there is exactly one winner, and the equality with 30 lets this
        // fire once. The zero timer delays the click until the frame handler has returned, unlike
        // the previous test, which clicks inside the signal.
        if (console->winnersList()->count() == 1 && ++frames == 30)
            QTimer::singleShot(0, console.get(), [&] { QTest::mouseClick(child("导航头关闭"), Qt::LeftButton); });
    });
    ASSERT_TRUE(waitUntil([&] { return !screen; }));
    // Lets events still pending after the screen's destruction run before the shutdown signal and
    // the sounds are checked.
    QTest::qWait(20);
    EXPECT_EQ(done.count(), 1);
    // The second roll was cut short, so it must not leave a winner behind.
    EXPECT_EQ(console->winnersList()->count(), 1);
    EXPECT_TRUE(sounds.playing(SoundChannel::Announcement).isEmpty()) << "the voice ends with the console";
    EXPECT_TRUE(sounds.playing(SoundChannel::Music).isEmpty());
    // The voice had lowered the music, and closing has to restore the level even though this voice
    // never played to its end.
    EXPECT_EQ(sounds.volume(SoundChannel::Music), 1.0);
    TableStore store(dir.path());
    ASSERT_TRUE(store.openTable(QStringLiteral("Winrecord")));
    EXPECT_EQ(store.recordCount(), 1);
}

TEST_F(NumberDrawFromConsole, EditingThePrizeTableMidDrawChangesNeitherTheAutomaticDrawNorItsRecord)
{
    runDrawEditedMidway(true);
}

TEST_F(NumberDrawFromConsole, EditingThePrizeTableMidDrawChangesNeitherTheManualDrawNorItsRecord)
{
    runDrawEditedMidway(false);
}

TEST_F(NumberDrawFromConsole, AfterADrawStoppedTheNextConfirmationOpensAFreshScreen)
{
    // A pool of one entry runs out at the second winner.
    confirmNumberDraw({QStringLiteral("13900001000")});
    QPointer<NumberDrawScreen> first = start();
    ASSERT_TRUE(first);
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    // The stopped screen is expected to stay alive, but the null test comes first so that a
    // destroyed one gives a timeout and not a crash.
    ASSERT_TRUE(waitUntil([&] { return first && first->phase() == NumberDrawScreen::Phase::Stopped; }));

    // Without a new confirmation there is nothing to start.
    dialogs.clear();
    QTest::mouseClick(child("启动活动"), Qt::LeftButton);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("请先设定开奖方式再点击启动")});

    // Puts the clock back before 10:30, so the second draw lies ahead again and its screen stays
    // in Waiting.
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    confirmNumberDraw({QStringLiteral("13900001000"), QStringLiteral("13900002000")});
    QPointer<NumberDrawScreen> second = start();
    ASSERT_TRUE(second);
    // If the first screen is already gone, its QPointer yields null, so a reused address cannot
    // confuse this comparison.
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(second->phase(), NumberDrawScreen::Phase::Waiting);
    EXPECT_TRUE(waitUntil([&] { return !first; })) << "the dead screen is gone";
    second->close();
    EXPECT_TRUE(waitUntil([&] { return !second; }));
}

} // namespace
