/*
 * Tests the three-dice draw from opening to close against a temporary data folder. The fixture
 * fills a DicePanel with prizes, scripts the random faces, and opens a screen whose stage moves
 * only when a test steps it. A throw then runs from Rolling through Growing to Result, where space
 * returns it to Ready or, with no prizes left, ends the activity. The tests read the outcome from
 * the panel's quantities, the winners list, the daily counters, and the recorded sounds and
 * dialogs. Rolling advances with stage steps, while the pop-up's growth needs the event loop to
 * turn, so the helpers drive both.
 */
#include "EventTurns.h"
#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/AlphaPicture.h"
#include "components/AnimationStage.h"
#include "draws/dice/DiceDrawScreen.h"
#include "draws/dice/DiceGeometry.h"
#include "draws/dice/DicePanel.h"
#include "draws/dice/DicePopup.h"
#include "draws/dice/DicePrizeStrip.h"
#include "draws/game/Keypad.h"
#include "draws/game/KeypadKey.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Phase = DiceDrawScreen::Phase;

class DiceScreen : public TestEnv
{
protected:
    // Looped tests also call this by hand to give each round a new state, panel and winners list.
    // It leaves dir alone, so the daily counters of an earlier round are still there afterwards.
    void SetUp() override
    {
        // At this size design coordinates equal widget pixels, which lets the tests compare
        // geometry with plain numbers such as QRect(28, 110, 600, 450).
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        // Mode 4 is the dice draw. Closing the screen must bring it back to 0, which several tests
        // check.
        state->setDrawMode(4);
        panel = std::make_unique<DicePanel>(*state);
        winners = std::make_unique<WinnersList>();
    }

    // Both lists need three entries, because prize 1 to 3 reads index 0 to 2 without a bounds
    // check.
    void configure(const QStringList &points, const QStringList &quantities)
    {
        for (int prize = 1; prize <= 3; ++prize) {
            panel->nameBox(prize)->setText(QStringLiteral("奖品%1").arg(prize));
            panel->pointsBox(prize)->setText(points[prize - 1]);
            panel->quantityBox(prize)->setText(quantities[prize - 1]);
        }
        panel->prepareOpening();
    }

    // The dice stand on faces 1, 1, 1 when the screen opens; `thrown` are the faces of the first throw.
    DiceDrawScreen *open(const QList<int> &thrown = {})
    {
        // The script has to be in place before the constructor runs, since standing the dice up
        // already takes the first three values. For example, open({6, 6, 6}) queues 1, 1, 1, 6, 6,
        // 6.
        Random::script(QList<int>{1, 1, 1} + thrown);
        // The screen gets plain pointers to the panel and the winners list, so it must be gone
        // before the fixture replaces them. It deletes itself after closing, which is why the
        // tests hold it in a QPointer.
        auto *screen = new DiceDrawScreen(*state, panel.get(), winners.get());
        // Without automatic steps the roll stands still between calls to step(), so a test can
        // stop at an exact moment of it.
        screen->stage()->setAutoStep(false);
        screen->show();
        return screen;
    }

    static void clickThrow(DiceDrawScreen *screen)
    {
        // A real click on the button goes through the same path as the participant's, including
        // the count of plays.
        QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("图形按钮1")), Qt::LeftButton);
    }

    // Lets the dice roll until die 1 has played its rolls, and the pop-up grow until the result is shown.
    static void settle(DiceDrawScreen *target)
    {
        // The screen may close and be deleted while events are processed, so every access below
        // first asks the guarded pointer.
        const QPointer<DiceDrawScreen> screen(target);
        // The bound of 2000 steps of 10 ms gives the roll 20 seconds of stage time; a roll that
        // never ends then fails the caller's phase check instead of hanging the test.
        for (int i = 0; i < 2000 && screen && screen->phase() == Phase::Rolling; ++i) {
            screen->stage()->model().step(10);
            QCoreApplication::processEvents();
        }
        // Stage steps do not drive the growth, so here the event loop is turned until the phase
        // moves on or the screen is gone.
        turnUntil([&] { return !screen || screen->phase() != Phase::Growing; });
    }

    static void space(DiceDrawScreen *screen)
    {
        QTest::keyClick(screen, Qt::Key_Space);
        // What the key sets off may be left in the event queue, such as the deletion of a screen
        // that space has closed.
        QCoreApplication::processEvents();
    }

    static QString message(DiceDrawScreen *screen)
    {
        return screen->findChild<QLabel *>(QStringLiteral("透明标签1"))->text();
    }

    int count(DailyCounter counter) const
    {
        // The count is read back through the log of the data folder and not from the screen, so it
        // also shows that the play or win was recorded.
        return DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::diceLogName(), counter);
    }

    // Members are destroyed in reverse order, so the panel, which was built on *state, goes before
    // the state does.
    std::unique_ptr<AppState> state;
    std::unique_ptr<DicePanel> panel;
    std::unique_ptr<WinnersList> winners;
};

// Thrown, the three dice land apart, each face whole on the table beside the others.
TEST_F(DiceScreen, TheThrownDiceLandSideBySide)
{
    // The result does not matter here, so open() below scripts no faces for the throw.
    configure({QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("666")}, {"2", "2", "2"});
    QPointer<DiceDrawScreen> screen = open();
    clickThrow(screen);
    settle(screen);
    ASSERT_TRUE(screen);
    const StageModel &model = screen->stage()->model();
    QList<QRect> boxes;
    for (int die = 1; die <= 3; ++die) {
        const QRect box = model.spriteBox(screen->dieSprite(die));
        const auto start = DiceGeometry::kDieStarts[std::size_t(die - 1)];
        EXPECT_NE(box.topLeft(), QPoint(start.x, start.y)) << die << " has flown";
        EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(box)) << die;
        // The list holds only the dice already checked, so each pair is compared once: die 2 with
        // die 1, then die 3 with both. std::as_const keeps the loop from detaching the list.
        for (const QRect &other : std::as_const(boxes))
            EXPECT_FALSE(box.intersects(other)) << die;
        boxes.append(box);
    }
    screen->close();
}

TEST_F(DiceScreen, OpeningStandsTheDiceCopiesTheFacesAndKeepsItsSoundsPrivate)
{
    // The x in the second prize's points is no face. It must leave a gap in its own place and not
    // move the 5 forward.
    configure({QStringLiteral("123"), QStringLiteral("4x5"), QStringLiteral("666")}, {"2", "2", "2"});
    QPointer<DiceDrawScreen> screen = open();
    EXPECT_EQ(screen->objectName(), QStringLiteral("DiceDrawScreen"));
    const StageModel &model = screen->stage()->model();
    for (int die = 1; die <= 3; ++die) {
        const auto start = DiceGeometry::kDieStarts[std::size_t(die - 1)];
        EXPECT_EQ(model.spritePosition(screen->dieSprite(die)), QPoint(start.x, start.y));
    }
    EXPECT_EQ(model.spritePosition(screen->backdropSprite()), QPoint(624, 224));
    EXPECT_FALSE(model.isSpriteVisible(screen->backdropSprite()));
    EXPECT_TRUE(screen->popup()->isHidden());
    EXPECT_FALSE(screen->keypad()->isShown());

    // Three faces per prize in prize order: "123" gives 1, 2, 3, "4x5" gives 4, 0, 5 and "666"
    // gives 6, 6, 6. A 0 stands for no face, and its box stays without a picture.
    const int faces[9] = {1, 2, 3, 4, 0, 5, 6, 6, 6};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(screen->prizeStrip()->face(i), faces[i]) << i;
        // The nine strip boxes are numbered from 5, so face 0 is in 图片框5 and face 8 in 图片框13.
        auto *box = screen->findChild<QLabel *>(QStringLiteral("图片框%1").arg(5 + i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->pixmap().isNull(), faces[i] == 0) << i;
    }
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("透明标签2"))->text(),
              QStringLiteral("一等奖               二等奖               三等奖"));
    auto *timer = screen->findChild<QTimer *>(QStringLiteral("时钟1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());

    QStringList files;
    for (const QString &name :
         {DiceDrawScreen::rollingSound(), DiceDrawScreen::winSound(), DiceDrawScreen::noWinSound()}) {
        // The paths are collected while the screen is open, because they are needed after it is
        // gone to see that the files went with it.
        files.append(screen->soundFile(name));
        EXPECT_TRUE(QFileInfo::exists(files.last())) << name.toStdString();
        EXPECT_FALSE(files.last().startsWith(dir.path()));
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(name)));
    }
    screen->close();
    // Closing only schedules the deletion, so events must run before the sound files and the
    // pointer are checked.
    QCoreApplication::processEvents();
    for (const QString &file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    // The folder that held the sounds has to disappear too, not just the files in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(files[0]).path()));
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(DiceScreen, TheStripShowsTheFacesOfThePointsThatWinAfterTheyChange)
{
    configure({"666", "666", "666"}, {"2", "2", "2"});
    // The operator types new points and saves, without opening the panel from its tile again.
    panel->pointsBox(1)->setText(QStringLiteral("123"));
    // Only save() runs after the change and not prepareOpening(), so the strip must not depend on
    // the faces prepared with the old points.
    ASSERT_TRUE(panel->save());
    // The throw 3, 1, 2 has the faces of the new "123" in another order, and none of the prizes
    // with 666 can match it.
    QPointer<DiceDrawScreen> screen = open({3, 1, 2});
    // Prize p owns the three faces from index (p - 1) * 3 on, so prize 2 reads 3, 4 and 5.
    auto strip = [&](int prize) {
        QList<int> faces;
        for (int die = 0; die < 3; ++die)
            faces << screen->prizeStrip()->face((prize - 1) * 3 + die);
        return faces;
    };
    EXPECT_EQ(strip(1), (QList<int>{1, 2, 3}));
    EXPECT_EQ(strip(2), (QList<int>{6, 6, 6}));
    clickThrow(screen);
    settle(screen);
    EXPECT_EQ(screen->wonClass(), 1) << "the faces shown are the faces that win";
    // Changed while the screen is open: the strip follows at once.
    panel->pointsBox(2)->setText(QStringLiteral("45"));
    // Two digits fill two places and the third becomes 0. That place is index 5 of the strip,
    // hence the empty 图片框10 below.
    EXPECT_EQ(strip(2), (QList<int>{4, 5, 0}));
    EXPECT_TRUE(screen->findChild<QLabel *>(QStringLiteral("图片框10"))->pixmap().isNull());
    screen->close();
}

TEST_F(DiceScreen, AHeldSpaceAfterTheLastPrizeShowsTheEndMessageOnce)
{
    // Only one prize is left in the whole draw, so the single win brings all quantities to 0 and
    // the next space ends the activity.
    configure({"666", "555", "444"}, {"1", "0", "0"});
    QPointer<DiceDrawScreen> screen = open({6, 6, 6});
    clickThrow(screen);
    settle(screen);
    ASSERT_EQ(panel->quantityBox(1)->text(), QStringLiteral("0"));
    // While the end message is up the key is still down: the stage would repeat it every 400 ms.
    dialogs.whileShown = [&](const MessageRequest &) {
        // Ten steps of 200 ms make 2000 ms, time for about five repeats at 400 ms each. The screen
        // is asked for on every turn because a repeat could close it.
        for (int i = 0; screen && i < 10; ++i) {
            screen->stage()->model().step(200);
            QCoreApplication::processEvents();
        }
    };
    // A press without a release, so the key counts as held for as long as the message stands.
    QTest::keyPress(screen, Qt::Key_Space);
    QCoreApplication::processEvents();
    // The callback refers to this test's local screen, so it is taken out once the message has
    // been answered.
    dialogs.whileShown = {};
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与")});
    EXPECT_TRUE(turnUntil([&] { return screen.isNull(); }));
}

TEST_F(DiceScreen, PrizeStripScrollsLeftAndReentersAtTheRightOnceGone)
{
    QPointer<DiceDrawScreen> screen = open();
    DicePrizeStrip *strip = screen->prizeStrip();
    const int width = strip->frameDesignWidth();
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(strip->stripLeft(), width);
    strip->tick();
    EXPECT_EQ(strip->stripLeft(), width - 1);
    // Each tick moves one pixel, so the loop stops with the strip's right edge exactly at 0, the
    // first position where nothing of it is visible.
    while (strip->stripLeft() + DiceGeometry::kStripWidth > 0)
        strip->tick();
    EXPECT_EQ(strip->stripLeft(), -DiceGeometry::kStripWidth);
    strip->tick();
    // The strip that has left goes back to the right edge and moves on in the same tick: 1024 less
    // 1 gives 1023, as after the very first tick.
    EXPECT_EQ(strip->stripLeft(), width - 1);
    screen->close();
}

TEST_F(DiceScreen, ThrowCountsEveryClickRestartsARollAndLeavesAShownResultAlone)
{
    configure({"666", "666", "666"}, {"2", "2", "2"});
    // Three faces are scripted although the button is clicked twice before a result, and that
    // result must still read 123.
    QPointer<DiceDrawScreen> screen = open({1, 2, 3});
    clickThrow(screen);
    EXPECT_EQ(screen->phase(), Phase::Rolling);
    EXPECT_EQ(count(DailyCounter::Plays), 1);
    const QString rattle = screen->soundFile(DiceDrawScreen::rollingSound());
    EXPECT_EQ(sounds.log.last(), QStringLiteral("loop:") + rattle);
    const StageModel &model = screen->stage()->model();
    EXPECT_TRUE(model.isAnimating(screen->dieSprite(1)));

    // A click while the dice roll throws them again from the start.
    screen->stage()->model().step(50);
    // A restart replaces the sprites, so an id kept from before a throw goes stale. dieSprite()
    // has to be asked again after each one.
    const int firstDie = screen->dieSprite(1);
    EXPECT_NE(model.spritePosition(firstDie), QPoint(193, 445));
    clickThrow(screen);
    EXPECT_EQ(count(DailyCounter::Plays), 2);
    EXPECT_NE(screen->dieSprite(1), firstDie);
    EXPECT_FALSE(model.hasSprite(firstDie));
    EXPECT_EQ(model.spritePosition(screen->dieSprite(1)), QPoint(193, 445));

    settle(screen);
    ASSERT_EQ(screen->phase(), Phase::Result);
    EXPECT_EQ(screen->thrownText(), QStringLiteral("123"));
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("stop")));
    // Die 1 has stopped after its distance; dice 2 and 3 roll on until the reset.
    EXPECT_FALSE(model.isAnimating(screen->dieSprite(1)));
    EXPECT_TRUE(model.isAnimating(screen->dieSprite(2)));
    const auto flown = model.spritePosition(screen->dieSprite(2));
    // Die 2 starts at (284, 461) and has moved 210 pixels straight up, to y 251, by the time die 1
    // ends the roll.
    EXPECT_EQ(flown, QPoint(284, 461 - 210));

    // A click on the shown result only counts the play.
    const int shownDie = screen->dieSprite(1);
    clickThrow(screen);
    // Three plays for one result: the first click, the restart, and the click on the shown result.
    EXPECT_EQ(count(DailyCounter::Plays), 3);
    EXPECT_EQ(screen->phase(), Phase::Result);
    EXPECT_EQ(screen->dieSprite(1), shownDie);
    EXPECT_FALSE(screen->popup()->isHidden());
    EXPECT_EQ(count(DailyCounter::Wins), 0);
    screen->close();
}

TEST_F(DiceScreen, ResultPopupGrowsToItsFullSizeWithTheThrownFaces)
{
    configure({"111", "222", "333"}, {"2", "2", "2"});
    QPointer<DiceDrawScreen> screen = open({4, 5, 6});
    clickThrow(screen);
    settle(screen);
    ASSERT_EQ(screen->phase(), Phase::Result);
    EXPECT_EQ(screen->popup()->geometry(), QRect(28, 110, 600, 450));
    EXPECT_EQ(screen->popup()->picture().size(), QSize(600, 450)); // the built-in picture
    const QImage large4(DicePanel::largeFaceResource(4));
    for (int k = 0; k < 3; ++k) {
        // The pop-up's boxes for the thrown faces are 图片框2 to 图片框4, in the order of the dice.
        auto *box = screen->findChild<QWidget *>(QStringLiteral("图片框%1").arg(2 + k));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->size(), QSize(80, 80));
        EXPECT_EQ(AlphaPicture::imageOf(box).size(), QSize(80, 80));
    }
    // Die 1 threw a 4, so the first box must hold the large face 4. One pixel from the middle is
    // compared with the resource.
    EXPECT_EQ(AlphaPicture::imageOf(screen->findChild<QWidget *>(QStringLiteral("图片框2"))).pixel(40, 40),
              large4.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(40, 40));
    EXPECT_EQ(message(screen), QStringLiteral("很遗憾这次没中奖,下次努力!"));
    EXPECT_EQ(sounds.log.last(), QStringLiteral("play:") + screen->soundFile(DiceDrawScreen::noWinSound()));
    EXPECT_FALSE(screen->keypad()->isShown());
    // A losing throw must not lower any quantity.
    for (int prize = 1; prize <= 3; ++prize)
        EXPECT_EQ(panel->quantityBox(prize)->text(), QStringLiteral("2"));

    // Space clears the result and stands the dice anew at their start.
    space(screen);
    EXPECT_EQ(screen->phase(), Phase::Ready);
    EXPECT_TRUE(screen->popup()->isHidden());
    EXPECT_FALSE(screen->popup()->hasPicture());
    EXPECT_TRUE(message(screen).isEmpty());
    // The reset also has to give up the watched keys, or space would still act on a screen that
    // shows no result.
    EXPECT_TRUE(screen->stage()->model().watchedKeys().isEmpty());
    EXPECT_EQ(screen->stage()->model().spritePosition(screen->dieSprite(2)), QPoint(284, 461));
    EXPECT_FALSE(screen->stage()->model().isAnimating(screen->dieSprite(2)));
    // A second space has nothing to clear.
    space(screen);
    EXPECT_EQ(screen->phase(), Phase::Ready);
    screen->close();
}

TEST_F(DiceScreen, ThrowsWinTheFirstMatchingArrangement)
{
    struct Case
    {
        QList<int> thrown;
        QStringList points;
        int prize;
    };
    // The second case goes to prize 2, whose 123 is the throw as it fell, although prize 1 holds
    // the same faces as 321. In the fourth, 612 is found inside 666123, across the end of one
    // group of three and the start of the next.
    const Case cases[] = {
        {{6, 6, 6}, {"666", "666", "666"}, 1},
        {{1, 2, 3}, {"321", "123", "666"}, 2},
        {{2, 1, 1}, {"666", "555", "112"}, 3},
        {{6, 1, 2}, {"666123", "555", "444"}, 1},
    };
    for (const Case &c : cases) {
        SetUp();
        // The win sound is looked for anywhere in the log, so entries of an earlier case must not
        // be left to satisfy the check.
        sounds.log.clear();
        configure(c.points, {"2", "2", "2"});
        QPointer<DiceDrawScreen> screen = open(c.thrown);
        clickThrow(screen);
        settle(screen);
        ASSERT_EQ(screen->phase(), Phase::Result) << c.prize;
        EXPECT_EQ(screen->wonClass(), c.prize);
        EXPECT_EQ(message(screen), QStringLiteral("恭喜获得 奖品%1").arg(c.prize));
        // Only the won prize drops, from 2 to 1.
        for (int prize = 1; prize <= 3; ++prize)
            EXPECT_EQ(panel->quantityBox(prize)->text(), prize == c.prize ? QStringLiteral("1") : QStringLiteral("2"));
        EXPECT_TRUE(screen->keypad()->isShown());
        EXPECT_TRUE(screen->stage()->model().isSpriteVisible(screen->backdropSprite()));
        EXPECT_TRUE(sounds.log.contains(QStringLiteral("play:") + screen->soundFile(DiceDrawScreen::winSound())));
        EXPECT_EQ(count(DailyCounter::Wins), 1);
        screen->close();
        // Lets the closed screen be deleted before the next SetUp() replaces the panel and the
        // list it points to.
        QCoreApplication::processEvents();
        // The rounds share one data folder, so without removing the counter and its seal the
        // second case would find two wins where one is expected.
        QFile::remove(DailyDrawLog::counterFilePath(dir.path(), DailyDrawLog::diceLogName(), Clock::today()));
        QFile::remove(DailyDrawLog::sealFilePath(dir.path(), DailyDrawLog::diceLogName(), Clock::today()));
    }
}

TEST_F(DiceScreen, UsedUpPrizeOffersARethrowAndResetsByItself)
{
    configure({"666", "666", "666"}, {"0", "2", "2"});
    QPointer<DiceDrawScreen> screen = open({6, 6, 6});
    QString shown;
    // The message is copied at the moment it is shown, because the reset that follows clears the
    // label.
    QObject::connect(screen, &DiceDrawScreen::resultShown, [&] { shown = message(screen); });
    clickThrow(screen);
    settle(screen);
    EXPECT_EQ(shown, QStringLiteral("奖品已发完,再奖励您一次摇奖机会"));
    EXPECT_EQ(screen->phase(), Phase::Result) << "the offer stands for a while";
    turnUntil([&] { return screen->phase() != Phase::Result; });
    // Not prize 2, although it has the same points and quantity left.
    EXPECT_EQ(panel->quantityBox(2)->text(), QStringLiteral("2"));
    EXPECT_EQ(screen->wonClass(), 0);
    EXPECT_EQ(count(DailyCounter::Wins), 0);
    EXPECT_EQ(count(DailyCounter::Plays), 1);
    // A used-up prize is neither a win nor a miss, so neither of the two result sounds may play.
    EXPECT_TRUE(sounds.log.filter(QStringLiteral("play:")).isEmpty());
    // The reset ran by itself: ready for the participant's next throw.
    EXPECT_EQ(screen->phase(), Phase::Ready);
    EXPECT_TRUE(screen->popup()->isHidden());
    EXPECT_TRUE(message(screen).isEmpty());
    clickThrow(screen);
    EXPECT_EQ(screen->phase(), Phase::Rolling);
    screen->close();
}

TEST_F(DiceScreen, DelayedRethrowResetLeavesANewThrowRolling)
{
    configure({"666", "666", "666"}, {"0", "2", "2"});
    QPointer<DiceDrawScreen> screen = open({6, 6, 6});
    // During the re-throw message the operator clears it with space and the participant throws again.
    bool offered = false;
    QObject::connect(screen, &DiceDrawScreen::resultShown, [&] {
        // The second throw can bring up the same offer again, and without this guard the handler
        // would keep resetting and throwing.
        if (offered)
            return;
        offered = true;
        // This runs inside the signal, before the screen's own delayed reset, which must later
        // notice that the result it was meant to clear is gone.
        screen->reset();
        clickThrow(screen);
    });
    clickThrow(screen);
    for (int i = 0; i < 2000 && !offered; ++i) {
        screen->stage()->model().step(10);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(offered);
    EXPECT_EQ(screen->phase(), Phase::Rolling);
    EXPECT_TRUE(screen->stage()->model().isAnimating(screen->dieSprite(1)));
    EXPECT_TRUE(screen->stage()->model().isAnimating(screen->dieSprite(3)));
    EXPECT_TRUE(screen->popup()->isHidden());
    // The rattle of the new throw must be the last sound; a late reset would have stopped it.
    EXPECT_EQ(sounds.log.last(), QStringLiteral("loop:") + screen->soundFile(DiceDrawScreen::rollingSound()));
    EXPECT_EQ(count(DailyCounter::Plays), 2);
    screen->close();
}

TEST_F(DiceScreen, WinnerTypesThePhoneAndARowWithTheDicePrizeIsAdded)
{
    // Prize 1 is won twice here, so its quantity goes from 3 to 1. The first win lowers it even
    // though that winner's number is never saved.
    configure({"666", "666", "666"}, {"3", "2", "2"});
    QPointer<DiceDrawScreen> screen = open({6, 6, 6});
    clickThrow(screen);
    settle(screen);
    Keypad *keypad = screen->keypad();
    ASSERT_TRUE(keypad->isShown());
    auto *phone = screen->findChild<QLineEdit *>(QStringLiteral("手机号编辑框"));
    ASSERT_EQ(phone, keypad->edit());
    EXPECT_TRUE(phone->text().isEmpty());
    // An abandoned number: space hides the keypad and keeps the text, the next winner starts empty.
    QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("数字标签1")), Qt::LeftButton);
    QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("数字标签3")), Qt::LeftButton);
    EXPECT_EQ(phone->text(), QStringLiteral("13"));
    space(screen);
    EXPECT_FALSE(keypad->isShown());
    EXPECT_EQ(phone->text(), QStringLiteral("13"));
    EXPECT_EQ(winners->count(), 0);

    // The dice already stand again after the space, so only the three faces of the throw are
    // scripted, without the leading 1, 1, 1 of open().
    Random::script({6, 6, 6});
    clickThrow(screen);
    settle(screen);
    ASSERT_TRUE(keypad->isShown());
    EXPECT_TRUE(phone->text().isEmpty());
    EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("1"));
    // Ten digits on the keyboard are refused; the enter label takes them.
    QTest::keyClicks(phone, QStringLiteral("1380013800"));
    // The return key checks the number's length and the enter label does not, so the same ten
    // digits are first refused and then saved.
    QTest::keyClick(phone, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("手机号不正确"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(keypad->isShown());
    panel->nameBox(1)->setText(QStringLiteral("电饭煲")); // corrected while the winner types
    QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("数字回车")), Qt::LeftButton);
    ASSERT_EQ(winners->count(), 1);
    EXPECT_EQ(winners->row(0).number, QStringLiteral("1380013800"));
    EXPECT_EQ(winners->row(0).prizeClass, QStringLiteral("色子奖"));
    // The name is read when the number is entered, not when the prize is won, so the correction
    // made in between reaches the row.
    EXPECT_EQ(winners->row(0).prizeName, QStringLiteral("电饭煲"));
    EXPECT_EQ(winners->row(0).claimed, QStringLiteral("否"));
    EXPECT_FALSE(keypad->isShown());
    EXPECT_FALSE(screen->stage()->model().isSpriteVisible(screen->backdropSprite()));
    // The result stays until space.
    EXPECT_EQ(screen->phase(), Phase::Result);
    EXPECT_FALSE(screen->popup()->isHidden());
    screen->close();
}

TEST_F(DiceScreen, LastPrizeWonThenSpaceEndsTheActivity)
{
    configure({"666", "555", "444"}, {"1", "0", "abc"});
    panel->save(); // "abc" becomes "0"
    QPointer<DiceDrawScreen> screen = open({6, 6, 6});
    const QString folder = QFileInfo(screen->soundFile(DiceDrawScreen::winSound())).path();
    clickThrow(screen);
    settle(screen);
    EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("0"));
    // The win itself does not announce the end, although nothing is left. The message waits for
    // the space that clears the result.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    space(screen);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(DiceDrawScreen::winSound())));
}

TEST_F(DiceScreen, SpaceWhileThePopupGrowsIsIgnored)
{
    configure({"111", "222", "333"}, {"2", "2", "2"});
    QPointer<DiceDrawScreen> screen = open({4, 5, 6});
    clickThrow(screen);
    int pressedWhileGrowing = 0;
    for (int i = 0; i < 2000 && screen->phase() == Phase::Rolling; ++i) {
        screen->stage()->model().step(10);
        // Runs inside the growth's first wait, if die 1 has just finished.
        QTimer::singleShot(0, screen, [&] {
            if (screen->phase() != Phase::Growing)
                return;
            ++pressedWhileGrowing;
            // Code 32 is the space key, handed straight to the stage model with its release, so no
            // repeat stays pending.
            screen->stage()->model().keyPressed(32, Qt::NoModifier);
            screen->stage()->model().keyReleased(32);
            clickThrow(screen);
        });
        QCoreApplication::processEvents();
    }
    turnUntil([&] { return screen->phase() != Phase::Growing; });
    EXPECT_EQ(pressedWhileGrowing, 1);
    EXPECT_EQ(screen->phase(), Phase::Result);
    EXPECT_EQ(screen->popup()->geometry(), QRect(28, 110, 600, 450));
    EXPECT_EQ(message(screen), QStringLiteral("很遗憾这次没中奖,下次努力!"));
    EXPECT_EQ(count(DailyCounter::Plays), 2); // the click while growing counted, nothing more
    screen->close();
}

TEST_F(DiceScreen, ClosingMidRollMidGrowthOrDuringTheRethrowOfferEndsCleanly)
{
    enum class When { Rolling, Growing, RethrowOffer };
    for (const When when : {When::Rolling, When::Growing, When::RethrowOffer}) {
        SetUp();
        sounds.log.clear();
        // A quantity of 0 turns the winning throw into the re-throw offer; with 2 the same throw
        // would be a win.
        const QString first = when == When::RethrowOffer ? QStringLiteral("0") : QStringLiteral("2");
        configure({"666", "666", "666"}, {first, "2", "2"});
        QPointer<DiceDrawScreen> screen = open({6, 6, 6});
        const QString folder = QFileInfo(screen->soundFile(DiceDrawScreen::rollingSound())).path();
        // Closes the screen from within its own signal, the moment the offer is shown.
        if (when == When::RethrowOffer)
            QObject::connect(screen, &DiceDrawScreen::resultShown, screen, [&] { screen->close(); });
        clickThrow(screen);
        if (when == When::Rolling) {
            screen->stage()->model().step(30);
            screen->close();
        } else {
            for (int i = 0; i < 2000 && screen && screen->phase() == Phase::Rolling; ++i) {
                screen->stage()->model().step(10);
                // The screen is the timer's context object, so a shot still queued when the screen
                // is deleted is dropped.
                QTimer::singleShot(0, screen, [&] {
                    if (when == When::Growing && screen && screen->phase() == Phase::Growing)
                        screen->close();
                });
                QCoreApplication::processEvents();
            }
        }
        EXPECT_TRUE(turnUntil([&] { return screen.isNull(); })) << int(when);
        EXPECT_TRUE(sounds.log.contains(QStringLiteral("stop"))) << int(when);
        EXPECT_FALSE(QFileInfo::exists(folder)) << int(when);
        EXPECT_EQ(state->drawMode(), 0);
        // Nothing was won on the way out.
        EXPECT_EQ(panel->quantityBox(1)->text(), first) << int(when);
        // The throw of three sixes would win in the first two rounds. Closing before the result is
        // shown must therefore leave both the quantity and the counter alone.
        EXPECT_EQ(count(DailyCounter::Wins), 0) << int(when);
    }
}

TEST_F(DiceScreen, HammeredThrowButtonKeepsThreeDiceOnTheStage)
{
    QPointer<DiceDrawScreen> screen = open();
    for (int i = 0; i < 50; ++i) {
        clickThrow(screen);
        // A step of 20 ms is far too short for a roll to end, so every click but the first
        // restarts a running one.
        screen->stage()->model().step(20);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(count(DailyCounter::Plays), 50);
    // Each restart has to remove the dice before it. If they stayed, 50 throws would leave 3 * 50
    // dice and the backdrop, 151 sprites.
    EXPECT_EQ(screen->stage()->model().spriteCount(), 4); // three dice and the keypad backdrop
    EXPECT_EQ(screen->phase(), Phase::Rolling);
    screen->close();
}

TEST_F(DiceScreen, PopupPictureFromTheOperatorsFileOrEmpty)
{
    QImage ad(328, 260, QImage::Format_RGB32);
    ad.fill(QColor(10, 120, 200));
    ASSERT_TRUE(ad.save(path(QStringLiteral("广告.png"))));
    QFile text(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\r\n");
    text.close();
    QFile big(path(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // A correct PNG signature followed by 50 MB of filler: the name and first bytes promise a
    // picture, but the file must not be shown as one.
    big.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
    big.write(QByteArray(50 * 1024 * 1024, '\x7f'));
    big.close();

    struct Case
    {
        QString file;
        bool shown;
    };
    // One real picture, then a text file, a missing file, the oversized file and a folder. The
    // picture comes first, so each later case also shows that it does not linger.
    const Case cases[] = {{path(QStringLiteral("广告.png")), true},
                          {path(QStringLiteral("notes.txt")), false},
                          {path(QStringLiteral("missing.jpg")), false},
                          {path(QStringLiteral("big.png")), false},
                          {dir.path(), false}};
    configure({"111", "222", "333"}, {"2", "2", "2"});
    QPointer<DiceDrawScreen> screen = open();
    for (const Case &c : cases) {
        // The screen stays open for all cases, so the path must be read again with each throw and
        // not once on opening.
        panel->picturePathBox()->setText(c.file);
        Random::script({4, 5, 6});
        clickThrow(screen);
        settle(screen);
        ASSERT_EQ(screen->phase(), Phase::Result) << c.file.toStdString();
        EXPECT_EQ(screen->popup()->hasPicture(), c.shown) << c.file.toStdString();
        if (c.shown)
            EXPECT_EQ(screen->popup()->picture().pixelColor(10, 10), QColor(10, 120, 200));
        // The result is evaluated and shown all the same.
        EXPECT_EQ(message(screen), QStringLiteral("很遗憾这次没中奖,下次努力!"));
        // Without this reset the next click would meet a shown result and only count a play.
        space(screen);
    }
    screen->close();
}

TEST_F(DiceScreen, PresentedScaledOnAProjector)
{
    state->setDrawScreenSize(QSize(1920, 1080));
    configure({"666", "666", "666"}, {"2", "2", "2"});
    QPointer<DiceDrawScreen> screen = open({6, 6, 6});
    EXPECT_EQ(screen->size(), QSize(1920, 1080));
    // The height sets the scale: 1080 / 768 is 1.40625. The 1024 design columns then cover 1440
    // pixels of 1920, and 80 becomes 112.5, hence the tolerance of one pixel for rounding.
    const double scale = 1080.0 / 768.0;
    auto *button = screen->findChild<QWidget *>(QStringLiteral("图形按钮1"));
    EXPECT_EQ(button->geometry(), screen->stage()->toWidget(QRect(271, 581, 80, 80)));
    EXPECT_NEAR(button->width(), 80 * scale, 1);
    // The strip's frame spans the whole width.
    EXPECT_EQ(screen->prizeStrip()->width(), 1920);
    clickThrow(screen);
    settle(screen);
    EXPECT_EQ(screen->popup()->geometry(), screen->stage()->toWidget(QRect(28, 110, 600, 450)));
    auto *face = screen->findChild<QWidget *>(QStringLiteral("图片框3"));
    EXPECT_NEAR(face->x(), 271 * scale, 1);
    EXPECT_NEAR(face->width(), 80 * scale, 1);
    EXPECT_EQ(screen->keypad()->edit()->geometry(), screen->stage()->toWidget(QRect(654, 254, 290, 36)));
    screen->close();
}

TEST_F(DiceScreen, StartingTheActivityInDiceModeOpensTheDiceScreen)
{
    // The console works on a state and panel of its own; the fixture's are not involved in this
    // test.
    AppState consoleState(dir.path(), QSize(1024, 768));
    ConsoleWindow console(consoleState);
    console.show();
    auto *dicePanel = console.findChild<DicePanel *>();
    ASSERT_NE(dicePanel, nullptr);
    // Panel index 3 belongs to draw mode 4. The test never sets the mode itself, so opening and
    // saving the panel must be enough for the launcher to choose the dice screen.
    console.openModePanel(3);
    ASSERT_TRUE(dicePanel->save());
    console.launcher()->startActivity();
    QPointer<QWidget> screen = console.launcher()->screen(4);
    ASSERT_FALSE(screen.isNull());
    EXPECT_NE(qobject_cast<DiceDrawScreen *>(screen.data()), nullptr);
    EXPECT_TRUE(screen->isVisible());
    screen->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(consoleState.drawMode(), 0);
}

} // namespace

// Esc while the dice roll, and the question left standing until long after they have rolled out: nothing is
// decided behind it. No: the throw ends then as any other, its prize given, counted and its winner saved. Yes: the
// activity ends with nothing counted and nothing lowered.
TEST_F(DiceScreen, AStandingEscQuestionHoldsTheThrowUntilItIsAnswered)
{
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
        SetUp();
        configure({"666", "555", "444"}, {"2", "2", "2"});
        QPointer<DiceDrawScreen> screen = open({6, 6, 6});
        // The data folder outlives the round, so the win of the No round is still counted in the
        // Yes round. The checks compare with this value and not with 0.
        const int winsBefore = count(DailyCounter::Wins);
        clickThrow(screen);
        ASSERT_EQ(screen->phase(), Phase::Rolling);
        screen->stage()->model().step(30);
        // Must come before the Esc, so that the question stays open and control returns to the
        // test.
        dialogs.leaveStanding();
        QTest::keyClick(screen, Qt::Key_Escape);
        ASSERT_EQ(dialogs.standingCount(), 1);
        // 20 seconds of stage time, far more than a roll takes, so a throw that ignored the
        // question would have ended by now.
        for (int i = 0; i < 2000; ++i) {
            screen->stage()->model().step(10);
            QCoreApplication::processEvents();
        }
        // Stage steps do not move real timers, so these get a moment of their own to show that
        // they decide nothing either.
        QTest::qWait(50);
        EXPECT_EQ(screen->phase(), Phase::Rolling);
        EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("2"));
        EXPECT_EQ(count(DailyCounter::Wins), winsBefore);
        ASSERT_TRUE(dialogs.answerStanding(answer));
        if (answer == MessageAnswer::Yes) {
            ASSERT_TRUE(turnUntil([&] { return screen.isNull(); }));
            EXPECT_EQ(state->drawMode(), 0);
            EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("2"));
            EXPECT_EQ(count(DailyCounter::Wins), winsBefore);
            EXPECT_EQ(winners->count(), 0);
            continue;
        }
        // After No the held roll goes on from here to its result, and the win is booked only now.
        settle(screen);
        ASSERT_EQ(screen->phase(), Phase::Result);
        EXPECT_EQ(screen->wonClass(), 1);
        EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("1"));
        EXPECT_EQ(count(DailyCounter::Wins), winsBefore + 1);
        for (QChar digit : QStringLiteral("13800138000"))
            screen->keypad()->pressDigit(digit.digitValue());
        // Saves the typed number as a winner's row, which shows that the delayed throw still ends
        // with a complete win.
        screen->keypad()->pressEnter();
        EXPECT_EQ(winners->count(), 1);
        screen->close();
        // The next round's SetUp() frees the panel and the winners list, so the screen that points
        // to them has to be gone first.
        turnUntil([&] { return screen.isNull(); });
    }
}
