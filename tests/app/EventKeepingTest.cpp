// The event's setup on disk: a kill right after a win, damaged event files, a new event.
#include "TestEnv.h"

#include "app/ConsoleWindow.h"
#include "app/EventKeeper.h"
#include "app/ActivityLauncher.h"
#include "app/ConsoleNavigation.h"
#include "components/KeptControls.h"
#include "components/AnimationStage.h"
#include "draws/egg/EggDrawScreen.h"
#include "draws/egg/EggPanel.h"
#include "draws/game/Keypad.h"
#include "draws/number/NumberPanel.h"
#include "draws/wheel/WheelDrawScreen.h"
#include "draws/wheel/WheelPanel.h"
#include "draws/dice/DicePanel.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/poker/PokerDrawScreen.h"
#include "draws/poker/PokerPanel.h"
#include "draws/poker/PokerRanking.h"
#include "components/PictureButton.h"
#include "platform/Clock.h"
#include "records/WinnersJournal.h"
#include "records/WinnersList.h"
#include "state/AppState.h"

#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

// Names the environment variable that carries the data folder from `runKilled()` to the child
// process. Without it the two EventCrashRun tests read an empty string and skip themselves, so an
// ordinary run of the whole suite does not kill itself.
const char *const kCrashDir = "PRIZEDRAW_TEST_CRASH_DIR";

// A file that cannot be opened and an empty file give the same empty result. A caller that has to
// tell them apart must check for existence separately, as the damaged-file test does.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expects the panel of the activity to be open and saved already. In these tests the screen's
// number is one above the panel's: wheel 1 and 2, eggs 4 and 5, poker 5 and 6. The result is null
// when the activity did not start or the screen is of another type, so callers assert on it.
template <class Screen> Screen *openScreen(ConsoleWindow &console, int mode)
{
    console.launcher()->startActivity();
    auto *screen = qobject_cast<Screen *>(console.launcher()->screen(mode));
    // With automatic stepping off the animation moves by the test's own `model.step()` calls, so
    // the outcome does not depend on how fast the machine runs.
    if (screen)
        screen->stage()->setAutoStep(false);
    return screen;
}

// Takes plain digits: `digitValue()` gives -1 for a character that is no digit. The final enter
// hands the number in.
void typeNumber(Keypad *keypad, const QString &number)
{
    for (QChar c : number)
        keypad->pressDigit(c.digitValue());
    keypad->pressEnter();
}

// A whole spin of the wheel whose needle comes to rest at `angle` (90: the first prize of three).
void spinTo(WheelDrawScreen *target, int angle)
{
    // Held in a QPointer because the loops below run the event loop, during which the screen may
    // be deleted.
    const QPointer<WheelDrawScreen> screen(target);
    auto &model = screen->stage()->model();
    screen->spin();
    // The needle is left to the screen until it is slowing. Stepping to rest makes sense from that
    // phase on, because then the rotation has an end.
    QTest::qWaitFor([&] { return screen->phase() == WheelDrawScreen::Phase::Slowing; });
    // The cap of 20000 steps keeps a needle that never settles from hanging the test.
    for (int i = 0; i < 20000 && model.isRotating(screen->needleId()); ++i)
        model.step(10);
    // The angle is replaced after the rotation has stopped and before the event loop turns again,
    // so whatever the screen does on that turn already finds the needle at `angle`.
    model.setSpriteAngle(screen->needleId(), angle);
    QCoreApplication::processEvents();
    // Handling the stop may set the needle rotating again, so it is run out once more, with events
    // handled after each step. `screen` is tested before `model` because the reference points into
    // the screen's stage and is of no use once the screen is gone.
    for (int i = 0; i < 2000 && screen && model.isRotating(screen->needleId()); ++i) {
        model.step(10);
        QCoreApplication::processEvents();
    }
}

// The hammer over one egg only, searched on the screen's own stage.
QPoint hammerOver(EggDrawScreen *screen, int egg)
{
    // Tries the hammer at grid points 6 pixels apart, row by row, and returns the first where it
    // overlaps `egg` and no other. The search really moves the sprite, which on success stays at
    // the returned point. When no point qualifies the result is (-1, -1).
    AnimationStage *stage = screen->stage();
    const int hammer = screen->hammerSprite();
    for (int y = 0; y < 700; y += 6) {
        for (int x = 0; x < 1000; x += 6) {
            stage->moveSprite(hammer, x, y);
            // `which` keeps the last egg overlapped, so it identifies the egg just when `covered`
            // is 1. Over eggs 4 and 5 together it would read 5 with a count of 2, and the point is
            // refused for egg 5.
            int covered = 0, which = 0;
            for (int e = 1; e <= 6; ++e) {
                if (stage->spritesOverlap(hammer, screen->eggSprite(e))) {
                    ++covered;
                    which = e;
                }
            }
            if (covered == 1 && which == egg)
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

} // namespace

// The first run of the crash test: started by the test below as a process of its own, it wins on the wheel and on
// the eggs through the console and their screens, then dies by SIGKILL right after the egg's win. Skipped when
// run by itself.
class EventCrashRun : public TestEnv
{
};

TEST_F(EventCrashRun, WinsOnTheWheelAndTheEggsThenIsKilled)
{
    const QString folder = qEnvironmentVariable(kCrashDir);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by EventKeeping.AKillRightAfterAWinLosesNeitherTheWinnerNorTheLoweredQuantity";
    // The folder is the parent test's own data folder, not the one this process's fixture has, so
    // what is written here is there for the parent's second start.
    AppState state(folder, QSize(1024, 768));
    ConsoleWindow console(state);
    console.show();

    auto *wheel = console.findChild<WheelPanel *>();
    console.openModePanel(1);
    // A quantity of 2 makes the later check telling: 1 means lowered once, 2 means the win was
    // lost, and 0 means it was counted twice.
    for (int prize = 1; prize <= 3; ++prize) {
        wheel->nameBox(1, prize)->setText(QStringLiteral("转盘奖品%1").arg(prize));
        wheel->quantityBox(1, prize)->setText(QStringLiteral("2"));
    }
    ASSERT_TRUE(wheel->save());
    QPointer<WheelDrawScreen> wheelScreen = openScreen<WheelDrawScreen>(console, 2);
    ASSERT_TRUE(wheelScreen);
    spinTo(wheelScreen, 90);
    // The quantity has already gone from 2 to 1 when the needle rests, before a number is typed
    // for the winner.
    ASSERT_EQ(wheel->quantityBox(1, 1)->text(), QStringLiteral("1"));
    // The keypad appears some time after the needle stops, so the number is typed once it is
    // shown.
    QTest::qWaitFor([&] { return wheelScreen->keypad()->isShown(); });
    typeNumber(wheelScreen->keypad(), QStringLiteral("13800000001"));
    ASSERT_EQ(console.winnersList()->count(), 1);
    wheelScreen->close();

    auto *eggs = console.findChild<EggPanel *>();
    console.openModePanel(4);
    // Classes 1 and 2 have nothing left to give, which leaves class 3 as the one that can be won.
    // Its quantity of 2 must then fall to 1.
    for (int c = 1; c <= 3; ++c) {
        eggs->nameBox(c)->setText(QStringLiteral("蛋奖品%1").arg(c));
        eggs->quantityBox(c)->setText(c == 3 ? QStringLiteral("2") : QStringLiteral("0"));
    }
    ASSERT_TRUE(eggs->save());
    // The scripted value must be in place before the screen opens and the egg is struck, so that
    // each run draws the same way.
    Random::script({5});
    QPointer<EggDrawScreen> eggScreen = openScreen<EggDrawScreen>(console, 5);
    ASSERT_TRUE(eggScreen);
    // The point touches egg 5 alone, so the click cannot be taken for a blow on a neighbouring
    // egg.
    const QPoint at = hammerOver(eggScreen, 5);
    QTest::mouseMove(eggScreen->stage(), at);
    QTest::mousePress(eggScreen->stage(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(eggScreen->stage(), Qt::LeftButton, {}, at);
    // The result arrives through the event loop after the button is released, so it is waited for
    // rather than read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return eggScreen->prizeClass() == 3; }));
    ASSERT_EQ(eggs->quantityBox(3)->text(), QStringLiteral("1"));
    typeNumber(eggScreen->keypad(), QStringLiteral("13800000002"));
    // Checks that the second winner is in the list before the kill. SIGKILL cannot be caught, so
    // the destructors of `console` and `state` do not run, and the parent finds just what had
    // reached the disk by now.
    ASSERT_EQ(console.winnersList()->count(), 2);
    // Nothing orderly from here: no shutdown, no saved winners, no flush.
    ::kill(::getpid(), SIGKILL);
}

TEST_F(EventCrashRun, RegistersAPokerCardThenIsKilled)
{
    const QString folder = qEnvironmentVariable(kCrashDir);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by EventKeeping.APokerActivityGoesOnAfterAKillWithItsRankingAndCountdown";
    AppState state(folder, QSize(1024, 768));
    ConsoleWindow console(state);
    console.show();
    auto *poker = console.findChild<PokerPanel *>();
    console.openModePanel(5);
    for (int prize = 1; prize <= 3; ++prize)
        poker->nameBox(prize)->setText(QStringLiteral("扑克奖品%1").arg(prize));
    ASSERT_TRUE(poker->save());
    QPointer<PokerDrawScreen> screen = openScreen<PokerDrawScreen>(console, 6);
    ASSERT_TRUE(screen);
    auto *spin = screen->findChild<PictureButton *>(QStringLiteral("图形按钮1"));
    // Press, power tick and release are sent one by one. The tick is called by hand, which gives
    // the spin its power without holding the button down for real time.
    QTest::mousePress(spin, Qt::LeftButton);
    screen->onPowerTick();
    QTest::mouseRelease(spin, Qt::LeftButton);
    auto &model = screen->stage()->model();
    // Both pointers must come to rest, since one gives the rank and the other the suit; the loop
    // goes on while either still turns, up to 1000 steps.
    for (int i = 0; i < 1000 && (model.isRotating(screen->rankPointer()) || model.isRotating(screen->suitPointer()));
         ++i)
        model.step(10);
    // Lets the screen handle the stopped pointers; the phase is read only after that.
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->phase(), PokerDrawScreen::Phase::Registering) << "the first card always registers";
    typeNumber(screen->keypad(), QStringLiteral("13600000006"));
    ASSERT_EQ(screen->ranking().rowCount(), 1);
    // What the second start must find, for the test that started this run.
    QFile expected(QDir(folder).filePath(QStringLiteral("expected.txt")));
    ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
    // Two fields parted by one space: the card's code and the end time. An ISO date has a `T`
    // between day and time, so it adds no space, and the parent's split gives exactly two parts.
    expected.write(
        (screen->currentCard().code() + QLatin1Char(' ') + screen->endTime().toString(Qt::ISODate)).toUtf8());
    // Closing passes QFile's buffered bytes to the system. Without it they would die with the
    // process, and the parent would find an empty file.
    expected.close();
    ::kill(::getpid(), SIGKILL);
}

// Fixture for the tests that start the console again and again on one data folder. `dir` stays the
// same for a whole test, so each `start()` finds what earlier starts, or a killed child process,
// left there.
class EventKeeping : public TestEnv
{
protected:
    // Stands for one start of the program. The console is built on `*state` and each call replaces
    // that object, so a test must drop its previous console before calling this again, by leaving
    // a scope or by `reset()`.
    std::unique_ptr<ConsoleWindow> start()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        auto console = std::make_unique<ConsoleWindow>(*state);
        QCoreApplication::processEvents(); // the message about an unreadable setup comes on the first turn
        return console;
    }

    // Replaces the whole event file. It must be called while no console is alive, or the console
    // could write its own setup over these bytes.
    void writeEventFile(const QByteArray &bytes)
    {
        QFile file(path(EventKeeper::fileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The first run, in a process of its own on this data folder, to its SIGKILL.
    void runKilled(const char *test)
    {
        // Runs this same test binary again with a filter that picks one EventCrashRun test. The
        // assertions here end this helper and not the test that called it, so callers check
        // `HasFatalFailure()` afterwards.
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kCrashDir), dir.path());
        // The child needs neither a display nor a sound device with these two settings, so it runs
        // the same on a machine without them.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=EventCrashRun.") + QLatin1String(test)});
        ASSERT_TRUE(first.waitForFinished(60000));
        // A process ended by a signal reports CrashExit. A child that failed an assertion or
        // skipped its test ends normally instead, and its merged output then explains why.
        ASSERT_EQ(first.exitStatus(), QProcess::CrashExit) << first.readAll().toStdString();
    }

    // As a member of the fixture it outlives the consoles, which are local to the test bodies.
    std::unique_ptr<AppState> state;
};

TEST_F(EventKeeping, AKillRightAfterAWinLosesNeitherTheWinnerNorTheLoweredQuantity)
{
    runKilled("WinsOnTheWheelAndTheEggsThenIsKilled");
    if (HasFatalFailure())
        return;

    // The second start, on the same data folder.
    auto console = start();
    // A fatal check, because the two `row()` calls below need both rows to exist.
    ASSERT_EQ(console->winnersList()->count(), 2) << "the winners come back from the journal";
    EXPECT_EQ(console->winnersList()->row(0).number, QStringLiteral("13800000001"));
    EXPECT_EQ(console->winnersList()->row(1).number, QStringLiteral("13800000002"));
    auto *wheel = console->findChild<WheelPanel *>();
    EXPECT_EQ(wheel->layout(), 1);
    EXPECT_EQ(wheel->nameBox(1, 1)->text(), QStringLiteral("转盘奖品1"));
    // The child set 2 and won once. A 2 here would mean the lowering was lost in the kill, and a 0
    // that reading the journal back lowered it a second time.
    EXPECT_EQ(wheel->quantityBox(1, 1)->text(), QStringLiteral("1")) << "lowered once by the win";
    EXPECT_EQ(wheel->quantityBox(1, 2)->text(), QStringLiteral("2"));
    auto *eggs = console->findChild<EggPanel *>();
    EXPECT_EQ(eggs->nameBox(3)->text(), QStringLiteral("蛋奖品3"));
    EXPECT_EQ(eggs->quantityBox(3)->text(), QStringLiteral("1")) << "lowered once by the win";
    EXPECT_EQ(eggs->quantityBox(1)->text(), QStringLiteral("0"));
    console->openModePanel(1);
    EXPECT_EQ(wheel->quantityBox(1, 1)->text(), QStringLiteral("1")) << "opening the panel shows it as it stood";
    // No message means the event file was read without complaint, so the kill did not leave it
    // half written.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    QFile file(path(EventKeeper::fileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_FALSE(kept.contains("13800000001")) << "the winners stay in their own files";
}

TEST_F(EventKeeping, ASetupThatCannotBeWrittenIsSaidOnceAndTheDrawGoesOn)
{
    // A folder where the file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(EventKeeper::fileName()));
    // The start itself causes both messages: the write that fails comes first, and the one about
    // the unreadable setup follows on the first turn of the event loop in `start()`.
    auto console = start();
    // Unreadable at start, and the panels as they now stand cannot be written either.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("无法写入“event.json”")));
    // Only the first eight characters are compared, because the rest of the text depends on which
    // panels are named.
    EXPECT_EQ(dialogs.messages[1].text.left(8), EventKeeper::unreadText({}).left(8));
    auto *wheel = console->findChild<WheelPanel *>();
    // Three changes follow, each of which calls for another write to a file that cannot be
    // written. The message count must stay at 2.
    wheel->chooseLayout(1);
    wheel->quantityBox(1, 1)->setText(QStringLiteral("4"));
    wheel->quantityBox(1, 2)->setText(QStringLiteral("4"));
    EXPECT_EQ(dialogs.messages.size(), 2) << "said once, not at every change";
    EXPECT_EQ(wheel->quantityBox(1, 1)->text(), QStringLiteral("4")) << "the panel keeps what was set";
}

TEST_F(EventKeeping, APokerActivityGoesOnAfterAKillWithItsRankingAndCountdown)
{
    runKilled("RegistersAPokerCardThenIsKilled");
    if (HasFatalFailure())
        return;
    QFile expectedFile(path(QStringLiteral("expected.txt")));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char(' '));
    // Both fields must be there before `expected[0]` and `expected[1]` are used below.
    ASSERT_EQ(expected.size(), 2);

    auto console = start();
    auto *poker = console->findChild<PokerPanel *>();
    // The activity and its best card are known to the panel before a screen is opened, so they
    // come from the disk and not from the screen.
    ASSERT_TRUE(poker->activity());
    EXPECT_EQ(poker->bestCard().code(), expected[0]);
    console->openModePanel(5);
    ASSERT_TRUE(poker->save());
    console->launcher()->startActivity();
    QPointer<PokerDrawScreen> screen = qobject_cast<PokerDrawScreen *>(console->launcher()->screen(6));
    ASSERT_TRUE(screen);
    // Compared as text in whole seconds, the precision the child wrote. A countdown begun anew
    // would give a later end.
    EXPECT_EQ(screen->endTime().toString(Qt::ISODate), expected[1]) << "the countdown goes on";
    ASSERT_EQ(screen->ranking().rowCount(), 1) << "the registration before the kill";
    EXPECT_EQ(screen->bestCard().code(), expected[0]);
    // The end hands the prize to the card registered before the kill, once.
    Clock::setNow(screen->endTime());
    // With the clock set exactly to the end no time is left, and one tick called by hand ends the
    // activity without waiting for a timer.
    screen->onCountdownTick();
    // The count is 1 although the winner was registered in another process: the ranking, and not a
    // fresh registration, supplies the number.
    ASSERT_EQ(console->winnersList()->count(), 1);
    EXPECT_EQ(console->winnersList()->row(0).number, QStringLiteral("13600000006"));
    EXPECT_EQ(console->winnersList()->row(0).prizeName, QStringLiteral("扑克奖品1"));
    EXPECT_FALSE(poker->activity()) << "ended: a later start begins a new one";
    screen->close();
}

TEST_F(EventKeeping, AKeptDrawTimeAlreadyPastGivesWayToThePresentMinute)
{
    struct Case {
        const char *name;
        QTime reopened;
        QString hour, minute;
    };
    // The kept time is 19:15 throughout. At 19:18:30 it is past, so 19:18 is shown; at 19:10 it is
    // still ahead and stays. At 19:15:40 the kept time and the present minute read the same. The
    // expected minute for 21:02 is "2", without a leading zero.
    const Case cases[] = {
        {"reopened after the kept time", QTime(19, 18, 30), "19", "18"},
        {"reopened a day's hour later", QTime(21, 2), "21", "2"},
        {"reopened within the kept minute", QTime(19, 15, 40), "19", "15"},
        {"reopened before the kept time", QTime(19, 10), "19", "15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case, since the one before left the clock later. At 19:00 the time of
        // 19:15 entered below is still ahead.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(19, 0)));
        {
            auto console = start();
            auto *number = console->findChild<NumberPanel *>();
            number->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("19"));
            number->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->setText(QStringLiteral("15"));
            // Writes the setup at once instead of leaving it to the gathering delay.
            console->eventKeeper()->flush();
        }
        Clock::setNow(QDateTime(QDate(2024, 5, 6), c.reopened));
        auto console = start();
        // The time is checked after the panel is opened, because opening it must not put another
        // time in place of the expected one.
        console->openModePanel(0);
        auto *number = console->findChild<NumberPanel *>();
        EXPECT_EQ(number->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->text(), c.hour);
        EXPECT_EQ(number->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->text(), c.minute);
    }
}

TEST_F(EventKeeping, EveryPanelComesBackAsItStoodAndANewEventReturnsToTheFormDefaults)
{
    // Before the kept draw time (20:18), which therefore comes back.
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    {
        auto console = start();
        auto *wheel = console->findChild<WheelPanel *>();
        wheel->chooseLayout(3);
        // Prize 5 of layout 3 shows that the boxes are kept by layout and prize, and not merely
        // for the first ones.
        wheel->nameBox(3, 5)->setText(QStringLiteral("白奖"));
        wheel->findChild<QRadioButton *>(QStringLiteral("单选框2"))->setChecked(true);
        wheel->findChild<QLineEdit *>(QStringLiteral("编辑框14"))->setText(QStringLiteral("7"));
        auto *number = console->findChild<NumberPanel *>();
        number->quantityBox(2)->setText(QStringLiteral("9"));
        number->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("20"));
        // One click turns the automatic draw off; the second start must find `autoDraw()` false,
        // and the new event must turn it on again.
        QTest::mouseClick(number->findChild<QAbstractButton *>(QStringLiteral("开奖自动按钮")), Qt::LeftButton);
        // Controls other work added to the panels are kept as they are.
        number->findChild<QAbstractButton *>(QStringLiteral("手机签到单选框"))->click();
        number->perPressBox(2)->setText(QStringLiteral("5"));
        // The wheel and egg panels carry controls with the same names, so one loop sets them on
        // both. The casts give the list a single element type.
        for (QWidget *panel :
             {static_cast<QWidget *>(wheel), static_cast<QWidget *>(console->findChild<EggPanel *>())}) {
            panel->findChild<QAbstractButton *>(QStringLiteral("均匀发放复选框"))->setChecked(true);
            panel->findChild<QDateTimeEdit *>(QStringLiteral("均匀发放时间编辑框"))->setTime(QTime(20, 30));
        }
        console->findChild<DicePanel *>()->pointsBox(2)->setText(QStringLiteral("456"));
        auto *photo = console->findChild<PhotoPanel *>();
        photo->findChild<QRadioButton *>(QStringLiteral("签到系统单选框"))->setChecked(true);
        photo->findChild<QLineEdit *>(QStringLiteral("会议编辑框"))->setText(QStringLiteral("年会"));
        photo->findChild<QAbstractButton *>(QStringLiteral("排除已中奖复选框"))->setChecked(true);
        console->findChild<PokerPanel *>()->durationBox()->setText(QStringLiteral("3"));
        // Typed text is gathered for a moment; the end of the program writes what is still waiting.
        const int writes = console->eventKeeper()->writeCount();
        QTest::keyClicks(console->findChild<EggPanel *>()->nameBox(1), QStringLiteral("Egg"));
        EXPECT_EQ(console->eventKeeper()->writeCount(), writes) << "not at every key";
        console->eventKeeper()->flush();
        EXPECT_EQ(console->eventKeeper()->writeCount(), writes + 1);
    }
    auto console = start();
    auto *wheel = console->findChild<WheelPanel *>();
    EXPECT_EQ(wheel->layout(), 3);
    EXPECT_EQ(wheel->nameBox(3, 5)->text(), QStringLiteral("白奖"));
    EXPECT_TRUE(wheel->findChild<QRadioButton *>(QStringLiteral("单选框2"))->isChecked());
    // The choice is checked before and after opening the panel, because opening could set its
    // controls anew.
    console->openModePanel(1);
    EXPECT_TRUE(wheel->findChild<QRadioButton *>(QStringLiteral("单选框2"))->isChecked()) << "the rule as it stood";
    // `isHidden()` tells whether the box was hidden on purpose. `isVisible()` would be false here
    // in any case, as `start()` does not show the window.
    EXPECT_FALSE(wheel->findChild<QLineEdit *>(QStringLiteral("编辑框14"))->isHidden());
    EXPECT_EQ(wheel->ratioText(), QStringLiteral("7"));
    auto *number = console->findChild<NumberPanel *>();
    EXPECT_EQ(number->quantityBox(2)->text(), QStringLiteral("9"));
    EXPECT_FALSE(number->autoDraw());
    EXPECT_EQ(number->participantSource(), NumberPanel::PhoneSignIn);
    EXPECT_EQ(number->perPressBox(2)->text(), QStringLiteral("5"));
    for (QWidget *panel : {static_cast<QWidget *>(wheel), static_cast<QWidget *>(console->findChild<EggPanel *>())}) {
        EXPECT_TRUE(panel->findChild<QAbstractButton *>(QStringLiteral("均匀发放复选框"))->isChecked());
        EXPECT_EQ(panel->findChild<QDateTimeEdit *>(QStringLiteral("均匀发放时间编辑框"))->time(), QTime(20, 30));
    }
    EXPECT_TRUE(number->findChild<QAbstractButton *>(QStringLiteral("手机签到单选框"))->isChecked());
    EXPECT_TRUE(console->findChild<PhotoPanel *>()
                    ->findChild<QAbstractButton *>(QStringLiteral("排除已中奖复选框"))
                    ->isChecked());
    console->openModePanel(0);
    EXPECT_EQ(number->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->text(), QStringLiteral("20"))
        << "the kept draw time, not the present minute";
    EXPECT_EQ(console->findChild<DicePanel *>()->pointsBox(2)->text(), QStringLiteral("456"));
    // The third digit of "456", so the pictures of the dice follow the points that came back and
    // not just the text box.
    EXPECT_EQ(console->findChild<DicePanel *>()->shownFace(2, 3), 6);
    auto *photo = console->findChild<PhotoPanel *>();
    EXPECT_TRUE(photo->signInSelected());
    EXPECT_EQ(photo->meetingName(), QStringLiteral("年会"));
    EXPECT_EQ(console->findChild<PokerPanel *>()->durationText(), QStringLiteral("3"));
    // Typed keys are added to the text the box already had, so only the ending is compared.
    EXPECT_TRUE(console->findChild<EggPanel *>()->nameBox(1)->text().endsWith(QStringLiteral("Egg")));

    // The buttons speak the console's language.
    console->toggleLanguage();
    // The button is found by its object name, which stays the same in both languages; only its
    // text changes.
    EXPECT_EQ(console->findChild<QAbstractButton *>(QStringLiteral("导出活动"))->text(),
              QStringLiteral("Export event"));
    console->toggleLanguage();
    EXPECT_EQ(console->findChild<QAbstractButton *>(QStringLiteral("导出活动"))->text(), QStringLiteral("导出活动"));

    // Not while a draw screen uses the panels.
    for (int prize = 1; prize <= 4; ++prize)
        wheel->nameBox(3, prize)->setText(QStringLiteral("奖"));
    // Prize 5 has had its name since the first start, so with these four names prizes 1 to 5 of
    // layout 3 are named when the panel is saved.
    ASSERT_TRUE(wheel->save());
    console->launcher()->startActivity();
    ASSERT_TRUE(console->launcher()->screen(2));
    // Cleared so that the count below covers this one click.
    dialogs.clear();
    QTest::mouseClick(console->findChild<QAbstractButton *>(QStringLiteral("新建活动")), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok) << "told, not asked";
    EXPECT_EQ(wheel->layout(), 3);
    console->launcher()->screen(2)->close();
    // The closed screen is deleted through a posted event, and no event loop runs here to deliver
    // it. Sending it by hand makes the launcher forget the screen, which would otherwise still
    // count as open for the next click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(console->launcher()->screen(2));
    dialogs.clear();

    // A new event, declined and then accepted.
    dialogs.queueAnswer(MessageAnswer::No);
    QTest::mouseClick(console->findChild<QAbstractButton *>(QStringLiteral("新建活动")), Qt::LeftButton);
    EXPECT_EQ(wheel->layout(), 3);
    dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(console->findChild<QAbstractButton *>(QStringLiteral("新建活动")), Qt::LeftButton);
    // Counts both questions, the declined one and the accepted one, since the list was last
    // cleared before either.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(wheel->layout(), 0);
    EXPECT_EQ(wheel->nameBox(3, 5)->text(), QString());
    EXPECT_TRUE(number->autoDraw());
    EXPECT_EQ(number->quantityBox(2)->text(), QStringLiteral("2"));
    EXPECT_FALSE(photo->signInSelected());
    EXPECT_FALSE(photo->findChild<QAbstractButton *>(QStringLiteral("排除已中奖复选框"))->isChecked());
    EXPECT_EQ(number->participantSource(), NumberPanel::NoSource);
    EXPECT_FALSE(number->findChild<QAbstractButton *>(QStringLiteral("手机签到单选框"))->isChecked())
        << "no source chosen, as at the first start";
    EXPECT_EQ(console->findChild<PokerPanel *>()->durationText(), QStringLiteral("1"));
    // The console goes before the next start, so the defaults found there can come only from the
    // disk.
    console.reset();
    auto again = start();
    EXPECT_EQ(again->findChild<WheelPanel *>()->layout(), 0) << "the new event is on disk";
    EXPECT_EQ(again->findChild<NumberPanel *>()->quantityBox(2)->text(), QStringLiteral("2"));
}

TEST_F(EventKeeping, ADamagedEventFileGivesFormDefaultsForWhatCannotBeReadAndSaysWhichPanelOnce)
{
    // A good file to damage: the wheel and eggs set up, one winner in the journal.
    {
        // The values 5, 7 and 3 all differ from the default of 2, so a box that fell back to its
        // default can be told from one that was read.
        auto console = start();
        auto *wheel = console->findChild<WheelPanel *>();
        wheel->chooseLayout(1);
        wheel->nameBox(1, 1)->setText(QStringLiteral("电饭煲"));
        wheel->quantityBox(1, 1)->setText(QStringLiteral("5"));
        console->findChild<EggPanel *>()->quantityBox(2)->setText(QStringLiteral("7"));
        console->findChild<NumberPanel *>()->quantityBox(1)->setText(QStringLiteral("3"));
        // The winner is kept apart from the event file; every case below checks that damage to the
        // one leaves the other whole.
        console->winnersList()->appendWinnerRow(QStringLiteral("13900000000"), QStringLiteral("转盘奖"),
                                                QStringLiteral("电饭煲"));
    }
    // Read after the console above is gone, so that changes still waiting to be written are in the
    // file.
    QFile file(path(EventKeeper::fileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    const QJsonObject event = QJsonDocument::fromJson(good).object();
    // Gives a copy of the good file with one control changed, or removed when `value` is
    // undefined. QJsonObject hands out copies, so each level must be put back into the one above
    // it: controls into panel, panel into panels, panels into event. `event` itself stays as read
    // for the next case.
    auto edited = [&](const QString &panel, const QString &control, const QJsonValue &value) {
        QJsonObject e = event, panels = e[QStringLiteral("panels")].toObject(), p = panels[panel].toObject();
        QJsonObject controls = p[QStringLiteral("controls")].toObject();
        if (value.isUndefined())
            controls.remove(control);
        else
            controls[control] = value;
        p[QStringLiteral("controls")] = controls;
        panels[panel] = p;
        e[QStringLiteral("panels")] = panels;
        return QJsonDocument(e).toJson();
    };
    QJsonObject newer = event;
    // One above the version this program writes, so a file with otherwise good contents must be
    // refused as a whole.
    newer[QStringLiteral("version")] = EventKeeper::kVersion + 1;
    // These are the names the panels have in the file. The message uses other ones: 转盘抽奖外形框 in the
    // file is 转盘抽奖 there, and 号码设置 is 号码抽奖.
    const QString wheel = QStringLiteral("转盘抽奖外形框"), eggs = QStringLiteral("砸蛋抽奖外形框"),
                  number = QStringLiteral("号码设置");
    const QStringList all{QStringLiteral("号码抽奖"), QStringLiteral("转盘抽奖"), QStringLiteral("照片抽奖"),
                          QStringLiteral("点数抽奖"), QStringLiteral("砸蛋抽奖"), QStringLiteral("扑克抽奖")};
    // A file unreadable as a whole costs all six panels their values. One bad control costs only
    // itself: with "abc" as the wheel's quantity that box shows 2, while the wheel's name, the
    // eggs' 7 and the number panel's 3 remain, and the message names the wheel alone. A control
    // that is absent takes its default without a message.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList unread; // the panels the message names; empty: no message
        QString wheelName, wheelQuantity, eggQuantity, numberQuantity, numberHour;
    } cases[] = {
        {"as written", good, {}, "电饭煲", "5", "7", "3", "12"},
        {"cut in the middle", good.left(good.size() / 2), all, "", "2", "2", "2", "12"},
        {"empty", QByteArray(), all, "", "2", "2", "2", "12"},
        {"not JSON", QByteArray("\x01\xff garbage {{"), all, "", "2", "2", "2", "12"},
        {"another format", QByteArray(R"({"format":"other","version":1,"panels":{}})"), all, "", "2", "2", "2", "12"},
        {"a newer version", QJsonDocument(newer).toJson(), all, "", "2", "2", "2", "12"},
        {"larger than any event", QByteArray(EventKeeper::kMaxFileBytes + 10, ' '), all, "", "2", "2", "2", "12"},
        {"a quantity that is no number",
         edited(wheel, QStringLiteral("编辑框15"), QStringLiteral("abc")),
         {QStringLiteral("转盘抽奖")},
         "电饭煲",
         "2",
         "7",
         "3",
         "12"},
        {"a quantity out of range",
         edited(eggs, QStringLiteral("编辑框62"), QStringLiteral("1e300")),
         {QStringLiteral("砸蛋抽奖")},
         "电饭煲",
         "5",
         "2",
         "3",
         "12"},
        {"an hour out of range",
         edited(number, QStringLiteral("编辑框9"), QStringLiteral("25")),
         {QStringLiteral("号码抽奖")},
         "电饭煲",
         "5",
         "7",
         "3",
         "12"},
        {"more drawn per press than the panel allows",
         edited(number, QStringLiteral("每次抽出编辑框1"), QStringLiteral("500")),
         {QStringLiteral("号码抽奖")},
         "电饭煲",
         "5",
         "7",
         "3",
         "12"},
        // A file written before a control was added (an update since): that control starts from its default.
        {"a control the file does not name",
         edited(wheel, QStringLiteral("编辑框11"), QJsonValue::Undefined),
         {},
         "",
         "5",
         "7",
         "3",
         "12"},
        {"a number where a text belongs",
         edited(number, QStringLiteral("编辑框2"), 42),
         {QStringLiteral("号码抽奖")},
         "电饭煲",
         "5",
         "7",
         "2",
         "12"},
        {"a text where a choice belongs",
         edited(wheel, QStringLiteral("单选框1"), QStringLiteral("yes")),
         {QStringLiteral("转盘抽奖")},
         "电饭煲",
         "5",
         "7",
         "3",
         "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages add up over the cases, so each starts from an empty list.
        dialogs.clear();
        writeEventFile(c.bytes);
        auto console = start();
        ASSERT_EQ(console->winnersList()->count(), 1) << "the winner of the journal, untouched";
        EXPECT_EQ(console->winnersList()->row(0).number, QStringLiteral("13900000000"));
        auto *w = console->findChild<WheelPanel *>();
        EXPECT_EQ(w->nameBox(1, 1)->text(), c.wheelName);
        EXPECT_EQ(w->quantityBox(1, 1)->text(), c.wheelQuantity);
        EXPECT_EQ(console->findChild<EggPanel *>()->quantityBox(2)->text(), c.eggQuantity);
        EXPECT_EQ(console->findChild<NumberPanel *>()->quantityBox(1)->text(), c.numberQuantity);
        EXPECT_EQ(console->findChild<NumberPanel *>()->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->text(),
                  c.numberHour);
        // The case with 500 per press changes none of the table's columns; this line is where its
        // fallback to 1 shows.
        EXPECT_EQ(console->findChild<NumberPanel *>()->perPressBox(1)->text(), QStringLiteral("1"));
        if (c.unread.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1) << "said once";
            EXPECT_EQ(dialogs.messages[0].text, EventKeeper::unreadText(c.unread));
            // Each name on a line of its own, so that wrapping never breaks one.
            const QStringList lines = dialogs.messages[0].text.split(QLatin1Char('\n'));
            for (const QString &title : c.unread)
                EXPECT_TRUE(lines.contains(title)) << title.toStdString();
            // One line for each panel named and two for the rest of the text: 3 lines for a single
            // panel, 8 for all six.
            EXPECT_EQ(lines.size(), c.unread.size() + 2);
            EXPECT_TRUE(QFile::exists(path(EventKeeper::damagedFileName()))) << "the damaged file is kept beside";
            // The cases share one folder, so a copy from an earlier case may still be lying there.
            // Comparing the bytes ties the copy to this case and shows it was kept unchanged.
            EXPECT_EQ(readFile(path(EventKeeper::damagedFileName())), c.bytes);
            console.reset();
            dialogs.clear();
            // The second start must find a readable file where the damaged one was, holding the
            // same values the first start settled on.
            auto again = start();
            EXPECT_TRUE(dialogs.messages.isEmpty()) << "said once, not at every start";
            EXPECT_EQ(again->findChild<WheelPanel *>()->quantityBox(1, 1)->text(), c.wheelQuantity);
        }
    }
}

TEST_F(EventKeeping, EveryControlAnOperatorSetsOnAnyPanelComesBack)
{
    // Whatever controls the panels have (those added later too): each set away from its default, then a restart.
    QHash<QString, QJsonObject> before, defaults;
    {
        auto console = start();
        for (const QString &name : ConsoleNavigation::settingsPanels()) {
            // The search stays with direct children so that a deeper widget of the same name is
            // not taken for the panel.
            auto *panel = console->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(panel) << name.toStdString();
            defaults[name] = KeptControls::capture(panel);
            // The list of controls comes from the capture itself, so a control added to a panel
            // later is tested without a change here. It is walked in the stored copy, which the
            // edits below do not alter.
            for (const QString &control : defaults[name].keys()) {
                QWidget *w = panel->findChild<QWidget *>(control);
                if (auto *edit = qobject_cast<QLineEdit *>(w))
                    edit->setText(QStringLiteral("7"));
                else if (auto *button = qobject_cast<QAbstractButton *>(w))
                    button->setChecked(!button->isChecked());
                else if (auto *combo = qobject_cast<QComboBox *>(w))
                    combo->setCurrentIndex(combo->count() - 1);
                else if (auto *spin = qobject_cast<QSpinBox *>(w))
                    spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->maximum());
                else if (auto *time = qobject_cast<QDateTimeEdit *>(w))
                    time->setTime(time->time().addSecs(3600 + 60));
            }
            // Captured again after all controls are set, because setting one may change another.
            // The restart is compared with what the panel really held, not with what was asked of
            // each control.
            before[name] = KeptControls::capture(panel);
        }
    }
    auto console = start();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    for (const QString &name : ConsoleNavigation::settingsPanels()) {
        SCOPED_TRACE(name.toStdString());
        auto *panel = console->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        const QJsonObject after = KeptControls::capture(panel);
        // Compares the whole panel, radio buttons included; the loop below only makes sure that
        // the values compared were not the defaults all along.
        EXPECT_EQ(after, before[name]);
        for (const QString &control : before[name].keys()) {
            // Null for a control that is no button, which is then checked like the rest. For radio
            // buttons A, B and C with A checked at first, toggling each in turn ends with C
            // checked. B is then unchecked, as it was by default, though nothing went wrong.
            auto *button = panel->findChild<QAbstractButton *>(control);
            // In a group of radio buttons only the last one checked stays so.
            if (!(button && button->autoExclusive()))
                EXPECT_NE(before[name].value(control), defaults[name].value(control)) << control.toStdString();
        }
    }
}
