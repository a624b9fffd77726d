/*
 * Drives the egg-smashing draw through real mouse and key events and checks what the screen, its
 * panel, the daily log, the sounds and the winners list show afterwards. A typical test scripts
 * the random values, fills and saves the panel through `open`, finds a hammer position with
 * `hammerOver`, clicks with `strike` and resets with `space`. The order matters: the screen draws
 * its winning egg or target press when it opens, and under the random rule again at a reset, so
 * the script has to be in place before either. A smash passes through the phases Ready, Smashing
 * and Done, and several tests push input into the middle one. Prizes are counted down in the
 * panel's own quantity boxes, so the panel serves as both the setup and the stock.
 */
#include "TestEnv.h"

#include "draws/game/PacingChoice.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QTimeEdit>

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleNavigation.h"
#include "app/ConsoleWindow.h"
#include "app/ModeTile.h"
#include "components/AnimationStage.h"
#include "draws/egg/EggDrawScreen.h"
#include "draws/egg/EggGeometry.h"
#include "draws/egg/EggPanel.h"
#include "draws/game/Keypad.h"
#include "draws/game/WinPanel.h"
#include "platform/Random.h"
#include "platform/TimeScale.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <algorithm>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Fixture shared by the tests: one state, one panel and one winners list per test, with the stage
// helpers on top. The screens are created with plain `new` and not held here. Tests watch them
// through a QPointer, which turns null once the screen is destroyed, whether by closing or by an
// explicit delete.
class EggTest : public TestEnv
{
protected:
    void SetUp() override
    {
        // The size given here is what makes design pixels equal widget pixels, so sprite
        // coordinates can be used directly as mouse positions in the tests.
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<EggPanel>(*state);
        winners = std::make_unique<WinnersList>();
        // `save` refuses a panel with an empty prize name, even for a class whose quantity is 0,
        // so all three names are filled before a test touches the quantities.
        for (int c = 1; c <= 3; ++c)
            panel->nameBox(c)->setText(QStringLiteral("奖品%1").arg(c));
    }

    // Saves the panel with these quantities and opens the screen; Random values scripted first.
    EggDrawScreen *open(const QStringList &quantities, int winRule = 1, const QString &ratio = QStringLiteral("4"))
    {
        // `value` gives an empty string for an index past the end, so a shorter list leaves the
        // remaining boxes empty, which the panel counts as zero.
        for (int c = 1; c <= 3; ++c)
            panel->quantityBox(c)->setText(quantities.value(c - 1));
        panel->findChild<QLineEdit *>(QStringLiteral("砸蛋比例编辑框"))->setText(ratio);
        // Rule 1 is the random one, where a certain egg wins; rule 2 is the ratio one, where one
        // press in every N wins. Setting the button does not depend on the panel being visible.
        panel->findChild<QRadioButton *>(winRule == 1 ? QStringLiteral("单选框3") : QStringLiteral("单选框4"))
            ->setChecked(true);
        // The screen is opened only after the save, so `open` suits only settings the panel
        // accepts; refusals are tested on the panel alone.
        EXPECT_TRUE(panel->save());
        auto *screen = new EggDrawScreen(*state, panel.get(), winners.get());
        // With automatic stepping off, stage time moves only when a test calls `step`, so a held
        // key cannot repeat at a moment the test did not choose.
        screen->stage()->setAutoStep(false);
        screen->show();
        return screen;
    }

    // A mouse position (design pixels, shown 1:1 at 1024×768) where the raised hammer covers exactly the eggs
    // given, searched on the screen's own stage.
    QPoint hammerOver(EggDrawScreen *screen, const QList<int> &eggs)
    {
        AnimationStage *stage = screen->stage();
        const int hammer = screen->hammerSprite();
        // The search moves the real sprite, so its position is kept and put back; otherwise the
        // search itself would change what the test sees next.
        const QPoint before = stage->model().spritePosition(hammer);
        QPoint found(-1, -1);
        for (int y = 0; y < 700 && found.x() < 0; y += 6) {
            for (int x = 0; x < 1000 && found.x() < 0; x += 6) {
                stage->moveSprite(hammer, x, y);
                QList<int> covered;
                for (int egg = 1; egg <= 6; ++egg)
                    if (stage->spritesOverlap(hammer, screen->eggSprite(egg)))
                        covered.append(egg);
                if (covered == eggs)
                    found = QPoint(x, y);
            }
        }
        stage->moveSprite(hammer, before.x(), before.y());
        return found;
    }

    // A click on the stage: press and release at `at`, the queued release handled and a prize's award given.
    void strike(EggDrawScreen *target, QPoint at)
    {
        // Handling the release can close and destroy the screen, so the wait looks through a
        // QPointer and takes a null one as finished.
        const QPointer<EggDrawScreen> screen(target);
        QTest::mouseMove(screen->stage(), at);
        QTest::mousePress(screen->stage(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(screen->stage(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QTest::qWaitFor([&] { return !screen || screen->phase() != EggDrawScreen::Phase::Smashing; });
    }

    // A full tap. The release is part of it: without it the key would count as held for whatever
    // the test does next.
    void space(EggDrawScreen *screen)
    {
        QTest::keyPress(screen, Qt::Key_Space);
        QTest::keyRelease(screen, Qt::Key_Space);
        QCoreApplication::processEvents();
    }

    // A point where the hammer touches no egg. It still counts as a press under the ratio rule.
    QPoint miss() const { return QPoint(40, 560); }

    // Reads the log kept in the test's folder, so counts add up over all screens opened in one
    // test; tests that open several compare with a value taken beforehand.
    int dailyCount(DailyCounter counter) const
    {
        return DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::eggLogName(), counter);
    }

    // Members are destroyed in reverse order, so the panel goes before the state it was built
    // from.
    std::unique_ptr<AppState> state;
    std::unique_ptr<EggPanel> panel;
    std::unique_ptr<WinnersList> winners;
};

TEST_F(EggTest, OpeningLaysSixEggsAndTheHammerFollowsTheMouseWithThePointerHidden)
{
    QPointer<EggDrawScreen> screen = open({"2", "2", "2"});
    auto &model = screen->stage()->model();
    for (int egg = 1; egg <= 6; ++egg) {
        // Eggs are numbered from 1, the table from 0.
        const EggGeometry::Point at = EggGeometry::kEggAt[egg - 1];
        EXPECT_EQ(model.spriteBox(screen->eggSprite(egg)), QRect(at.x, at.y, 129, 150)) << egg;
    }
    EXPECT_EQ(model.spriteBox(screen->hammerSprite()), QRect(152, 184, 108, 210));
    EXPECT_TRUE(screen->isPointerHidden());
    EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Ready);

    QTest::mouseMove(screen->stage(), QPoint(500, 400));
    EXPECT_EQ(model.spritePosition(screen->hammerSprite()), QPoint(500, 400));
    QTest::mousePress(screen->stage(), Qt::LeftButton, {}, QPoint(510, 410));
    // The press swaps the raised hammer for another sprite, so its id is read between press and
    // release. After the release this id must be gone, and `hammerSprite()` must name a raised
    // hammer at the place of the release.
    const int striking = screen->hammerSprite();
    EXPECT_EQ(model.spritePosition(striking), QPoint(510, 410)) << "a new, striking hammer at the press";
    QTest::mouseRelease(screen->stage(), Qt::LeftButton, {}, miss());
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.hasSprite(striking));
    EXPECT_EQ(model.spritePosition(screen->hammerSprite()), miss());
    screen->close();
}

TEST_F(EggTest, AReleaseThatMissesEveryEggStaysReadyAndEnablesTheSpaceBar)
{
    QPointer<EggDrawScreen> screen = open({"2", "2", "2"});
    // A space tap before any click has to leave the list of watched keys empty; the first handled
    // release is what fills it, even when it hits nothing.
    space(screen);
    EXPECT_TRUE(screen->stage()->model().watchedKeys().isEmpty()) << "the space bar does nothing before a release";
    strike(screen, miss());
    // 0 stands for no broken egg.
    EXPECT_EQ(screen->brokenEgg(), 0);
    EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Ready);
    // 32 is the value of Qt::Key_Space.
    EXPECT_EQ(screen->stage()->model().watchedKeys(), QList<int>{32});
    EXPECT_TRUE(sounds.log.filter(QStringLiteral("Broken")).isEmpty());
    EXPECT_EQ(dailyCount(DailyCounter::Plays), 0);
    screen->close();
}

TEST_F(EggTest, TwoEggsUnderTheHammerTheLowerNumberBreaks)
{
    // No random value is scripted, so egg 1 may win or lose; the checks below hold for either
    // result.
    QPointer<EggDrawScreen> screen = open({"2", "2", "2"});
    const QPoint both = hammerOver(screen, {1, 4});
    ASSERT_GE(both.x(), 0) << "the hammer reaches across eggs 1 and 4";
    strike(screen, both);
    EXPECT_EQ(screen->brokenEgg(), 1);
    EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Done);
    const EggGeometry::Point at = EggGeometry::kEggAt[0];
    // The broken picture is placed 62 pixels left of and 2 above the whole egg, and `eggSprite` is
    // asked again because the smash may have changed the sprite.
    EXPECT_EQ(screen->stage()->model().spritePosition(screen->eggSprite(1)), QPoint(at.x - 62, at.y - 2));
    // The result's name tag ("谢谢参与" or the prize) stands clear of the broken egg's medallion.
    ASSERT_NE(screen->resultSprite(), 0);
    const QRect result = screen->stage()->model().spriteBox(screen->resultSprite());
    // The tag is the lowest strip of the result picture. `bottom()` is the last row inside a
    // QRect, top + height - 1, so 1 is added before taking off the tag height; without it the
    // strip would sit one row too high.
    const QRect tag(result.left(), result.bottom() + 1 - EggGeometry::kPrizeTagHeight, result.width(),
                    EggGeometry::kPrizeTagHeight);
    const QPoint badge(at.x + EggGeometry::kBadgeCentre.x, at.y + EggGeometry::kBadgeCentre.y);
    // Clamping the badge centre to the tag gives the tag's point nearest to it; a centre inside
    // the tag gives itself and so a distance of 0. The squared distance is compared with the
    // squared radius, which needs no root, and a tag that just touches the circle fails.
    const int nearestX = std::clamp(badge.x(), tag.left(), tag.right());
    const int nearestY = std::clamp(badge.y(), tag.top(), tag.bottom());
    const int dx = badge.x() - nearestX, dy = badge.y() - nearestY;
    EXPECT_GT(dx * dx + dy * dy, EggGeometry::kBadgeRadius * EggGeometry::kBadgeRadius) << tag.bottom();
    EXPECT_GE(result.top(), 0);
    EXPECT_EQ(sounds.log.filter(QStringLiteral("Broken.mp3")).size(), 1);
    EXPECT_EQ(screen->hammerSprite(), 0) << "the hammer is gone after a smash";
    screen->close();
}

TEST_F(EggTest, RandomRuleWithOnlyTheSecondClassLeftGivesItEveryTimeThenEnds)
{
    Random::script({1}); // the winning egg at opening
    // Only class 2 has stock, so a hit on the winning egg can give no other class.
    QPointer<EggDrawScreen> screen = open({"0", "3", "0"});
    // One position serves for all three rounds, since each reset lays the eggs in the same places.
    const QPoint eggOne = hammerOver(screen, {1});
    ASSERT_GE(eggOne.x(), 0);
    for (int round = 1; round <= 3; ++round) {
        strike(screen, eggOne);
        ASSERT_EQ(screen->prizeClass(), 2) << round;
        // The stock falls at the award, not at the reset: 2, 1 and 0 after rounds 1, 2 and 3.
        EXPECT_EQ(panel->quantityBox(2)->text(), QString::number(3 - round));
        EXPECT_TRUE(screen->winPanel()->isShown());
        EXPECT_EQ(screen->winPanel()->corner(), QPoint(180, 167));
        EXPECT_FALSE(screen->isPointerHidden()) << "the winner types on the keypad";
        EXPECT_TRUE(screen->keypad()->isShown());
        EXPECT_TRUE(screen->keypad()->edit()->text().isEmpty());
        EXPECT_EQ(dailyCount(DailyCounter::Plays), round);
        EXPECT_EQ(dailyCount(DailyCounter::Wins), round);
        EXPECT_EQ(sounds.log.filter(QStringLiteral("Winning.mp3")).size(), round);
        // The third round is left on display with the stock at 0. The end is not announced at that
        // award but at the next space tap, so the message list is still empty after the loop.
        if (round < 3) {
            Random::script({1}); // the next winning egg
            space(screen);
            EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Ready);
            EXPECT_TRUE(screen->isPointerHidden());
            EXPECT_FALSE(screen->keypad()->isShown());
            EXPECT_EQ(screen->brokenEgg(), 0);
        }
    }
    EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("0"));
    EXPECT_EQ(panel->quantityBox(3)->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    space(screen);
    ASSERT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与")});
    // Ordinary event processing leaves deferred deletions pending. Delivering them here is what
    // lets the QPointer check tell a destroyed screen from one that is merely closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(state->drawMode(), 0);
}

TEST_F(EggTest, RatioRuleWinsOnTheSecondSixthAndTenthPressAndMissesUseUpTheirPlace)
{
    Random::script({2}); // the target press
    // With N = 4 and target 2, the winning presses are 2, 6 and 10. If the misses at 1 and 5 took
    // no place, the second and sixth hits would win instead, which are presses 3 and 8.
    QPointer<EggDrawScreen> screen = open({"5", "5", "5"}, 2, QStringLiteral("4"));
    QList<int> wins;
    for (int press = 1; press <= 10; ++press) {
        // After a miss the screen is still Ready, so no reset is needed and the loop goes straight
        // on.
        if (press == 1 || press == 5) {
            strike(screen, miss());
            continue;
        }
        // Spreads the hits over the eggs: press 2 takes egg 3, press 6 egg 1, press 10 egg 5. The
        // ratio rule looks at the press number alone, so the choice of egg must not matter.
        const int egg = press % 6 + 1;
        const QPoint at = hammerOver(screen, {egg});
        ASSERT_GE(at.x(), 0) << egg;
        strike(screen, at);
        ASSERT_EQ(screen->brokenEgg(), egg) << press;
        if (screen->prizeClass() != 0)
            wins.append(press);
        space(screen);
    }
    EXPECT_EQ(wins, (QList<int>{2, 6, 10}));
    EXPECT_EQ(dailyCount(DailyCounter::Plays), 0) << "the ratio rule counts no plays";
    EXPECT_EQ(dailyCount(DailyCounter::Wins), 3);
    screen->close();
}

TEST_F(EggTest, PressesWhileDoneCountAndABadRatioCountsAsOne)
{
    // Zero, a negative number and text all have to act as N = 1, which leaves 1 as the only
    // possible target.
    for (const char *ratio : {"0", "-3", "abc"}) {
        Random::script({1});
        QPointer<EggDrawScreen> screen = open({"9", "9", "9"}, 2, QString::fromUtf8(ratio));
        const QPoint egg = hammerOver(screen, {3});
        strike(screen, egg);
        EXPECT_NE(screen->prizeClass(), 0) << ratio << ": N = 1, every press wins";
        space(screen);
        strike(screen, egg);
        EXPECT_NE(screen->prizeClass(), 0) << ratio;
        screen->close();
    }
    // N = 3, target 3: a press on the shown result takes a place in the cycle.
    Random::script({3});
    // Had the press on the shown result not counted, the last strike would be number 2 in the
    // cycle and lose.
    QPointer<EggDrawScreen> screen = open({"9", "9", "9"}, 2, QStringLiteral("3"));
    strike(screen, hammerOver(screen, {2})); // press 1
    EXPECT_EQ(screen->prizeClass(), 0);
    // Returns at once, because the phase is already Done and never enters Smashing.
    strike(screen, miss()); // press 2, while done
    space(screen);
    strike(screen, hammerOver(screen, {2})); // press 3
    EXPECT_NE(screen->prizeClass(), 0);
    screen->close();
}

TEST_F(EggTest, ASecondClickDuringTheWaitSmashesNothing)
{
    // A factor above 0 leaves a real, though very short, wait for the second click to land in. It
    // is put back to 0 at the end.
    TimeScale::setFactor(0.001);
    Random::script({2});
    QPointer<EggDrawScreen> screen = open({"5", "5", "5"});
    const QPoint two = hammerOver(screen, {2});
    const QPoint five = hammerOver(screen, {5});
    QTest::mouseMove(screen->stage(), two);
    QTest::mousePress(screen->stage(), Qt::LeftButton, {}, two);
    QTest::mouseRelease(screen->stage(), Qt::LeftButton, {}, two);
    // The release is handled first and waits 700 ms; the second click comes during that wait.
    bool clickedDuringTheWait = false;
    // The screen is the timer's context object, so the call is dropped if the screen is destroyed
    // first.
    QTimer::singleShot(0, screen, [&] {
        // A broken egg together with a hammer still on the stage is the mark of the wait, since
        // the hammer disappears when the smash ends. The flag proves that the second click really
        // came inside it.
        clickedDuringTheWait = screen->hammerSprite() != 0 && screen->brokenEgg() == 2;
        strike(screen, five);
    });
    // Polls for at most 50 × 5 = 250 ms, and stops once the hammer is gone and the second click
    // has been made.
    for (int i = 0; i < 50 && (screen->hammerSprite() != 0 || !clickedDuringTheWait); ++i)
        QTest::qWait(5);
    EXPECT_TRUE(clickedDuringTheWait);
    EXPECT_EQ(screen->brokenEgg(), 2);
    // A broken egg has a picture of another size, so the unchanged 129 × 150 shows that egg 5 was
    // not hit.
    EXPECT_EQ(screen->stage()->model().spriteBox(screen->eggSprite(5)).size(), QSize(129, 150)) << "egg 5 whole";
    int left = 0;
    for (int c = 1; c <= 3; ++c)
        left += panel->quantityBox(c)->text().toInt();
    // The stock began at 5 + 5 + 5 = 15, so 14 means exactly one award; a second smash that won
    // would leave 13.
    EXPECT_EQ(left, 14) << "one prize, not two";
    EXPECT_EQ(sounds.log.filter(QStringLiteral("Broken.mp3")).size(), 1);
    screen->close();
    TimeScale::setFactor(0);
}

TEST_F(EggTest, InputDuringTheAwardWaitIsTakenOnlyWhereThePhaseAllows)
{
    enum class Input { Space, EscNo, EscYes, Close };
    struct Case
    {
        const char *name;
        Input input;
        bool closes;
    };
    for (const Case &c : {Case{"space", Input::Space, false}, Case{"Esc, No", Input::EscNo, false},
                          Case{"Esc, Yes", Input::EscYes, true}, Case{"close", Input::Close, true}}) {
        Random::script({2}); // the winning egg
        // The screen keeps working with the list it was given at opening, so the list is replaced
        // only between cases, when the previous screen no longer exists.
        winners = std::make_unique<WinnersList>();
        sounds.log.clear();
        dialogs.clear();
        QPointer<EggDrawScreen> screen = open({"5", "5", "5"});
        // A known value other than 0, so that the 0 expected after closing shows the close has
        // cleared it.
        state->setDrawMode(5);
        // The log cannot be emptied between cases as the sounds and dialogs are, so each case
        // measures its own increase.
        const int playsBefore = dailyCount(DailyCounter::Plays), winsBefore = dailyCount(DailyCounter::Wins);
        const QPoint two = hammerOver(screen, {2});
        // The input arrives right after the release was handled: inside the wait before the award.
        bool inside = false;
        // Queued and connected after the screen's own handling, this runs once the release has
        // been dealt with and the phase is Smashing. A direct connection would run during the
        // signal itself, before the wait exists.
        QObject::connect(
            screen->stage(), &AnimationStage::leftButtonReleased, screen,
            [&] {
                // The input is sent once per case. Releases that start no smash are passed over as
                // well.
                if (inside || screen->phase() != EggDrawScreen::Phase::Smashing)
                    return;
                inside = true;
                switch (c.input) {
                case Input::Space: space(screen); break;
                case Input::EscNo:
                case Input::EscYes:
                    // The answer has to be queued before the key, because the question is asked
                    // while the key is being handled.
                    dialogs.queueAnswer(c.input == Input::EscYes ? MessageAnswer::Yes : MessageAnswer::No);
                    QTest::keyClick(screen, Qt::Key_Escape);
                    break;
                case Input::Close: screen->close(); break;
                }
            },
            Qt::QueuedConnection);
        strike(screen, two);
        // Without this, an input that missed the wait would let the remaining checks pass without
        // testing anything.
        ASSERT_TRUE(inside) << c.name;
        EXPECT_EQ(dailyCount(DailyCounter::Plays), playsBefore + 1) << c.name << ": the smash is a play";
        int left = 0;
        for (int k = 1; k <= 3; ++k)
            left += panel->quantityBox(k)->text().toInt();
        // Closing drops the award whole: the play has been counted, but no win, no sound and no
        // change to the stock of 15.
        if (c.closes) {
            EXPECT_TRUE(screen.isNull()) << c.name;
            EXPECT_EQ(state->drawMode(), 0) << c.name;
            EXPECT_EQ(dailyCount(DailyCounter::Wins), winsBefore) << c.name << ": nothing given, nothing counted";
            EXPECT_EQ(left, 15) << c.name;
            EXPECT_TRUE(sounds.log.filter(QStringLiteral("Winning.mp3")).isEmpty()) << c.name;
            continue;
        }
        // The award came after the input, whole: counted, given, on the panel, with the keypad open.
        EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Done) << c.name;
        // A reset by the space tap would have set this back to 0, so 2 shows that the tap was
        // ignored.
        EXPECT_EQ(screen->brokenEgg(), 2) << c.name;
        EXPECT_EQ(dailyCount(DailyCounter::Wins), winsBefore + 1) << c.name;
        EXPECT_EQ(left, 14) << c.name;
        EXPECT_TRUE(screen->winPanel()->isShown()) << c.name;
        EXPECT_TRUE(screen->keypad()->isShown()) << c.name;
        auto *name = screen->findChild<QLabel *>(QStringLiteral("奖品标签"));
        ASSERT_TRUE(name) << c.name;
        EXPECT_TRUE(name->isVisible()) << c.name;
        EXPECT_EQ(name->text(), panel->nameBox(screen->prizeClass())->text()) << c.name;
        // Classes count from 1 and the list from 0, so class 2 reads the second name.
        EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("奖项标签"))->text(),
                  QStringList({"一等奖", "二等奖", "三等奖"}).at(screen->prizeClass() - 1))
            << c.name;
        // Destroys the screen at once rather than closing it, so that the next case starts with
        // none open.
        delete screen.data();
    }
}

TEST_F(EggTest, ClosedDuringTheWaitLeavesNoSpriteNoFileAndNoScreen)
{
    TimeScale::setFactor(0.001);
    state->setDrawMode(5);
    Random::script({4});
    QPointer<EggDrawScreen> screen = open({"5", "5", "5"});
    state->setDrawMode(5);
    // The folder has to be read while the screen lives, since the sound path is asked from the
    // screen. It exists during the run and must be gone together with the screen.
    const QString folder = QFileInfo(screen->soundFile(QStringLiteral("Broken.mp3"))).absolutePath();
    ASSERT_TRUE(QFileInfo::exists(folder));
    const QPoint four = hammerOver(screen, {4});
    QTimer::singleShot(0, screen, [&] { screen->close(); });
    strike(screen, four);
    // The screen may already be destroyed or only hidden with its deletion pending; both are
    // accepted here, and the delivery of deferred deletions below settles it.
    EXPECT_TRUE(screen.isNull() || screen->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_TRUE(sounds.log.filter(QStringLiteral("Winning.mp3")).isEmpty());
    TimeScale::setFactor(0);
}

TEST_F(EggTest, AWinWithNothingLeftGivesNothingAndNegativeQuantitiesCountAsUsedUp)
{
    Random::script({6});
    // One prize is needed to get past the panel's check. The box is then changed to -1, which
    // works because the screen reads the stock from the panel when it gives the award.
    QPointer<EggDrawScreen> screen = open({"1", "0", "0"});
    panel->quantityBox(1)->setText(QStringLiteral("-1")); // edited on the panel during the run
    strike(screen, hammerOver(screen, {6}));
    EXPECT_EQ(screen->prizeClass(), 0);
    EXPECT_FALSE(screen->winPanel()->isShown());
    EXPECT_EQ(dailyCount(DailyCounter::Wins), 0);
    EXPECT_TRUE(sounds.log.filter(QStringLiteral("Winning.mp3")).isEmpty());
    // The box is left as typed: an award that finds nothing neither lowers a quantity nor tidies
    // it up to 0.
    EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("-1"));
    space(screen);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与")})
        << "a quantity below 0 can never be given: the activity ends";
}

TEST_F(EggTest, TheWinnerTypesOnTheKeypadAndTheRowCarriesTheWholeClassName)
{
    const QString longName = QString(200, QChar(0x5956)); // 200 × 奖
    panel->nameBox(3)->setText(longName);
    Random::script({5});
    // Two prizes, so one is left after the win and the space bar resets the screen instead of
    // ending the activity.
    QPointer<EggDrawScreen> screen = open({"0", "0", "2"});
    strike(screen, hammerOver(screen, {5}));
    ASSERT_EQ(screen->prizeClass(), 3);
    auto *seven = screen->findChild<QWidget *>(QStringLiteral("数字标签7"));
    ASSERT_TRUE(seven && seven->isVisible());
    for (int i = 0; i < 11; ++i)
        QTest::mouseClick(seven, Qt::LeftButton);
    QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("数字回车")), Qt::LeftButton);
    ASSERT_EQ(winners->rowCount(), 1);
    EXPECT_EQ(winners->row(0).number, QStringLiteral("77777777777"));
    // The row's class is the name of the draw, while the prize name comes from the panel and must
    // arrive uncut at 200 characters.
    EXPECT_EQ(winners->row(0).prizeClass, QStringLiteral("砸蛋奖"));
    EXPECT_EQ(winners->row(0).prizeName, longName);
    EXPECT_FALSE(screen->winPanel()->isShown()) << "closing the keypad removes the panel";
    // The space bar held down resets once: the keys are no longer watched after the reset.
    QTest::keyPress(screen, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->phase(), EggDrawScreen::Phase::Ready);
    EXPECT_TRUE(screen->stage()->model().watchedKeys().isEmpty());
    // Laying the eggs again would give them new sprites, so an unchanged id shows that no second
    // reset took place. If the key were still watched, 40 × 50 = 2000 ms at 400 ms a repeat would
    // leave room for five.
    const int eggAfterTheReset = screen->eggSprite(1);
    for (int i = 0; i < 40; ++i) {
        screen->stage()->model().step(50); // two seconds held: the stage would repeat every 400 ms
        QCoreApplication::processEvents();
    }
    QTest::keyRelease(screen, Qt::Key_Space);
    EXPECT_EQ(screen->eggSprite(1), eggAfterTheReset) << "the eggs were laid once";
    EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Ready);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    screen->close();
}

// ---- the panel --------------------------------------------------------------------------------------

TEST_F(EggTest, PanelRefusesMissingNamesAndNoQuantityAndRewritesQuantities)
{
    struct Case
    {
        QStringList quantities;
        const char *message; // nullptr: saved
    };
    const QString none = QStringLiteral("奖品数量不能都为零");
    // The first entry names its type so that the list's type can be deduced; the bare braces then
    // follow it. The order matters too, as the boxes are read after the loop and must show the
    // result of the last case.
    for (const Case &c : {Case{{"0", "0", "1"}, nullptr},
                          {{"0", "", "abc"}, "奖品数量不能都为零"},
                          {{"-1", "-2", "0"}, "奖品数量不能都为零"},
                          {{"007", "2.5", "-1"}, nullptr}}) {
        dialogs.clear();
        // A successful save sets the mode to 5. It is cleared each time so that an earlier success
        // cannot be taken for the result of a refusal.
        state->setDrawMode(0);
        for (int i = 0; i < 3; ++i)
            panel->quantityBox(i + 1)->setText(c.quantities[i]);
        const bool saved = panel->save();
        EXPECT_EQ(saved, c.message == nullptr) << c.quantities.join(',').toStdString();
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("设置错误"));
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_EQ(state->drawMode(), 0);
            EXPECT_EQ(panel->quantityBox(1)->text(), c.quantities[0]) << "nothing changes";
        } else {
            EXPECT_EQ(state->drawMode(), 5);
        }
    }
    // An accepted save rewrites the boxes: 007 becomes 7 and -1 becomes 0, while 2.5 stays as
    // typed.
    EXPECT_EQ(panel->quantityBox(1)->text(), QStringLiteral("7"));
    EXPECT_EQ(panel->quantityBox(2)->text(), QStringLiteral("2.5"));
    EXPECT_EQ(panel->quantityBox(3)->text(), QStringLiteral("0"));

    dialogs.clear();
    // Class 2 gets quantity 0 and no name, while class 1 still holds 7, so the refusal can only
    // come from the name: a class without prizes needs one too.
    panel->nameBox(2)->clear();
    panel->quantityBox(2)->setText(QStringLiteral("0"));
    EXPECT_FALSE(panel->save());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("奖品名称忘记写啦?")});
}

TEST_F(EggTest, PanelRuleButtonsShowTheRatioAndSaveTheRule)
{
    // A child of a hidden widget reports itself as not visible, so the panel has to be shown
    // before the ratio box's visibility means anything. The same goes for the second `show`, since
    // a successful save hides the panel.
    panel->show();
    auto *ratioBox = panel->findChild<QLineEdit *>(QStringLiteral("砸蛋比例编辑框"));
    auto *ratioLabel = panel->findChild<QLabel *>(QStringLiteral("砸蛋比例透明标签"));
    ASSERT_TRUE(ratioBox && ratioLabel);
    EXPECT_EQ(ratioBox->text(), QStringLiteral("4"));
    EXPECT_EQ(ratioLabel->text(), QStringLiteral("1:"));
    EXPECT_FALSE(ratioBox->isVisible());
    // These are the starting quantities of a fresh panel, which is why this test does not go
    // through `open`.
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(panel->quantityBox(c)->text(), QStringLiteral("2"));
    EXPECT_EQ(panel->nameBox(1)->objectName(), QStringLiteral("编辑框59"));
    EXPECT_EQ(panel->quantityBox(3)->objectName(), QStringLiteral("编辑框64"));
    QTest::mouseClick(panel->findChild<QRadioButton *>(QStringLiteral("单选框4")), Qt::LeftButton);
    EXPECT_TRUE(ratioBox->isVisible());
    EXPECT_TRUE(ratioLabel->isVisible());
    ASSERT_TRUE(panel->save());
    EXPECT_EQ(state->winRule(), 2);
    EXPECT_FALSE(panel->isVisible());
    panel->show();
    QTest::mouseClick(panel->findChild<QRadioButton *>(QStringLiteral("单选框3")), Qt::LeftButton);
    EXPECT_FALSE(ratioBox->isVisible());
    ASSERT_TRUE(panel->save());
    EXPECT_EQ(state->winRule(), 1);
}

TEST_F(EggTest, TheConsoleOpensTheEggPanelFromItsTileAndTheScreenFromStart)
{
    // The console has a panel of its own, separate from the fixture's, but both work on the same
    // state, so the mode can be read from `state`.
    ConsoleWindow console(*state);
    console.show();
    auto *eggPanel = console.findChild<EggPanel *>();
    ASSERT_TRUE(eggPanel);
    EXPECT_EQ(eggPanel->objectName(), QStringLiteral("砸蛋抽奖外形框"));
    // The numbers differ by one: the panel opens under 4, while the draw mode and the launcher's
    // screen number are 5.
    console.openModePanel(4);
    EXPECT_TRUE(eggPanel->isVisible());
    for (int c = 1; c <= 3; ++c)
        eggPanel->nameBox(c)->setText(QStringLiteral("奖"));
    ASSERT_TRUE(eggPanel->save());
    EXPECT_EQ(state->drawMode(), 5);
    console.launcher()->startActivity();
    QPointer<QWidget> screen = console.launcher()->screen(5);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(qobject_cast<EggDrawScreen *>(screen));
    // Shutting down the console has to take the running screen with it; the deferred deletion is
    // delivered next so that the null check holds.
    ASSERT_TRUE(console.shutdown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(EggTest, APressThatLeavesTheScreenSmashesNothingAndAHeldSpaceResetsOnce)
{
    Random::script({100}); // ratio rule, the hundredth press wins: every press here misses
    QPointer<EggDrawScreen> screen = open({"5", "5", "5"}, 2, QStringLiteral("100"));
    const QPoint egg = hammerOver(screen, {3});

    // The mouse leaves the screen with the button down and is released outside: no egg breaks.
    QTest::mouseMove(screen->stage(), egg);
    QTest::mousePress(screen->stage(), Qt::LeftButton, {}, egg);
    // The leave is sent by hand, since the simulated mouse calls do not produce it. It arrives
    // between press and release, which is the order a user dragging off the screen would cause.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(screen->stage(), &leave);
    QTest::mouseRelease(screen->stage(), Qt::LeftButton, {}, QPoint(-40, -40));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->brokenEgg(), 0);
    EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Ready);
    EXPECT_NE(screen->hammerSprite(), 0) << "the raised hammer is back for the next press";

    strike(screen, egg);
    ASSERT_EQ(screen->brokenEgg(), 3);
    // The space bar held down: its auto-repeated presses and the stage's own steps reset the screen once.
    QTest::keyPress(screen, Qt::Key_Space);
    for (int i = 0; i < 20; ++i) {
        // The last argument marks the event as an auto-repeat, which is all that separates it from
        // a fresh press.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(screen, &repeat);
        screen->stage()->model().step(50);
        QCoreApplication::processEvents();
    }
    QTest::keyRelease(screen, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->brokenEgg(), 0);
    EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Ready);
    // Still one, because neither the press that left the screen nor the held key broke an egg; the
    // next strike makes it two.
    EXPECT_EQ(sounds.log.filter(QStringLiteral("Broken.mp3")).size(), 1);

    strike(screen, egg);
    EXPECT_EQ(screen->brokenEgg(), 3) << "the next participant smashes as usual";
    EXPECT_EQ(sounds.log.filter(QStringLiteral("Broken.mp3")).size(), 2);
    screen->close();
}

} // namespace

// Esc during the wait before the award, and the question left standing far longer than the wait: nothing is
// given behind it. No: the prize is given after the answer, counted, and its winner saved. Yes: the activity ends
// with nothing counted and nothing lowered.
TEST_F(EggTest, AStandingEscQuestionHoldsTheAwardUntilItIsAnswered)
{
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
        Random::script({2}); // the winning egg
        winners = std::make_unique<WinnersList>();
        sounds.log.clear();
        QPointer<EggDrawScreen> screen = open({"5", "5", "5"});
        state->setDrawMode(5);
        const int winsBefore = dailyCount(DailyCounter::Wins);
        const QPoint two = hammerOver(screen, {2});
        bool asked = false;
        // Connected as a queued call so that Esc comes after the release has been handled, while
        // the phase is Smashing.
        QObject::connect(
            screen->stage(), &AnimationStage::leftButtonReleased, screen,
            [&] {
                if (asked || screen->phase() != EggDrawScreen::Phase::Smashing)
                    return;
                asked = true;
                // Has to come before the key, so that the question stays open instead of being
                // answered on the spot.
                dialogs.leaveStanding();
                QTest::keyClick(screen, Qt::Key_Escape);
            },
            Qt::QueuedConnection);
        // The click is sent by hand because `strike` waits for the phase to leave Smashing, which
        // cannot happen while the question stands.
        QTest::mouseMove(screen->stage(), two);
        QTest::mousePress(screen->stage(), Qt::LeftButton, {}, two);
        QTest::mouseRelease(screen->stage(), Qt::LeftButton, {}, two);
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }));
        ASSERT_EQ(dialogs.standingCount(), 1);
        QTest::qWait(80);
        // Sums the boxes afresh at every call, so one helper serves before and after the answer:
        // 15 while nothing is given, 14 after one award.
        auto left = [&] {
            int sum = 0;
            for (int k = 1; k <= 3; ++k)
                sum += panel->quantityBox(k)->text().toInt();
            return sum;
        };
        EXPECT_EQ(screen->phase(), EggDrawScreen::Phase::Smashing);
        EXPECT_EQ(dailyCount(DailyCounter::Wins), winsBefore);
        EXPECT_EQ(left(), 15);
        EXPECT_TRUE(sounds.log.filter(QStringLiteral("Winning.mp3")).isEmpty());
        ASSERT_TRUE(dialogs.answerStanding(answer));
        if (answer == MessageAnswer::Yes) {
            // The screen is destroyed on this path, so only the state, the log, the panel and the
            // list may be read from here on.
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
            EXPECT_EQ(state->drawMode(), 0);
            EXPECT_EQ(dailyCount(DailyCounter::Wins), winsBefore);
            EXPECT_EQ(left(), 15);
            EXPECT_EQ(winners->count(), 0);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->phase() == EggDrawScreen::Phase::Done; }));
        EXPECT_EQ(dailyCount(DailyCounter::Wins), winsBefore + 1);
        EXPECT_EQ(left(), 14);
        ASSERT_TRUE(screen->keypad()->isShown());
        for (QChar digit : QStringLiteral("13800138000"))
            screen->keypad()->pressDigit(digit.digitValue());
        screen->keypad()->pressEnter();
        EXPECT_EQ(winners->count(), 1);
        delete screen.data();
    }
}

namespace {

// "均匀发放至" through a two-hour window, the clock moved five minutes a play: at no moment has a class gone
// beyond its share of the time so far, and with plays coming all the while every prize is won by the end.
TEST_F(EggTest, PacedPrizesNeverRunAheadOfTheirShareAndAreAllWonByTheEndOfTheWindow)
{
    const QDate day(2024, 5, 6);
    // The clock is set before the panel is saved and the screen opened, because the save compares
    // the chosen time with now and the window runs from 10:00 to 12:00.
    Clock::setNow(QDateTime(day, QTime(10, 0)));
    panel->pacing()->checkBox()->setChecked(true);
    panel->pacing()->timeEdit()->setTime(QTime(12, 0));
    Random::script({1});
    QPointer<EggDrawScreen> screen = open({"4", "2", "1"});
    ASSERT_TRUE(screen->pacing().isOn());
    const QPoint eggOne = hammerOver(screen, {1});
    ASSERT_GE(eggOne.x(), 0);
    const qint64 quantities[] = {4, 2, 1};
    int plays = 0;
    int wonBeforeFirstShare = 0;
    // At most 25 plays, one every five minutes with both ends included, for 4 + 2 + 1 = 7 prizes.
    for (int minute = 0; minute <= 120; minute += 5) {
        const QDateTime now(day, QTime(10, 0).addSecs(minute * 60));
        Clock::setNow(now);
        strike(screen, eggOne); // the winning egg every time: only the pacing holds a prize back
        ++plays;
        if (minute == 0)
            wonBeforeFirstShare = screen->prizeClass();
        for (int c = 1; c <= 3; ++c) {
            const qint64 won = quantities[c - 1] - panel->quantityBox(c)->text().toLongLong();
            EXPECT_EQ(won, screen->pacing().won(c));
            // The class's share of the 7200000 ms window, rounded up by adding the divisor less 1.
            // At minute 0 it is 0 for every class. With quantity 4, minute 5 gives 8399999 /
            // 7200000 = 1, minute 30 is still 1, and minute 35 allows 2.
            const qint64 share = (quantities[c - 1] * minute * 60000 + 7200000 - 1) / 7200000;
            EXPECT_LE(won, share) << "class " << c << " at " << now.toString("HH:mm").toStdString();
        }
        // Leaves before the reset, since a space tap with no stock left would end the activity and
        // take away the screen that is still read below.
        if (panel->quantityBox(1)->text() == "0" && panel->quantityBox(2)->text() == "0" &&
            panel->quantityBox(3)->text() == "0")
            break;
        // The reset draws the next winning egg, so egg 1 is scripted again before each one.
        Random::script({1});
        space(screen);
        ASSERT_TRUE(screen);
    }
    EXPECT_EQ(wonBeforeFirstShare, 0) << "nothing is earned at the very start";
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(panel->quantityBox(c)->text(), "0") << "class " << c << " after " << plays << " plays";
    // A play gives at most one prize, so seven prizes need at least seven plays.
    EXPECT_GE(plays, 7);
    screen->close();
}

TEST_F(EggTest, ThePanelRefusesAPacingTimeEarlierThanNow)
{
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(15, 0)));
    // The plus sign serves as a marker: an accepted save rewrites the boxes in plain form, so the
    // sign still being there shows that the time was checked before anything was changed.
    for (int c = 1; c <= 3; ++c)
        panel->quantityBox(c)->setText("+3");
    panel->pacing()->checkBox()->setChecked(true);
    // One minute before the clock's 15:00, the nearest time of day in whole minutes that has to be
    // refused.
    panel->pacing()->timeEdit()->setTime(QTime(14, 59));
    EXPECT_FALSE(panel->save());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.at(0).title, QStringLiteral("设置错误"));
    EXPECT_EQ(panel->quantityBox(1)->text(), "+3") << "nothing half-done";
    // Without the choice the same time is no matter.
    panel->pacing()->checkBox()->setChecked(false);
    EXPECT_TRUE(panel->save());
}

} // namespace
