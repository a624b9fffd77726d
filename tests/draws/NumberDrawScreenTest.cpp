/*
 * Plays whole draws on the number draw screen and checks what they leave behind. A test sets up
 * the console panel, confirms the settings, opens the screen at a chosen clock time and lets the
 * event loop run until the screen closes or reaches a given phase. Results are read from the
 * winners list, the sound log, the recorded dialogs and the labels. The draw suspends itself in
 * waits on the event loop, so operator input is sent from signal handlers and short timers, which
 * have to be connected before the wait begins. Settings, confirmation and clock must be in place
 * in that order before the draw minute.
 */
#include "NumberTestSupport.h"

#include "components/PictureButton.h"
#include "draws/number/NumberRules.h"
#include "formats/Gbk.h"
#include "platform/TimeScale.h"

#include <QFile>
#include <QSet>
#include <QTimer>

namespace {

using Phase = NumberDrawScreen::Phase;

// Adds two helpers to the fixture, which supplies the screen, panel, winners, state, sounds and
// dialogs the tests share. The screen can delete itself during a wait, so lambdas that may run
// late test it before using it.
class NumberDrawScreenTest : public NumberDrawFixture
{
protected:
    // Reduces the sound log to bare file names in playing order.
    // "loop::/sounds/number/draw_music.wav" becomes "draw_music.wav", and entries such as "stop"
    // are dropped. Looped and single plays look alike here, so a test that cares about looping has
    // to read the log itself.
    QStringList soundsPlayed() const
    {
        QStringList out;
        for (const QString &entry : sounds.log) {
            if (entry.startsWith(QLatin1String("play:")) || entry.startsWith(QLatin1String("loop:")))
                out << entry.section(QLatin1Char('/'), -1);
        }
        return out;
    }

    // The add button's confirmation shows for a moment; the box takes nothing until it has passed.
    static bool confirmationPassed(QLineEdit *entry)
    {
        // Both conditions count: the box must have lost the confirmation text and accept typing
        // again. The wait runs the event loop, which the confirmation needs in order to end, and
        // gives up after 5 seconds.
        return QTest::qWaitFor([entry] { return entry->text().isEmpty() && !entry->isReadOnly(); }, 5000);
    }
};

// A complete automatic draw with no quantities set by the test: two winners for each of four
// prizes, eight in all, from a pool of 20.
TEST_F(NumberDrawScreenTest, AutomaticDrawPicksEightDifferentWinnersFourthPrizeFirst)
{
    const QStringList pool = phoneNumbers(20);
    confirmWithPool(pool);
    openScreenAtDrawMinute();
    EXPECT_EQ(screen->objectName(), "NumberDrawScreen");
    EXPECT_EQ(screen->size(), QSize(1024, 768));
    EXPECT_EQ(screenLabel("透明标签1")->text(), "准时开奖时间:  10时30分");
    // The labels go away with the screen, which closes itself before the checks run, so their
    // texts are copied while the draw is still going.
    QPointer<QLabel> column4 = screenLabel("透明标签2");
    QPointer<QLabel> column1 = screenLabel("透明标签5");
    QStringList columnTexts;
    // Row 7 is the eighth and last winner. By then the fourth-prize column is complete, while the
    // first-prize column is sure to hold only the first of its two lines.
    QObject::connect(winners, &WinnersList::rowAppended, [&](int row) {
        if (row == 7)
            columnTexts = {column4->text(), column1->text()};
    });
    // The closing text stands on the banner, in 36 points, until the screen closes itself.
    QString endText;
    int endPoints = 0;
    // A zero-interval timer fires on each pass of the event loop, which is often enough to catch
    // the Ended phase before the screen closes. The empty endText makes it record only once.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (screen && screen->phase() == Phase::Ended && endText.isEmpty()) {
            QLabel *banner = screenLabel("标签1");
            // A font set through a style sheet reaches font() only after the widget is polished,
            // so the point size is read after this.
            banner->ensurePolished();
            endText = banner->text();
            endPoints = banner->font().pointSize();
        }
    });
    watcher.start(0);

    ASSERT_TRUE(waitUntilGone()) << "the screen closes itself after the draw";
    EXPECT_EQ(endText, "奖项抽取完毕,请到总台兑奖");
    EXPECT_EQ(endPoints, 36);
    ASSERT_EQ(winners->count(), 8);
    const QStringList classes = {"四等奖", "四等奖", "三等奖", "三等奖", "二等奖", "二等奖", "一等奖", "一等奖"};
    const QStringList names = {"扑克", "扑克", "纯净水", "纯净水", "奶茶", "奶茶", "咖啡", "咖啡"};
    // A set drops duplicates, so a size of 8 after eight inserts proves that no number won twice.
    QSet<QString> distinct;
    for (int r = 0; r < 8; ++r) {
        const WinnerRow &row = winners->row(r);
        EXPECT_EQ(row.prizeClass, classes[r]);
        EXPECT_EQ(row.prizeName, names[r]);
        EXPECT_EQ(row.claimed, "否");
        EXPECT_TRUE(row.claimant.isEmpty());
        EXPECT_TRUE(pool.contains(row.number)) << "stored in full, never masked";
        distinct.insert(row.number);
    }
    EXPECT_EQ(distinct.size(), 8);
    // The column shows the masked winners of its prize, one per line; the banner carried the masked form.
    ASSERT_EQ(columnTexts.size(), 2);
    // Each winner ends with a line break, the last one too, so the expected text closes with "\n".
    EXPECT_EQ(columnTexts[0], NumberRules::maskNumber(winners->row(0).number) + "\n" +
                                  NumberRules::maskNumber(winners->row(1).number) + "\n");
    // Only the start is compared, because the text was taken inside the signal for row 7 and that
    // winner's line may not have been there yet.
    EXPECT_TRUE(columnTexts[1].startsWith(NumberRules::maskNumber(winners->row(6).number)));
    EXPECT_EQ(state->drawMode(), 0);
    // The quantities in automatic mode stay as typed.
    EXPECT_EQ(box("编辑框8")->text(), "2");

    const QStringList played = soundsPlayed();
    ASSERT_FALSE(played.isEmpty());
    EXPECT_EQ(played.first(), "draw_time.wav");
    EXPECT_EQ(played.count("draw_music.wav"), 1);
    // Four prizes have three changes between them.
    EXPECT_EQ(played.count("step_change.wav"), 3);
    EXPECT_EQ(played.count("say_end.wav"), 8);
    EXPECT_TRUE(sounds.log.contains("loop::/sounds/number/draw_music.wav"));
    EXPECT_EQ(played.count("closing.wav"), 1);
    // Every digit of every winner was read aloud: 11 clips per winner.
    EXPECT_EQ(std::count_if(played.begin(), played.end(),
                            [](const QString &s) { return s.startsWith("say_") && s != "say_end.wav"; }),
              8 * 11);
}

// A manual draw of 1 + 1 + 1 + 2 = 5 winners, in which each pick has to be released by its own
// press of the space bar.
TEST_F(NumberDrawScreenTest, ManualDrawCountsTheQuantitiesDownAndWaitsForTheSpaceBar)
{
    confirmWithPool(phoneNumbers(12));
    // The button toggles the mode, so the assertion makes sure that the click ended in manual mode
    // and not in automatic.
    button("开奖自动按钮")->click();
    ASSERT_FALSE(panel->autoDraw());
    setQuantities({"1", "1", "1", "2"});
    // A toggle that is already set would release the first pick without a press and spoil the
    // count.
    panel->setSpaceToggle(false);
    openScreenAtDrawMinute();

    int framesSincePress = 0;
    int presses = 0;
    bool pickedWithoutPress = false;
    QStringList fourthQuantityAfterPick;
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] { ++framesSincePress; });
    QObject::connect(winners, &WinnersList::rowAppended, [&](int row) {
        // Rows count from 0, so row + 1 winners exist now. Row 0 with no press yet gives 1 > 0 and
        // is caught.
        if (row + 1 > presses)
            pickedWithoutPress = true;
        // The first two winners belong to the fourth prize. Its quantity starts at 2, so the box
        // reads "1" after the first pick and "0" after the second.
        if (row < 2)
            fourthQuantityAfterPick << box("编辑框8")->text();
    });
    // The operator presses space after watching the roll for a while.
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        // The numbers must roll for 30 frames first. No key is sent while an earlier press is
        // still waiting to be used, so each press matches one pick.
        if (screen && framesSincePress >= 30 && !panel->spaceToggle()) {
            framesSincePress = 0;
            // Counted before the key is sent, so that a pick following at once already finds its
            // press counted.
            ++presses;
            QTest::keyClick(screen.data(), Qt::Key_Space);
        }
    });
    operatorHand.start(1);

    ASSERT_TRUE(waitUntilGone());
    EXPECT_FALSE(pickedWithoutPress) << "every pick waited for a space-bar press";
    EXPECT_EQ(presses, 5);
    EXPECT_EQ(winners->count(), 5);
    EXPECT_EQ(fourthQuantityAfterPick, (QStringList{"1", "0"}));
    for (const char *q : {"编辑框2", "编辑框4", "编辑框6", "编辑框8"})
        EXPECT_EQ(box(q)->text(), "0");
    // The last pick used up its press, so nothing is left over to release a pick in the next draw.
    EXPECT_FALSE(panel->spaceToggle());
}

// No key is sent in this test. The draw can finish only because the toggle set beforehand counts
// as the press for the single pick.
TEST_F(NumberDrawScreenTest, ASpacePressLeftFromAnEarlierDrawPicksAtOnce)
{
    confirmWithPool(phoneNumbers(5));
    button("开奖自动按钮")->click();
    // Prizes with quantity 0 are passed over, which leaves one fourth prize as the whole draw.
    setQuantities({"0", "0", "0", "1"});
    panel->setSpaceToggle(true);
    openScreenAtDrawMinute();
    ASSERT_TRUE(waitUntilGone());
    EXPECT_EQ(winners->count(), 1);
    EXPECT_EQ(winners->row(0).prizeClass, "四等奖");
}

TEST_F(NumberDrawScreenTest, AManualQuantityThatNeverReachesZeroStopsTheDraw)
{
    confirmWithPool(phoneNumbers(5));
    button("开奖自动按钮")->click();
    // Counting down from 2.5 gives 1.5, 0.5 and -0.5 and misses zero. The fourth prize is drawn
    // first, so its quantity is the first one met.
    setQuantities({"1", "1", "1", "2.5"});
    panel->setSpaceToggle(true);
    openScreenAtDrawMinute();
    ASSERT_TRUE(waitForPhase(Phase::Stopped));
    EXPECT_EQ(screenLabel("标签1")->text(), NumberDrawScreen::badQuantityText());
    // The quantity is refused before the first pick, not after a few winners have been recorded.
    EXPECT_EQ(winners->count(), 0);
    // Gives the event loop time to close the screen, if anything were still going to do so.
    QTest::qWait(20);
    EXPECT_TRUE(screen->isVisible()) << "the screen stays open until it is closed";
    // A stopped draw has nothing left to do: Esc closes its screen.
    QTest::keyClick(screen.data(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntilGone());
    EXPECT_EQ(state->drawMode(), 0);
}

// A number that is contained in an earlier winner counts as a repeat, so this pool of three can
// give only two winners.
TEST_F(NumberDrawScreenTest, ThePoolRunningOutStopsTheDrawWithALine)
{
    // "138" is part of the first winner and can never win after it. This seed draws "13812345678" first.
    confirmWithPool({"13812345678", "138", "999"});
    // Set before the screen opens, so that the first pick already follows from the seed and the
    // order of winners is the same on each run.
    Random::fixDrawSeed(QByteArray(32, '\x02'));
    openScreenAtDrawMinute();
    ASSERT_TRUE(waitForPhase(Phase::Stopped));
    EXPECT_EQ(winnerNumbers(), (QStringList{"13812345678", "999"}));
    EXPECT_EQ(screenLabel("标签1")->text(), NumberDrawScreen::poolRanOutText());
    // An 11-digit number keeps its first three and last four digits, as in 138****5678, while the
    // short "999" is shown whole.
    EXPECT_EQ(screenLabel("透明标签2")->text(), "138****5678\n999\n");
    QTest::qWait(20);
    EXPECT_EQ(winners->count(), 2) << "nothing more is recorded";
    EXPECT_TRUE(screen->isVisible());
}

// Covers two ways to reach the draw minute with nothing to draw from. The screen stops quietly,
// without arrow, draw music or message box.
TEST_F(NumberDrawScreenTest, AnEmptyPoolShowsTheDrawBackgroundAndNothingElse)
{
    // An import cancelled (no file), and generated codes whose file vanished after the confirm.
    for (const bool generated : {false, true}) {
        // The log keeps growing across passes, and the exact comparison below needs only the
        // sounds of this one.
        sounds.log.clear();
        if (generated) {
            button("单选框6")->click();
            box("号码式小数编辑框")->setText("1");
            box("号码式大数编辑框")->setText("20");
            button("生成抽奖号")->click();
        } else {
            button("单选框7")->click();
        }
        box("编辑框9")->setText("10");
        box("编辑框10")->setText("30");
        button("号码抽奖设置正确")->click();
        // Only generating codes writes this file. Removing it next empties the pool in that pass
        // and does nothing in the other.
        ASSERT_TRUE(QFile::exists(path("phonenumauto.txt")) == generated);
        QFile::remove(path("phonenumauto.txt"));
        openScreenAtDrawMinute();
        ASSERT_TRUE(waitForPhase(Phase::Stopped)) << generated;
        EXPECT_EQ(winners->count(), 0);
        EXPECT_FALSE(screenLabel("箭指图片框")->isVisible());
        EXPECT_EQ(soundsPlayed(), QStringList{"draw_time.wav"});
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // A stopped screen stays open, so it is closed by hand before the next pass opens its own.
        screen->close();
        ASSERT_TRUE(waitUntilGone());
    }
}

// Muting affects the sounds only: the four prizes still find their winners. The raw log is
// checked, so not even a "stop" may appear in it.
TEST_F(NumberDrawScreenTest, MutedDrawPlaysNothing)
{
    confirmWithPool({"A1", "B2", "C3", "D4", "E5"});
    button("语音自动按钮")->click();
    setQuantities({"1", "1", "1", "1"});
    openScreenAtDrawMinute();
    ASSERT_TRUE(waitUntilGone());
    EXPECT_EQ(winners->count(), 4);
    EXPECT_TRUE(sounds.log.isEmpty()) << sounds.log.join(", ").toStdString();
}

TEST_F(NumberDrawScreenTest, ReadsOnlyDigitsAndCapitalsAloud)
{
    confirmWithPool({"a1B中-9"});
    // One winner from a pool of one makes the spoken sequence predictable without fixing the seed.
    setQuantities({"0", "0", "0", "1"});
    openScreenAtDrawMinute();
    ASSERT_TRUE(waitUntilGone());
    const QStringList played = soundsPlayed();
    // The clips of the first winner are looked for right behind the start of the draw music, which
    // passes over the draw-time sound.
    const qsizetype from = played.indexOf("draw_music.wav");
    ASSERT_GE(from, 0);
    // The small "a", the Chinese character and the hyphen have no clip and are skipped without a
    // gap, so 1, B and 9 are followed directly by the closing clip.
    EXPECT_EQ(played.mid(from + 1, 4), (QStringList{"say_1.wav", "say_B.wav", "say_9.wav", "say_end.wav"}));
    // A 10-byte winner ("a1B中-9" is 7 bytes) is shown as it is.
    EXPECT_EQ(winners->row(0).number, "a1B中-9");
}

TEST_F(NumberDrawScreenTest, ClosingMidDrawEndsTheDrawAtOnce)
{
    confirmWithPool(phoneNumbers(20));
    // Sounds play until stopped, so that the close can be seen to stop them.
    sounds.setEndsAtOnce(SoundChannel::Music, false);
    openScreenAtDrawMinute();
    // The screen is the context object, so the connection ends with it. Row 2 is the third winner
    // and is already in the list when the signal arrives, hence the count of 3 below.
    QObject::connect(winners, &WinnersList::rowAppended, screen.data(), [&](int row) {
        if (row == 2)
            screen->close();
    });
    ASSERT_TRUE(waitUntilGone());
    // Leaves time for a draw that wrongly went on after its screen had gone to record another
    // winner.
    QTest::qWait(20);
    EXPECT_EQ(winners->count(), 3) << "the winners already recorded stay, no further winner";
    EXPECT_EQ(state->drawMode(), 0);
    const QStringList played = soundsPlayed();
    EXPECT_EQ(played.count("closing.wav"), 0);
    // Stopping the sounds is the last thing logged, so nothing started playing after the close.
    EXPECT_EQ(sounds.log.last(), "stop");
    EXPECT_TRUE(sounds.playing(SoundChannel::Music).isEmpty());
}

// Closes the screen at two points before the first pick. With 0 the watcher closes it during the
// draw-time sound, with 10 the frame counter closes it in the middle of the roll.
TEST_F(NumberDrawScreenTest, ClosingDuringTheRollOrTheDrawTimeSound)
{
    for (const int closeAfterFrames : {0, 10}) {
        // A new list for each pass starts the count at zero. The console is its parent and deletes
        // it later.
        winners = new WinnersList(console.get());
        confirmWithPool(phoneNumbers(20));
        openScreenAtDrawMinute();
        int frames = 0;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
            // The counter is raised before it is compared, so it starts at 1 and a value of 0
            // can't match here. That pass is left to the watcher.
            if (++frames == closeAfterFrames)
                screen->close();
        });
        // Closing while the draw-time sound plays, before the first frame.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (closeAfterFrames == 0 && screen && screen->phase() == Phase::Drawing && screen->isVisible())
                screen->close();
        });
        watcher.start(0);
        ASSERT_TRUE(waitUntilGone());
        EXPECT_EQ(winners->count(), 0);
    }
}

// Tries four inputs in each of five waits, 20 draws in all. Each one must either run to its end
// with two winners or stop at once with the winners it had.
TEST_F(NumberDrawScreenTest, InputInEveryWaitOfTheDrawIsTakenOrIgnoredAndNeverBreaksIt)
{
    // Waits long enough to be hit, short enough to run the table quickly.
    TimeScale::setFactor(0.01);
    // Keys: the space bar and F12 (which only the entry box takes, and the box is gone during the draw).
    enum class Input { Keys, EscNo, EscYes, Close };
    enum class At { DrawTimeSound, Roll, ReadAloud, StepPause, ClosingWait };
    const auto count = [this](const char *sound) { return soundsPlayed().count(QString::fromUtf8(sound)); };
    for (const At at : {At::DrawTimeSound, At::Roll, At::ReadAloud, At::StepPause, At::ClosingWait}) {
        for (const Input input : {Input::Keys, Input::EscNo, Input::EscYes, Input::Close}) {
            SCOPED_TRACE(testing::Message() << "wait " << int(at) << " input " << int(input));
            sounds.log.clear();
            dialogs.clear();
            winners = new WinnersList(console.get());
            setQuantities({"1", "1", "1", "1"});
            confirmWithPool(phoneNumbers(12));
            // The fourth and the first prize: every kind of wait, in a short draw.
            setQuantities({"1", "0", "0", "1"});
            openScreenAtDrawMinute();
            int frames = 0;
            QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] { ++frames; });
            // The input arrives from the event loop while the draw is suspended in the wait.
            int rowsAtInput = -1;
            QTimer hand;
            QObject::connect(&hand, &QTimer::timeout, [&] {
                if (!screen || rowsAtInput >= 0)
                    return;
                bool inWait = false;
                // Each wait is recognised from outside by what has already happened and what has
                // not. Reading aloud, for example, lies between the first recorded winner and the
                // first say_end.wav, and the pause between prizes lies between that clip and
                // step_change.wav.
                switch (at) {
                case At::DrawTimeSound:
                    inWait = screen->phase() == Phase::Drawing && !screenLabel("标签1")->isVisible();
                    break;
                case At::Roll: inWait = frames >= 30 && winners->count() == 0; break;
                case At::ReadAloud: inWait = winners->count() == 1 && count("say_end.wav") == 0; break;
                case At::StepPause: inWait = count("say_end.wav") == 1 && count("step_change.wav") == 0; break;
                case At::ClosingWait: inWait = screen->phase() == Phase::Ended; break;
                }
                if (!inWait)
                    return;
                // Stored before the input is sent, because the input may close the screen or let
                // the draw move on.
                rowsAtInput = winners->count();
                switch (input) {
                case Input::Keys:
                    QTest::keyClick(screen.data(), Qt::Key_Space);
                    QTest::keyClick(screen.data(), Qt::Key_F12);
                    break;
                case Input::EscNo:
                    // The question comes up while the key is being handled, so its answer has to
                    // be queued first.
                    dialogs.queueAnswer(MessageAnswer::No);
                    QTest::keyClick(screen.data(), Qt::Key_Escape);
                    break;
                case Input::EscYes:
                    dialogs.queueAnswer(MessageAnswer::Yes);
                    QTest::keyClick(screen.data(), Qt::Key_Escape);
                    break;
                case Input::Close: screen->close(); break;
                }
            });
            hand.start(0);
            ASSERT_TRUE(waitUntilGone());
            // A draw that outlived its screen would show itself here by a late winner or sound.
            QTest::qWait(30);
            ASSERT_GE(rowsAtInput, 0) << "the input came inside the wait";
            // Before the end Esc asks; once every prize is drawn it takes the screen at once.
            const bool asks = (input == Input::EscNo || input == Input::EscYes) && at != At::ClosingWait;
            EXPECT_EQ(dialogs.messages.size(), asks ? 1 : 0);
            // In the closing wait Esc closes the screen without asking, so the queued No is not
            // used and that case counts as leaving.
            const bool leaves =
                input == Input::EscYes || input == Input::Close || (input == Input::EscNo && at == At::ClosingWait);
            if (leaves) {
                EXPECT_EQ(winners->count(), rowsAtInput) << "no winner after the screen went";
                // The closing sound belongs after the closing wait, so leaving during that wait
                // skips it as well.
                EXPECT_EQ(count("closing.wav"), 0);
            } else {
                EXPECT_EQ(winners->count(), 2) << "the draw went on to its end";
                EXPECT_EQ(count("closing.wav"), 1);
            }
            EXPECT_TRUE(sounds.playing(SoundChannel::Music).isEmpty()) << "the draw music ends with the screen";
            EXPECT_EQ(state->drawMode(), 0);
            // The toggle lives in the panel and outlasts the screen, so a space press from this
            // pass must not reach the next.
            panel->setSpaceToggle(false);
        }
    }
}

TEST_F(NumberDrawScreenTest, WaitsUntilTheDrawMinute)
{
    // Draw times that never match simply keep the screen waiting with its clock running.
    for (const auto &[hour, minute] : {std::pair{"10", "31"}, {"99", "30"}, {"-1", "30"}, {"abc", "30"}}) {
        box("编辑框9")->setText(hour);
        box("编辑框10")->setText(minute);
        button("号码抽奖设置正确")->click();
        openScreenAtDrawMinute();
        QTest::qWait(30);
        EXPECT_EQ(screen->phase(), Phase::Waiting) << hour;
        EXPECT_TRUE(screen->findChild<QWidget *>("电子时钟_前台_画板")->isVisible());
        // Esc takes a waiting screen away.
        QTest::keyClick(screen.data(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntilGone());
    }
}

TEST_F(NumberDrawScreenTest, TheClockShowsFromTheFirstFrameAndTheDrawTimeMakesWayForTheSlogan)
{
    confirmWithPool(phoneNumbers(12));
    // Two seconds before the draw minute, so the screen is still waiting when it is built. The
    // tests that need an earlier time set the clock and create the screen themselves.
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 58)));
    screen = new NumberDrawScreen(*state, panel, winners, console.get());
    // Before any tick: the clock box already holds the time.
    auto *clock = screen->findChild<QLabel *>("电子时钟_前台_画板");
    ASSERT_NE(clock, nullptr);
    // Checked before show(), so the time must have been painted while the screen was being built.
    EXPECT_FALSE(clock->pixmap().isNull());
    screen->show();
    QLabel *drawTime = screenLabel("透明标签1");
    EXPECT_TRUE(drawTime->isVisible());

    // The draw minute: the draw background (and its slogan) comes at once, and the draw time goes with the
    // waiting background, not after the draw-time sound's pause.
    TimeScale::setFactor(0.1);
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->phase() != Phase::Waiting; }, 5000));
    EXPECT_FALSE(screenLabel("标签1")->isVisible()) << "still in the pause after the draw minute";
    EXPECT_FALSE(drawTime->isVisible());
}

TEST_F(NumberDrawScreenTest, CustomerEntryAppendsNewNumbersAndRefusesRepeats)
{
    TextFile::writeText(path("phonenum.txt"), "13900001111\r\n");
    button("单选框5")->click();
    // A draw time of 11 o'clock keeps the screen waiting, so the entry box stays available for the
    // whole test.
    box("编辑框9")->setText("11");
    button("号码抽奖设置正确")->click();
    openScreenAtDrawMinute();
    auto *entry = screen->findChild<QLineEdit *>("编辑框1");
    auto *add = screen->findChild<QAbstractButton *>("图形按钮1");

    // Plain spaces and the wide ideographic space U+3000 are removed inside the number as well as
    // around it, which leaves 13800002222.
    entry->setText(" 138 0000\u30002222 ");
    add->click();
    EXPECT_EQ(entry->text(), NumberDrawScreen::confirmationText());
    ASSERT_TRUE(confirmationPassed(entry));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    entry->setText("0000"); // part of an entry already in the file
    add->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "电话号码已经重复");
    EXPECT_EQ(dialogs.messages[0].title, "重复提示");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    // The refused text is cleared away, so the next customer finds an empty box.
    EXPECT_TRUE(entry->text().isEmpty());

    // Shows that a very long entry is stored uncut.
    const QString longEntry(10000, QLatin1Char('7'));
    entry->setText(longEntry);
    add->click();
    // Read straight after the click, so the entry must be in the file by the time the click
    // returns. The refused "0000" is missing, and each entry ends with CR LF.
    EXPECT_EQ(TextFile::readBytes(path("phonenum.txt")),
              QByteArray("13900001111\r\n13800002222\r\n") + longEntry.toLatin1() + "\r\n");
}

TEST_F(NumberDrawScreenTest, CustomerEntriesAreThePoolOfTheDraw)
{
    button("单选框5")->click();
    // Three prizes for three entries: each entry has to win exactly once, whatever the random
    // order.
    setQuantities({"1", "1", "1", "0"});
    box("编辑框9")->setText("10");
    box("编辑框10")->setText("30");
    button("号码抽奖设置正确")->click();
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    screen = new NumberDrawScreen(*state, panel, winners, console.get());
    screen->show();
    auto *entry = screen->findChild<QLineEdit *>("编辑框1");
    for (const char *number : {"111", "222", "333"}) {
        entry->setText(number);
        screen->findChild<QAbstractButton *>("图形按钮1")->click();
        // The next number may be typed only after the confirmation has passed, because the box is
        // locked until then.
        ASSERT_TRUE(confirmationPassed(entry));
    }
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    ASSERT_TRUE(waitUntilGone());
    QStringList numbers = winnerNumbers();
    // The order of the winners is random, so they are sorted before the comparison.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"111", "222", "333"}));
}

TEST_F(NumberDrawScreenTest, ADoubleClickOnAddNeverAddsTheConfirmationText)
{
    button("单选框5")->click();
    button("号码抽奖设置正确")->click();
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    screen = new NumberDrawScreen(*state, panel, winners, console.get());
    screen->show();
    auto *entry = screen->findChild<QLineEdit *>("编辑框1");
    auto *add = screen->findChild<QAbstractButton *>("图形按钮1");
    // The second click of a double-click lands while the confirmation shows; so do keys typed then.
    int secondClicks = 0;
    // textChanged is emitted inside the first click, at the moment the confirmation text is set.
    // The extra clicks and the key therefore arrive while that click is still being handled.
    QObject::connect(entry, &QLineEdit::textChanged, [&](const QString &text) {
        if (text == NumberDrawScreen::confirmationText()) {
            ++secondClicks;
            QTest::mouseClick(add, Qt::LeftButton);
            QTest::keyClicks(entry, "5");
            QTest::mouseClick(add, Qt::LeftButton);
        }
    });
    entry->setText("13900002222");
    QTest::mouseClick(add, Qt::LeftButton);
    // The confirmation appeared once, so the nested clicks did not start another one.
    EXPECT_EQ(secondClicks, 1);
    ASSERT_TRUE(confirmationPassed(entry));
    EXPECT_EQ(TextFile::readBytes(path("phonenum.txt")), QByteArray("13900002222\r\n"));
    // A second attempt to add the same number would have brought up the repeat message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(NumberDrawScreenTest, ABlankFourthRowIsNoFourthPrizeInBothModes)
{
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        winners = new WinnersList(console.get());
        // The button toggles, so it is pressed only when the panel is not yet in the mode this
        // pass needs.
        if (panel->autoDraw() != automatic)
            button("开奖自动按钮")->click();
        box("编辑框7")->clear();
        box("编辑框8")->clear();
        setQuantities({"1", "1", "1", ""});
        confirmWithPool(phoneNumbers(10));
        openScreenAtDrawMinute();
        // The operator keeps pressing space whenever the draw waits for it.
        QTimer hand;
        QObject::connect(&hand, &QTimer::timeout, [&] {
            // Needed in the manual pass only. In the automatic pass the draw goes on without it.
            if (screen && !panel->spaceToggle())
                QTest::keyClick(screen.data(), Qt::Key_Space);
        });
        hand.start(1);
        ASSERT_TRUE(waitUntilGone());
        QStringList classes;
        for (const WinnerRow &row : winners->rows())
            classes << row.prizeClass;
        EXPECT_EQ(classes, (QStringList{"三等奖", "二等奖", "一等奖"}));
        // The blank box stays blank and is not counted down or rewritten as "0".
        EXPECT_EQ(box("编辑框8")->text(), "");
    }
}

// Esc is pressed twice during one draw. No at the second winner lets the draw go on, Yes at the
// fourth ends it, so four winners remain.
TEST_F(NumberDrawScreenTest, EscDuringTheDrawAsksAndEndsTheActivityKeepingItsWinners)
{
    confirmWithPool(phoneNumbers(20));
    openScreenAtDrawMinute();
    QObject::connect(winners, &WinnersList::rowAppended, screen.data(), [&](int row) {
        if (row == 1) {
            // The answer is queued before the key, since the question is asked while keyClick is
            // still running.
            dialogs.queueAnswer(MessageAnswer::No);
            QTest::keyClick(screen.data(), Qt::Key_Escape);
        } else if (row == 3) {
            dialogs.queueAnswer(MessageAnswer::Yes);
            QTest::keyClick(screen.data(), Qt::Key_Escape);
        }
    });
    ASSERT_TRUE(waitUntilGone());
    ASSERT_EQ(dialogs.messages.size(), 2);
    for (const MessageRequest &m : dialogs.messages) {
        EXPECT_EQ(m.text, NumberDrawScreen::leaveQuestion());
        EXPECT_EQ(m.buttons, MessageButtons::YesNo);
    }
    EXPECT_EQ(winners->count(), 4) << "the draw went on after No and ended after Yes, its winners kept";
    EXPECT_EQ(state->drawMode(), 0);
}

TEST_F(NumberDrawScreenTest, AnImportedListWithLinuxLineEndsAndUtf8NamesIsOneEntryPerLine)
{
    QStringList guests;
    for (int i = 0; i < 500; ++i)
        guests << QStringLiteral("嘉宾%1").arg(i);
    // Lines end in "\n" alone. A reader that split only at CR LF would see the whole file as a
    // single entry.
    TextFile::writeBytes(path("guests.txt"), (guests.join("\n") + "\n").toUtf8());
    dialogs.queueFiles({path("guests.txt")});
    button("单选框7")->click();
    box("编辑框9")->setText("10");
    box("编辑框10")->setText("30");
    button("号码抽奖设置正确")->click();
    setQuantities({"1", "1", "1", "1"});
    openScreenAtDrawMinute();
    int poolSize = 0;
    // The size is copied on each frame, because the screen and its pool are gone when the checks
    // run.
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] { poolSize = screen->pool().size(); });
    ASSERT_TRUE(waitUntilGone()) << "four different winners were found";
    // The line end after the last name must not add an empty 501st entry.
    EXPECT_EQ(poolSize, 500);
    ASSERT_EQ(winners->count(), 4);
    // A name decoded with the wrong character set would not be found in the original list.
    for (const WinnerRow &row : winners->rows())
        EXPECT_TRUE(guests.contains(row.number)) << row.number.toStdString();
}

TEST_F(NumberDrawScreenTest, AStoppedDrawEndsTheActivityAndMakesWayAtTheNextConfirmation)
{
    button("单选框7")->click(); // cancelled: nothing to draw from
    box("编辑框9")->setText("10");
    box("编辑框10")->setText("30");
    button("号码抽奖设置正确")->click();
    openScreenAtDrawMinute();
    ASSERT_TRUE(waitForPhase(Phase::Stopped));
    // The activity is over as soon as the draw stops, although its screen is still visible. This
    // is what allows another draw to be confirmed.
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_TRUE(screen->isVisible());
    button("号码抽奖设置正确")->click();
    EXPECT_EQ(state->drawMode(), 1);
    ASSERT_TRUE(waitUntilGone()) << "the dead screen closes when a new draw is confirmed";
}

TEST_F(NumberDrawScreenTest, F12InTheEntryBoxBringsTheConsoleBack)
{
    button("单选框5")->click();
    button("号码抽奖设置正确")->click();
    console->resize(800, 400);
    console->showMinimized();
    openScreenAtDrawMinute();
    // The key goes to the entry box and not to the screen, because the box is what handles F12.
    QTest::keyClick(screen->findChild<QLineEdit *>("编辑框1"), Qt::Key_F12);
    EXPECT_FALSE(console->isMinimized());
    EXPECT_TRUE(console->isVisible());
    // The flag lifts the console above the draw screen, which would otherwise still cover it.
    EXPECT_TRUE(console->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(NumberDrawScreenTest, LayoutFollowsTheDrawScreenSize)
{
    state->setDrawScreenSize(QSize(1920, 1080));
    state->setDrawScreenLeft(100);
    button("单选框6")->click();
    button("号码抽奖设置正确")->click();
    openScreenAtDrawMinute();
    EXPECT_EQ(screen->size(), QSize(1920, 1080));
    EXPECT_EQ(screen->pos(), QPoint(100, 0));
    // Positions come from a 1024 x 768 design. Multiplying before dividing keeps the integer
    // result exact to the pixel: 1920 * 576 / 1024 is 1080 and 1080 * 637 / 768 is 895, whereas
    // 576 / 1024 taken first would be 0.
    EXPECT_EQ(screen->findChild<QWidget *>("编辑框1")->pos(), QPoint(1920 * 576 / 1024, 1080 * 637 / 768));
    EXPECT_EQ(screen->findChild<QWidget *>("透明标签4")->pos(), QPoint(1920 * 541 / 1024, 1080 * 256 / 768));
    QWidget *bottom = screen->findChild<QWidget *>("标签2");
    EXPECT_TRUE(bottom->isVisible()) << "generated numbers need no entry box";
    EXPECT_EQ(bottom->geometry(), QRect(0, 1080 * 632 / 768, 1920, 1080 * 48 / 768));
}

// The waiting clock's digits stand in the middle of their well, which stretches with the screen in both
// directions while the digits keep their proportions; with phone sign-in the card covers the title lettering of
// the background, which stretches with the width.
TEST_F(NumberDrawScreenTest, TheClockStandsInTheMiddleOfItsWellAndTheSignInCardCoversTheTitle)
{
    // Runs through four screen sizes with generated numbers and again with phone sign-in, since
    // only the latter shows the card.
    for (int phones = 0; phones < 2; ++phones) {
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080), QSize(1280, 1024), QSize(1366, 768)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(phones).toStdString());
            state->setDrawScreenSize(size);
            button(phones ? "手机签到单选框" : "单选框6")->click();
            box("编辑框9")->setText("10");
            box("编辑框10")->setText("30");
            button("号码抽奖设置正确")->click();
            Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 15)));
            screen = new NumberDrawScreen(*state, panel, winners, console.get());
            screen->show();
            const int W = size.width(), H = size.height();
            const QRect well(W * 752 / 1024, H * 40 / 768, W * 160 / 1024, H * 33 / 768);
            const QRect digits = screen->findChild<QWidget *>("电子时钟_前台_画板")->geometry();
            // One pixel of tolerance covers integer rounding. At a width of 1366 the well starts
            // at 1003 and is 213 wide, neither of which divides evenly.
            EXPECT_LE(std::abs(digits.center().x() - well.center().x()), 1);
            EXPECT_LE(std::abs(digits.center().y() - well.center().y()), 1);
            EXPECT_TRUE(digits.width() >= 160 && digits.height() >= 33) << "never smaller than the design";
            if (phones) {
                const QWidget *card = screen->findChild<QWidget *>("手机签到卡片");
                ASSERT_NE(card, nullptr);
                EXPECT_TRUE(card->isVisible());
                // The card must reach at least from 162 to 861 in design units, which is 303 to
                // 1614 at a width of 1920, and still stay inside the screen.
                EXPECT_LE(card->geometry().left(), W * 162 / 1024);
                EXPECT_GE(card->geometry().right(), W * 861 / 1024);
                EXPECT_GE(card->geometry().left(), 0);
                EXPECT_LT(card->geometry().right(), W);
            }
            screen->close();
            ASSERT_TRUE(waitUntilGone());
        }
    }
}

TEST_F(NumberDrawScreenTest, AnOpenScreenKeepsTheSizeItOpenedWithWhenAnotherIsChosen)
{
    confirmWithPool(phoneNumbers(12));
    button("开奖自动按钮")->click();
    setQuantities({"1", "1", "1", "1"});
    // With no press pending, the manual draw keeps rolling and the screen stays open while its
    // geometry is read.
    panel->setSpaceToggle(false);
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    screen = new NumberDrawScreen(*state, panel, winners, console.get());
    screen->show();
    // The operator picks another mode (or the display falls back) while the screen is open.
    state->setDrawScreenSize(QSize(1920, 1080));
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    QLabel *arrow = screenLabel("箭指图片框");
    // The arrow appears only with the drawing layout, so the positions below were set after the
    // new size had been chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->isVisible(); }, 5000));
    EXPECT_EQ(screen->size(), QSize(1024, 768));
    const QRect fourth = screenLabel("透明标签2")->geometry();
    EXPECT_EQ(arrow->geometry(), QRect(fourth.x() + (fourth.width() - 40) / 2, 224, 40, 40));
    // These are the plain design values. Had the new size been used, the hint would stand at 888
    // with a height of 67.
    EXPECT_EQ(screenLabel("标签2")->geometry(), QRect(0, 632, 1024, 48)) << "the manual-mode hint";
    EXPECT_EQ(screenLabel("标签1")->width(), 1024);
    screen->close();
    ASSERT_TRUE(waitUntilGone());
}

} // namespace

// Esc while the numbers roll, and the question left standing far longer than the rest of the draw would take:
// nothing is drawn behind it. No: the draw goes on where it was and ends with both winners saved. Yes: the draw
// ends with no winner.
TEST_F(NumberDrawScreenTest, AStandingEscQuestionHoldsTheDrawUntilItIsAnswered)
{
    TimeScale::setFactor(0.01);
    const auto count = [this](const char *sound) { return soundsPlayed().count(QString::fromUtf8(sound)); };
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
        sounds.log.clear();
        dialogs.clear();
        winners = new WinnersList(console.get());
        setQuantities({"1", "1", "1", "1"});
        confirmWithPool(phoneNumbers(12));
        setQuantities({"1", "0", "0", "1"});
        openScreenAtDrawMinute();
        int frames = 0;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, [&] { ++frames; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 30; }));
        ASSERT_EQ(winners->count(), 0);
        // Told beforehand to leave the next question open, so that keyClick returns and the test
        // can watch the draw behind it.
        dialogs.leaveStanding();
        QTest::keyClick(screen.data(), Qt::Key_Escape);
        ASSERT_EQ(dialogs.standingCount(), 1);
        // The whole draw takes well under this at this time scale.
        QTest::qWait(600);
        // The lines below use the screen, so the test must end here if it closed while the
        // question stood.
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->phase(), NumberDrawScreen::Phase::Drawing);
        EXPECT_EQ(winners->count(), 0);
        EXPECT_EQ(count("closing.wav"), 0);
        ASSERT_TRUE(dialogs.answerStanding(answer));
        ASSERT_TRUE(waitUntilGone());
        if (answer == MessageAnswer::No) {
            EXPECT_EQ(winners->count(), 2) << "the draw went on to its end";
            EXPECT_EQ(count("closing.wav"), 1);
        } else {
            EXPECT_EQ(winners->count(), 0);
            EXPECT_EQ(count("closing.wav"), 0);
        }
        EXPECT_EQ(state->drawMode(), 0);
    }
}
