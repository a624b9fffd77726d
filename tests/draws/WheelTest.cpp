/*
 * Checks the wheel draw from its pictures up to the running screen: the wheel and needle images
 * against the geometry, the rules on their own, the set-up panel, and whole spins. The screen
 * tests share a fixture that builds state, panel and winners list afresh for each test; the
 * panel's text boxes hold the stock, which a screen lowers as prizes are won. Animation is stepped
 * by hand while the event loop runs the phases, so a test can put the needle on a chosen angle
 * before the stop is evaluated. Results are then read back from the panel's texts, the daily log,
 * the winners list, and the recorded dialogs and sounds. A screen outlives its close() for a
 * while, so tests hold it in a QPointer and wait for that to become null.
 */
#include "TestEnv.h"

#include "draws/game/PacingChoice.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QDialog>
#include <QTimeEdit>

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "app/ConsoleStyle.h"
#include "components/AnimationStage.h"
#include "draws/game/Keypad.h"
#include "draws/game/KeypadKey.h"
#include "draws/game/PrizeQuantity.h"
#include "draws/wheel/WheelDrawScreen.h"
#include "draws/wheel/WheelPanel.h"
#include "draws/wheel/WheelRules.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include "platform/TimeScale.h"
#include <cmath>
#include <memory>

namespace {

// The category whose palette colour is nearest to the pixel.
int nearestCategory(QRgb pixel, int wheelType)
{
    // Returns the palette index with the smallest squared RGB distance, which the caller compares
    // directly with a prize number, 0 being no prize. On a tie the lower index stays, and an empty
    // palette gives -1.
    int best = -1;
    // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so the first
    // colour is taken whatever it is.
    double bestDistance = 1e9;
    const auto colours = WheelGeometry::palette(wheelType);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Palette entries are packed as 0xRRGGBB. The casts to int keep the difference signed when
        // the pixel's channel is the smaller one.
        const double dr = qRed(pixel) - int((colours[i] >> 16) & 0xff);
        const double dg = qGreen(pixel) - int((colours[i] >> 8) & 0xff);
        const double db = qBlue(pixel) - int(colours[i] & 0xff);
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

// Sweeps every whole degree of all four layouts and compares two independent answers: the colour
// painted in the picture under the needle tip and the prize computed by the rules. Changing a
// picture, a palette or a sector limit alone makes them disagree.
TEST(WheelPictures, SectorUnderTheNeedleTipIsThePrizeTheRulesAward)
{
    for (int type = 1; type <= 4; ++type) {
        const QImage wheel(QStringLiteral(":/pictures/wheel/wheel%1.png").arg(type));
        // Reading pixels from a picture that failed to load would mean nothing, so the test ends
        // here and names the layout.
        ASSERT_FALSE(wheel.isNull()) << type;
        const WheelRules rules(type, 1, 1);
        const auto pivot = WheelGeometry::pivot(rules.layout());
        const double r = WheelGeometry::tipSampleRadius(rules.layout());
        for (int angle = 0; angle < 360; ++angle) {
            const double t = angle * WheelGeometry::kPi / 180.0;
            // Angle 0 points straight up and angles grow clockwise, while picture rows grow
            // downwards. At 90 degrees the sine is 1 and the cosine 0, so the sample lies r to the
            // right of the pivot. The floor picks the pixel that contains the point.
            const int x = int(std::floor(pivot.x + r * std::sin(t)));
            const int y = int(std::floor(pivot.y - r * std::cos(t)));
            EXPECT_EQ(nearestCategory(wheel.pixel(x, y), type), rules.touchedPrize(angle))
                << "layout " << type << " angle " << angle;
        }
    }
}

TEST(WheelPictures, NeedleTipReachesTheSampledRing)
{
    // The needle picture's farthest opaque pixel is the tip the sweep samples under.
    for (int type = 1; type <= 4; ++type) {
        const QImage needle(QStringLiteral(":/pictures/wheel/needle%1.png").arg(type));
        const auto &l = WheelGeometry::layout(type);
        // The loops below take their limits from the layout, so the picture must have exactly that
        // size before its pixels are read by them.
        ASSERT_EQ(needle.size(), QSize(l.needleWidth, l.needleHeight));
        // Becomes the first row from the top with a pixel at least half opaque. It stays -1 if
        // there is none, and it also ends the outer loop, because the break leaves only the inner
        // one.
        int top = -1;
        for (int y = 0; y < needle.height() && top < 0; ++y) {
            for (int x = 0; x < needle.width(); ++x) {
                if (qAlpha(needle.pixel(x, y)) >= 128) {
                    top = y;
                    break;
                }
            }
        }
        // Two pixels of tolerance leave room for the smoothed edge of the tip.
        EXPECT_NEAR(top, WheelGeometry::kTipInset, 2) << type;
        // The picture's solid pixels are the outline the rules decide with: every pixel farther than the smoothing
        // fringe from the outline is solid inside it and clear outside.
        const auto outline = WheelGeometry::needleOutline(l);
        const std::size_t n = outline.size();
        // Twice the signed area by the shoelace sum. Only its sign is used: it tells which way
        // round the outline's points run, so the test does not depend on their order.
        double area = 0;
        for (std::size_t i = 0; i < n; ++i)
            area += outline[i].x * outline[(i + 1) % n].y - outline[(i + 1) % n].x * outline[i].y;
        int wrong = 0;
        for (int y = 0; y < l.needleHeight; ++y) {
            for (int x = 0; x < l.needleWidth; ++x) {
                // The outline is measured from the centre of the picture, so the pixel's own
                // centre is moved to that origin. In a picture 20 wide, column 0 gives 0.5 - 10 =
                // -9.5.
                const double px = x + 0.5 - l.needleWidth / 2.0, py = y + 0.5 - l.needleHeight / 2.0;
                double inside = 1e9, outside = -1e9; // nearest edge from within, farthest edge line beyond
                for (std::size_t i = 0; i < n; ++i) {
                    const auto &p0 = outline[i], &p1 = outline[(i + 1) % n];
                    const double ex = p1.x - p0.x, ey = p1.y - p0.y;
                    // Signed distance from the pixel to the line through this edge, positive on
                    // the inner side. For the square (0,0), (1,0), (1,1), (0,1) the area sum is
                    // +2, and the point (0.5, 0.5) is +0.5 from the first edge. With the points
                    // reversed, both signs flip and the result is the same.
                    const double d = (area > 0 ? 1 : -1) * (ex * (py - p0.y) - ey * (px - p0.x)) / std::hypot(ex, ey);
                    inside = std::min(inside, d);
                    outside = std::max(outside, -d);
                }
                const bool solid = qAlpha(needle.pixel(x, y)) >= 128;
                // A pixel counts as inside when it is on the inner side of every edge line, which
                // suits a convex outline. Those within 0.75 of the border are left out, because
                // smoothing may put them on either side of the half-opaque limit.
                if ((inside > 0.75 && !solid) || (outside > 0.75 && solid))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << type;
        // Nothing opaque below the pivot: the needle lies wholly in the sector it points at.
        for (int y = l.needleHeight / 2 + 1; y < l.needleHeight; ++y)
            for (int x = 0; x < l.needleWidth; ++x)
                ASSERT_EQ(qAlpha(needle.pixel(x, y)), 0) << type;
    }
}

class WheelRatio : public TestEnv
{
};

// Plays 200 cycles of three spins on the two layouts that follow the ratio rule and counts the
// wins of each cycle. The cycle is started only once, so the rules must also move from one cycle
// to the next by themselves.
TEST_F(WheelRatio, ExactlyOneNumberedWinInEveryCycleOfThreeSpins)
{
    // A fixed seed makes the angles the same on every run, so a failing cycle can be repeated.
    Random::seed(4711);
    for (int type : {1, 3}) {
        WheelRules rules(type, 2, 3);
        rules.startCycle();
        for (int cycle = 0; cycle < 200; ++cycle) {
            int wins = 0;
            for (int spin = 0; spin < 3; ++spin) {
                rules.beginSpin();
                rules.beginSlowing();
                int angle = Random::uniform(360) - 1;
                WheelRules::Evaluation e;
                // Stands in for the screen's creeping: as long as the rules ask for more movement,
                // the needle goes a little further round and is evaluated again. The limit keeps
                // the loop finite if no final outcome is ever reached.
                for (int nudges = 0; nudges < 720; ++nudges) {
                    // The callback answers true for every prize it is asked about, so no prize is
                    // ruled out through it and the cycle alone decides between winning and losing.
                    e = rules.evaluate(
                        angle, [](int) { return true; }, true);
                    if (e.outcome != WheelRules::Outcome::Creep && e.outcome != WheelRules::Outcome::CreepAway)
                        break;
                    angle = (angle + 1 + Random::uniform(4)) % 360;
                }
                if (e.outcome == WheelRules::Outcome::Win) {
                    ++wins;
                    EXPECT_EQ(rules.touchedPrize(angle), e.prize);
                } else {
                    // The other spins end off every prize sector.
                    EXPECT_EQ(rules.touchedPrize(angle), 0);
                }
            }
            // An assertion rather than an expectation: after one wrong cycle the counts of the
            // following ones would say little.
            ASSERT_EQ(wins, 1) << "layout " << type << " cycle " << cycle;
        }
    }
}

TEST_F(WheelRatio, NBelowOneMakesEverySpinTheWinningSpin)
{
    WheelRules rules(1, 2, PrizeQuantity::ratioFromText(QStringLiteral("0")));
    rules.startCycle();
    // All five spins stop on prize 1 at 90 degrees and must win on the first evaluation. With a
    // cycle of three, at most two of five successive spins could.
    for (int spin = 0; spin < 5; ++spin) {
        rules.beginSlowing();
        EXPECT_EQ(rules
                      .evaluate(
                          90, [](int) { return true; }, false)
                      .outcome,
                  WheelRules::Outcome::Win);
    }
}

TEST(WheelRulesTest, FourAndEightPrizeWheelsIgnoreTheRatioRuleAndTheEightGivesNothingOnABorder)
{
    // Rule 2 with N = 3 would apply the ratio on layouts 1 and 3. Here the same spin wins at 15
    // degrees and loses at 30, so only the sector under the needle can have decided it.
    WheelRules four(2, 2, 3);
    four.startCycle();
    four.beginSlowing();
    EXPECT_EQ(four.evaluate(
                      15, [](int) { return true; }, false)
                  .outcome,
              WheelRules::Outcome::Win);
    EXPECT_EQ(four.evaluate(
                      30, [](int) { return true; }, false)
                  .outcome,
              WheelRules::Outcome::NoPrize);

    WheelRules eight(4, 1, 1);
    // Finds the first angle that touches no prize instead of fixing a number, so the test follows
    // the layout if its borders move.
    int border = -1;
    for (int a = 0; a < 360 && border < 0; ++a)
        if (eight.touchedPrize(a) == 0)
            border = a;
    ASSERT_GE(border, 0);
    // The outcome here is Nothing, which is distinct from the NoPrize that the four-prize wheel
    // gives in its losing sector.
    EXPECT_EQ(eight
                  .evaluate(
                      border, [](int) { return true; }, false)
                  .outcome,
              WheelRules::Outcome::Nothing);
}

// Follows the needle from the fast phase down to the creeping step. The first rotation asked for
// after beginSlowing() has an interval of 2 ms, and each later one is 1 ms longer.
TEST(WheelRulesTest, SlowingStepsFallByTwoEveryThirdMoveThenCreepWithAShortDuration)
{
    WheelRules rules(1, 1, 1);
    const auto fast = rules.beginSpin();
    EXPECT_EQ(fast.step, 25);
    EXPECT_EQ(fast.durationMs, 5000);
    EXPECT_FALSE(rules.onNeedleMoved()) << "the fast phase is not slowed";
    rules.beginSlowing();
    QList<int> steps;
    std::optional<WheelRules::Rotation> r;
    int tick = 1;
    // Starting at 25 and falling by twos, the step lands exactly on 1 after twelve drops, which
    // ends the loop. An empty result fails the assertion before anything is read from it.
    do {
        r = rules.onNeedleMoved();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->intervalMs, ++tick);
        steps << r->step;
    } while (r->step > 1);
    EXPECT_EQ(steps.first(), 25);
    EXPECT_EQ(steps.count(25), 2); // ticks 2 and 3, then 23 from tick 4
    // Only the rotation that ended the loop is looked at here: a creep is bounded by a duration
    // between 100 and 200 ms.
    EXPECT_GE(*r->durationMs, 100);
    EXPECT_LE(*r->durationMs, 200);
}

// ---- the panel and the screen --------------------------------------------------------------------

class WheelScreen : public TestEnv
{
protected:
    // The panel keeps working on the state it is given, so the state is built first and one
    // instance serves both the panel and the screens opened later.
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<WheelPanel>(*state);
        winners = std::make_unique<WinnersList>();
    }

    // Writes straight into the panel's boxes without calling save(). That lets a test start with
    // stock that save() would refuse, such as "0" for an ordinary prize. List entry 0 goes to
    // prize 1, because boxes are numbered from 1.
    void configure(int type, QStringList quantities, int winRule = 1)
    {
        panel->chooseLayout(type);
        for (int i = 0; i < quantities.size(); ++i) {
            panel->nameBox(type, i + 1)->setText(QStringLiteral("奖品%1").arg(i + 1));
            panel->quantityBox(type, i + 1)->setText(quantities[i]);
        }
        // Set after the layout has been chosen, so the rule asked for is the one in force when a
        // screen opens.
        state->setWinRule(winRule);
    }

    // The screen has no parent and no owner here; it deletes itself some time after it is closed.
    // With automatic stepping off, the needle moves only when a test steps the model.
    WheelDrawScreen *open()
    {
        auto *screen = new WheelDrawScreen(*state, panel.get(), winners.get());
        screen->stage()->setAutoStep(false);
        screen->show();
        return screen;
    }

    // A whole spin whose needle, at the end of its slowing, comes to rest at `angle`: the screen evaluates it there
    // and creeps as it decides.
    void stopAt(WheelDrawScreen *target, int angle)
    {
        // Events are processed below and may delete the screen, so it is watched through a
        // QPointer and not through the plain argument.
        const QPointer<WheelDrawScreen> screen(target);
        auto &model = screen->stage()->model();
        screen->spin();
        // The change from the fast to the slowing phase comes from the event loop, not from model
        // steps, so it has to be waited for. A failed assertion leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->phase() == WheelDrawScreen::Phase::Slowing; }));
        // The stop is handled on the next turn of the event loop: the needle is put at the angle before that.
        for (int i = 0; i < 20000 && model.isRotating(screen->needleId()); ++i)
            model.step(10);
        // The order matters: after processEvents() the stop would already have been judged at the
        // angle where the needle happened to end.
        model.setSpriteAngle(screen->needleId(), angle);
        QCoreApplication::processEvents();
        // Each creep ends in another evaluation, which may start the next one, so every step is
        // followed by a turn of the event loop. The loop ends when an evaluation leaves the needle
        // standing.
        for (int i = 0; i < 2000 && screen && model.isRotating(screen->needleId()); ++i) {
            model.step(10);
            QCoreApplication::processEvents();
        }
    }

    int angle(WheelDrawScreen *s) { return s->stage()->model().spriteAngle(s->needleId()); }
    // Looks a child up by its object name. In these tests 图片框1 is the Start picture, 图片框2 the
    // no-prize panel, 透明标签1 the name of the prize won and 透明标签2 the counter of wins.
    QWidget *control(WheelDrawScreen *s, const char *name) { return s->findChild<QWidget *>(QString::fromUtf8(name)); }

    // Members are destroyed in reverse order, so the panel goes before the state it refers to.
    // Keep this order when adding members.
    std::unique_ptr<AppState> state;
    std::unique_ptr<WheelPanel> panel;
    std::unique_ptr<WinnersList> winners;
};

TEST_F(WheelScreen, StopOnAUsedUpPrizeCreepsIntoTheNeighbouringLosingSector)
{
    // Prize 2 has nothing left, so a stop in its sector may not be a win even though rule 1 sets
    // no ratio.
    configure(1, {"1", "0", "1"});
    QPointer<WheelDrawScreen> screen = open();
    stopAt(screen, 210); // prize 2's sector
    // The needle must have moved forward out of the sector, so that what it points at agrees with
    // the no-prize panel.
    EXPECT_GT(angle(screen), 210);
    EXPECT_EQ(screen->rules().touchedPrize(angle(screen)), 0);
    EXPECT_TRUE(control(screen, "图片框2")->isVisible());
    EXPECT_EQ(control(screen, "图片框2")->y(), 352);
    EXPECT_EQ(panel->quantityBox(1, 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(screen->winCount(), 0);
    EXPECT_TRUE(sounds.log.filter(QStringLiteral("Winning")).isEmpty());
    screen->close();
}

TEST_F(WheelScreen, WholeSpinEndsWhereTheNeedlePointsAndCountsTheDay)
{
    configure(1, {"5", "5", "5"});
    QPointer<WheelDrawScreen> screen = open();
    screen->spin();
    EXPECT_FALSE(control(screen, "图片框1")->isVisible());
    // The play is counted when the spin starts, before its result is known.
    EXPECT_EQ(DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Plays), 1);
    auto &model = screen->stage()->model();
    // The needle also stands still between phases, so standing still is not enough to end the
    // loop; a result must be showing as well.
    for (int i = 0; i < 20000 && (model.isRotating(screen->needleId()) || !screen->resultSprite()); ++i) {
        model.step(5);
        QCoreApplication::processEvents();
    }
    // The spin ends at an angle the test does not choose, so the expected result is worked out
    // from where the needle points. On a prize, the stock goes from 5 to 4 and one win is counted;
    // otherwise neither changes.
    const int prize = screen->rules().touchedPrize(angle(screen));
    if (prize > 0) {
        EXPECT_EQ(panel->quantityBox(1, prize)->text(), QStringLiteral("4"));
        EXPECT_EQ(screen->winCount(), 1);
        EXPECT_EQ(DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Wins), 1);
    } else {
        EXPECT_TRUE(control(screen, "图片框2")->isVisible());
        EXPECT_EQ(screen->winCount(), 0);
    }
    screen->close();
}

TEST_F(WheelScreen, WinShowsTheNameShortenedAndRecordsItWhole)
{
    configure(1, {"2", "2", "2"});
    // 200 characters, a line break and three more: too long for the label and spread over two
    // lines.
    const QString longName = QString(200, QChar(0x5956)) + QStringLiteral("\n第二行");
    panel->nameBox(1, 1)->setText(longName);
    // Read back from the box, because the winners list has to match what the box holds after
    // taking the text, whatever became of the line break.
    const QString fullName = panel->nameBox(1, 1)->text();
    QPointer<WheelDrawScreen> screen = open();
    stopAt(screen, 90); // prize 1
    EXPECT_EQ(panel->quantityBox(1, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(screen->winCount(), 1);
    EXPECT_EQ(qobject_cast<QLabel *>(control(screen, "透明标签2"))->text(), QStringLiteral("1"));
    auto *label = qobject_cast<QLabel *>(control(screen, "透明标签1"));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->pos(), QPoint(352, 488));
    // The shown name is cut to fewer than 30 characters and ends in an ellipsis. The row checked
    // below must still carry the whole name.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_LT(label->text().size(), 30);
    EXPECT_EQ(DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Wins), 1);
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("play:") + screen->soundFile(QStringLiteral("Winning.mp3"))));
    const QString askPhone = QStringLiteral("play:") + screen->soundFile(QStringLiteral("inputphone.mp3"));
    // The request for the phone number follows the fanfare after a delay, so it is waited for
    // instead of being expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sounds.log.contains(askPhone); })) << "2 s after the win";

    for (QChar c : QStringLiteral("13800138000"))
        screen->keypad()->pressDigit(c.digitValue());
    screen->keypad()->pressEnter();
    ASSERT_EQ(winners->count(), 1);
    EXPECT_EQ(winners->row(0).number, QStringLiteral("13800138000"));
    EXPECT_EQ(winners->row(0).prizeClass, QStringLiteral("转盘奖"));
    EXPECT_EQ(winners->row(0).prizeName, fullName);
    // Entering a number finishes the win: the name and the result picture both go without a
    // further key.
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(screen->resultSprite(), 0);
    screen->close();
}

TEST_F(WheelScreen, WhiteAreaOfTheFivePrizeWheelWithAndWithoutAName)
{
    configure(3, {"2", "2", "2", "2", "0"});
    // Searches upwards from 0 for an angle of layout 3 that touches no prize. The loop has no
    // limit of its own and relies on that layout having a white area.
    int white = 0;
    while (WheelGeometry::touchedPrize(WheelGeometry::layout(3), white) != 0)
        ++white;
    // The fifth name of this layout belongs to the white area. Without it a stop there is an
    // ordinary loss with the no-prize panel; with it, the name is shown as a consolation.
    panel->nameBox(3, 5)->clear();
    {
        QPointer<WheelDrawScreen> screen = open();
        stopAt(screen, white);
        EXPECT_TRUE(control(screen, "图片框2")->isVisible());
        EXPECT_FALSE(control(screen, "透明标签1")->isVisible());
        screen->close();
    }
    panel->nameBox(3, 5)->setText(QStringLiteral("纪念品"));
    QPointer<WheelDrawScreen> screen = open();
    // The second round shows that the consolation does not run out: its quantity is 0 throughout,
    // it counts as no win and no prize's stock is lowered.
    for (int round = 0; round < 2; ++round) {
        stopAt(screen, white);
        auto *label = qobject_cast<QLabel *>(control(screen, "透明标签1"));
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QStringLiteral("纪念品"));
        EXPECT_EQ(screen->winCount(), 0);
        screen->nextParticipant();
    }
    for (int prize = 1; prize <= 5; ++prize)
        EXPECT_EQ(panel->quantityBox(3, prize)->text(), prize == 5 ? QStringLiteral("0") : QStringLiteral("2"));
    screen->close();
}

TEST_F(WheelScreen, SpaceHidesTheNoPrizePanelAndEndsTheActivityWhenEverythingIsGiven)
{
    configure(1, {"0", "0", "1"});
    // Mode 2 is what a successful save leaves for a running activity. It is set here so that the
    // return to 0 at the end can be seen.
    state->setDrawMode(2);
    QPointer<WheelDrawScreen> screen = open();
    stopAt(screen, 0); // a losing sector
    ASSERT_TRUE(control(screen, "图片框2")->isVisible());
    screen->nextParticipant();
    EXPECT_FALSE(control(screen, "图片框2")->isVisible());
    EXPECT_TRUE(control(screen, "图片框1")->isVisible());
    // One prize 3 is still left, so going on to the next participant must not announce the end.
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());

    stopAt(screen, 320); // prize 3, the last one
    EXPECT_EQ(panel->quantityBox(1, 3)->text(), QStringLiteral("0"));
    // The path is taken while the screen lives, since it is needed again after the screen has
    // gone.
    const QString fanfare = screen->soundFile(QStringLiteral("Winning.mp3"));
    EXPECT_TRUE(QFile::exists(fanfare));
    // Fails only if the fanfare itself lies in the working directory. A Winning.mp3 that happens
    // to be there for other reasons does not count against the screen.
    EXPECT_FALSE(QFile::exists(QDir(QDir::currentPath()).filePath(QStringLiteral("Winning.mp3"))) &&
                 QFileInfo(fanfare).absolutePath() == QDir::currentPath());
    // With all three quantities at 0, the same call that earlier made room for the next
    // participant now announces the end, closes the screen and removes its sound file.
    screen->nextParticipant();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_FALSE(QFile::exists(fanfare));
}

TEST_F(WheelScreen, ReopeningKeepsTheQuantitiesAndStartsTheCounterAgain)
{
    configure(4, {"2", "2", "2", "2", "2", "2", "2", "2"});
    QPointer<WheelDrawScreen> first = open();
    stopAt(first, 20); // prize 1
    EXPECT_EQ(first->winCount(), 1);
    first->close();
    // Deletions requested with deleteLater() are not carried out by every processing of events, so
    // they are delivered explicitly. The first screen is gone before the second opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<WheelDrawScreen> second = open();
    // The win counter belongs to the screen and starts again at 0, while the stock lives in the
    // panel's boxes and stays at 1.
    EXPECT_EQ(second->winCount(), 0);
    EXPECT_EQ(qobject_cast<QLabel *>(control(second, "透明标签2"))->text(), QStringLiteral("0"));
    EXPECT_EQ(panel->quantityBox(4, 1)->text(), QStringLiteral("1"));
    second->close();
}

TEST_F(WheelScreen, ClosingInTheMiddleOfASpinEndsItsSequenceAndTheScreenGoes)
{
    configure(1, {"2", "2", "2"});
    state->setDrawMode(2);
    // Music that ended at once would leave nothing to stop. Kept playing, it shows that close()
    // itself silences the channel.
    sounds.setEndsAtOnce(SoundChannel::Music, false);
    for (const WheelDrawScreen::Phase at : {WheelDrawScreen::Phase::Fast, WheelDrawScreen::Phase::Result}) {
        QPointer<WheelDrawScreen> screen = open();
        // The close at the end of the previous round set the mode to 0, so each round sets it
        // again.
        state->setDrawMode(2);
        if (at == WheelDrawScreen::Phase::Fast)
            screen->spin(); // the fast phase waits
        else
            stopAt(screen, 90); // a win: the spoken request waits 2 s
        ASSERT_EQ(screen->phase(), at);
        screen->close();
        // Closing hides the screen and ends the mode at once, but the object stays until its
        // waiting sequence has finished. The pointer is therefore checked only after a wait.
        EXPECT_TRUE(screen->isHidden());
        EXPECT_EQ(state->drawMode(), 0);
        EXPECT_TRUE(sounds.playing(SoundChannel::Music).isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); })) << "deleted once its sequence has ended";
        // The log is not cleared between rounds, so this also shows that the request still pending
        // in the Result round was dropped and not spoken after the close.
        EXPECT_TRUE(sounds.log.filter(QStringLiteral("inputphone")).isEmpty());
    }
}

TEST_F(WheelScreen, ConsoleShutdownClosesAnOpenScreenAndRemovesItsPrivateRecordings)
{
    ConsoleWindow console(*state);
    auto *wheelPanel = console.findChild<WheelPanel *>();
    ASSERT_TRUE(wheelPanel);
    wheelPanel->chooseLayout(1);
    // save() refuses an empty name for these prizes, and without a successful save the activity
    // could not be started as an operator would start it.
    for (int prize = 1; prize <= 3; ++prize)
        wheelPanel->nameBox(1, prize)->setText(QStringLiteral("奖"));
    ASSERT_TRUE(wheelPanel->save());
    console.launcher()->startActivity();
    QPointer<WheelDrawScreen> screen;
    // The screen is a window of its own and not a child of the console, so it is looked for among
    // the application's top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<WheelDrawScreen *>(w))
            screen = s;
    ASSERT_TRUE(screen);
    const QString fanfare = screen->soundFile(QStringLiteral("Winning.mp3"));
    const QString ask = screen->soundFile(QStringLiteral("inputphone.mp3"));
    // Taken from the screen before the shutdown, because the folder must be checked after the
    // screen can no longer be asked.
    const QString folder = QFileInfo(fanfare).absolutePath();
    ASSERT_TRUE(QFile::exists(fanfare) && QFile::exists(ask));
    EXPECT_NE(QDir(folder), QDir::current()) << "never beside an operator's own files";
    EXPECT_NE(QDir(folder), QDir(dir.path()));

    ASSERT_TRUE(console.shutdown());
    // The folder has to be gone as soon as shutdown() returns. The screen object itself goes only
    // with the deferred deletion delivered below.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(state->drawMode(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

// ---- the panel ------------------------------------------------------------------------------------

TEST_F(WheelScreen, PanelRefusesBadQuantitiesAndNamesWithTheirMessages)
{
    // One row changes a single prize's boxes and leaves the others valid, so a refusal can only
    // come from that prize.
    struct Case
    {
        int type;
        int prize;
        const char *name; // nullptr keeps the name
        const char *quantity;
        const char *message; // nullptr: saved
        const char *written; // the quantity text after a save
    };
    const char *const noName = "奖品内容不能为空";
    const char *const badQuantity = "奖品数量不能为空或负数";
    // Ordinary prizes need a name and a quantity above zero, and accepted text is tidied: "05"
    // becomes "5", " 2" and "+2" become "2", while "0.5" stays. Prize 5 of layout 3 is the
    // exception: its name may be empty, and an empty quantity is saved as "0", but a negative one
    // is still refused.
    const Case cases[] = {
        {1, 2, nullptr, "0", badQuantity, "0"},
        {1, 2, nullptr, "", badQuantity, ""},
        {2, 4, nullptr, "-1", badQuantity, "-1"},
        {4, 8, nullptr, "abc", badQuantity, "abc"},
        {1, 1, nullptr, "05", nullptr, "5"},
        {1, 1, nullptr, "0.5", nullptr, "0.5"},
        {1, 1, nullptr, " 2", nullptr, "2"},
        {4, 3, nullptr, "+2", nullptr, "2"},
        {1, 3, "", "2", noName, "2"},
        {3, 5, "", "0", nullptr, "0"},
        {3, 5, "", "", nullptr, "0"},
        {3, 5, nullptr, "-1", badQuantity, "-1"},
        {3, 4, "", "2", noName, "2"},
    };
    for (const Case &c : cases) {
        // Refills all names and quantities, so nothing typed for an earlier row of the same layout
        // is left over.
        configure(c.type, QStringList(panel->prizeCount(c.type), QStringLiteral("2")));
        if (c.name)
            panel->nameBox(c.type, c.prize)->setText(QString::fromUtf8(c.name));
        panel->quantityBox(c.type, c.prize)->setText(QString::fromUtf8(c.quantity));
        // Start from mode 0, so that the 2 after a save and the unchanged 0 after a refusal can be
        // told apart.
        state->setDrawMode(0);
        state->setWinRule(0);
        dialogs.messages.clear();
        const bool saved = panel->save();
        const QString where = QStringLiteral("layout %1 prize %2 '%3'").arg(c.type).arg(c.prize).arg(c.quantity);
        if (c.message) {
            EXPECT_FALSE(saved) << where.toStdString();
            ASSERT_EQ(dialogs.messages.size(), 1) << where.toStdString();
            EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("设置错误"));
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_EQ(state->drawMode(), 0);
        } else {
            EXPECT_TRUE(saved) << where.toStdString();
            EXPECT_TRUE(dialogs.messages.isEmpty()) << where.toStdString();
            EXPECT_EQ(state->drawMode(), 2);
            EXPECT_EQ(state->wheelType(), c.type);
        }
        // Checked for both results: a refusal leaves the text exactly as it was typed, and a save
        // leaves the tidied number.
        EXPECT_EQ(panel->quantityBox(c.type, c.prize)->text(), QString::fromUtf8(c.written)) << where.toStdString();
    }
}

TEST_F(WheelScreen, AQuantityWithABlankOrAPlusIsGivenLikeAnyOther)
{
    for (const char *typed : {" 2", "+2"}) {
        configure(1, {"2", "2", "2"});
        panel->quantityBox(1, 1)->setText(QString::fromUtf8(typed));
        // save() turns both texts into "2" before the screen reads them, so the win can lower the
        // box to "1".
        ASSERT_TRUE(panel->save());
        QPointer<WheelDrawScreen> screen = open();
        stopAt(screen, 90); // prize 1
        EXPECT_EQ(screen->winCount(), 1) << typed << ": won, not crept past";
        EXPECT_EQ(panel->quantityBox(1, 1)->text(), QStringLiteral("1"));
        screen->close();
    }
}

TEST_F(WheelScreen, ChoosingALayoutResetsTheRuleAndChecksThatLayoutsSeal)
{
    auto *ratio = panel->findChild<QRadioButton *>(QStringLiteral("单选框2"));
    auto *seal = panel->findChild<QLabel *>(QStringLiteral("图片框16"));
    // isVisible() is false for every child of a hidden window, so the panel must be showing for
    // the checks below to mean anything.
    panel->show();
    panel->chooseLayout(1);
    EXPECT_TRUE(ratio->isVisible());
    // Clicks near the left edge, where a radio button has its indicator, at half its height. The
    // button may be wider than its text, and the middle might not react.
    QTest::mouseClick(ratio, Qt::LeftButton, {}, QPoint(5, ratio->height() / 2));
    EXPECT_TRUE(panel->findChild<QLineEdit *>(QStringLiteral("编辑框14"))->isVisible());
    panel->chooseLayout(2);
    EXPECT_FALSE(ratio->isVisible());
    // The box for N goes together with the ratio choice, although that choice was selected a
    // moment ago.
    EXPECT_FALSE(panel->findChild<QLineEdit *>(QStringLiteral("编辑框14"))->isVisible());
    EXPECT_TRUE(panel->findChild<QGroupBox *>(QStringLiteral("转盘四奖框"))->isVisible());
    EXPECT_FALSE(panel->findChild<QGroupBox *>(QStringLiteral("转盘三奖框"))->isVisible());
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("图片框3"))->x(), 238);
    for (int prize = 1; prize <= 4; ++prize)
        panel->nameBox(2, prize)->setText(QStringLiteral("奖"));
    // Rule 2 is forced into the state to show that saving a layout without a ratio rule puts it
    // back to 1.
    state->setWinRule(2);
    ASSERT_TRUE(panel->save());
    EXPECT_EQ(state->winRule(), 1);

    // Only layout 1 was played today: its mark shows, layout 3's check hides it again.
    DailyDrawLog::bumpDailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Plays);
    panel->show();
    panel->chooseLayout(1);
    EXPECT_TRUE(seal->isVisible());
    panel->chooseLayout(3);
    EXPECT_FALSE(seal->isVisible());
}

// The screen's own Start button and space bar, and the stage stepped until the spin has ended.
class WheelSpins : public WheelScreen
{
protected:
    // A press without a release is enough, because the Start picture acts on the press.
    void pressStart(WheelDrawScreen *s) { QTest::mousePress(control(s, "图片框1"), Qt::LeftButton); }
    void space(WheelDrawScreen *s)
    {
        QTest::keyPress(s, Qt::Key_Space);
        QTest::keyRelease(s, Qt::Key_Space);
        QCoreApplication::processEvents();
    }
    // Runs a spin to its end wherever the needle stops. Both conditions are needed, because the
    // needle stands still for moments while the spin is still going on.
    void settle(WheelDrawScreen *s)
    {
        auto &model = s->stage()->model();
        for (int i = 0; i < 5000 && (model.isRotating(s->needleId()) || s->isSpinning()); ++i) {
            model.step(20);
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(model.isRotating(s->needleId()));
    }
    // Reads the count from the log in the test's folder. It keeps growing across the screens of
    // one test, so tests that open several compare with a value taken beforehand.
    int plays(int type) const
    {
        return DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(type), DailyCounter::Plays);
    }
    int wins(int type) const
    {
        return DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(type), DailyCounter::Wins);
    }
};

TEST_F(WheelSpins, ASpinLeftWithTheSpaceBarNeverStallsTheRatioCycle)
{
    for (int n : {1, 3}) {
        // Far more stock than the spins can use, so a missing win can only come from the cycle and
        // not from a prize running out.
        configure(1, {"100000", "100000", "100000"}, 2);
        panel->findChild<QLineEdit *>(QStringLiteral("编辑框14"))->setText(QString::number(n));
        QPointer<WheelDrawScreen> screen = open();
        auto &model = screen->stage()->model();
        // Spins 1 … n−1 run to their end; the n-th is left with the space bar while its needle turns.
        for (int spin = 1; spin < n; ++spin) {
            pressStart(screen);
            settle(screen);
            space(screen);
        }
        // For N = 3 the win of this cycle may already have been given, so later wins are counted
        // from here.
        const int winsBefore = screen->winCount();
        pressStart(screen);
        // Turns the needle a little way, so that the space bar meets a spin that is really moving.
        model.step(200);
        QCoreApplication::processEvents();
        ASSERT_TRUE(model.isRotating(screen->needleId()));
        space(screen);
        EXPECT_TRUE(control(screen, "图片框1")->isVisible());
        EXPECT_FALSE(model.isRotating(screen->needleId())) << "the needle stops where it stands";
        settle(screen);
        EXPECT_EQ(screen->resultSprite(), 0) << "the abandoned spin shows nothing";
        EXPECT_EQ(screen->winCount(), winsBefore);

        // Every later cycle still has its winning spin.
        for (int spin = 0; spin < 10 * n; ++spin) {
            pressStart(screen);
            settle(screen);
            space(screen);
        }
        EXPECT_EQ(screen->winCount() - winsBefore, 10) << "N = " << n;
        screen->close();
    }
}

TEST_F(WheelSpins, InputDuringTheFastPhaseIsTakenOrIgnoredByThePhase)
{
    // EscNo and EscYes press the same key and differ only in the answer to the question it brings
    // up.
    enum class Input { Start, Space, EscNo, EscYes };
    struct Case
    {
        const char *name;
        Input input;
    };
    configure(1, {"50", "50", "50"});
    for (const Case &c : {Case{"a second press", Input::Start}, Case{"space", Input::Space},
                          Case{"Esc, No", Input::EscNo}, Case{"Esc, Yes", Input::EscYes}}) {
        state->setDrawMode(2);
        QPointer<WheelDrawScreen> screen = open();
        auto &model = screen->stage()->model();
        // The log keeps the plays of the earlier cases, so each case counts from its own start.
        const int playsBefore = plays(1);
        pressStart(screen);
        ASSERT_EQ(screen->phase(), WheelDrawScreen::Phase::Fast) << c.name;
        switch (c.input) {
        case Input::Start:
            pressStart(screen);
            // One play for two presses: the second one neither starts a new spin nor counts.
            EXPECT_EQ(plays(1), playsBefore + 1) << c.name << ": one spin";
            break;
        case Input::Space:
            space(screen);
            EXPECT_EQ(screen->phase(), WheelDrawScreen::Phase::Idle) << c.name;
            EXPECT_FALSE(model.isRotating(screen->needleId())) << c.name << ": the needle stops at once";
            EXPECT_TRUE(control(screen, "图片框1")->isVisible()) << c.name;
            // The Start picture shows when a spin can start: the next press spins.
            pressStart(screen);
            // Two plays, because the abandoned spin was counted when it started and the new one is
            // counted as well.
            EXPECT_EQ(plays(1), playsBefore + 2) << c.name;
            EXPECT_EQ(screen->phase(), WheelDrawScreen::Phase::Fast) << c.name;
            break;
        case Input::EscNo:
        case Input::EscYes:
            // The answer is queued before the key is pressed, because it is taken when the
            // question is asked.
            dialogs.queueAnswer(c.input == Input::EscYes ? MessageAnswer::Yes : MessageAnswer::No);
            QTest::keyClick(screen, Qt::Key_Escape);
            break;
        }
        if (c.input == Input::EscYes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); })) << c.name;
            EXPECT_EQ(state->drawMode(), 0) << c.name;
            // The screen no longer exists in this case, so the steps below must not touch it.
            continue;
        }
        settle(screen);
        // Three cases arrive here: the spin that ignored a second press, the one started anew
        // after the space bar, and the one whose question was answered No.
        EXPECT_EQ(screen->phase(), WheelDrawScreen::Phase::Result) << c.name << ": the spin ends as any other";
        EXPECT_NE(screen->resultSprite(), 0) << c.name;
        screen->close();
        QTest::qWaitFor([&] { return screen.isNull(); });
    }
}

TEST_F(WheelSpins, TheSpokenRequestForTheNumberComesOnlyWhileTheWinStillWaitsForIt)
{
    enum class Input { None, Space, Number };
    configure(1, {"50", "50", "50"});
    for (const Input input : {Input::None, Input::Space, Input::Number}) {
        QPointer<WheelDrawScreen> screen = open();
        // The recorder is shared by all rounds. Without clearing it, sounds from an earlier screen
        // could be taken for this one's.
        sounds.log.clear();
        const QString askPhone = QStringLiteral("play:") + screen->soundFile(QStringLiteral("inputphone.mp3"));
        // Right after the evaluation has shown the win, inside the 2 s before the request.
        bool inside = false;
        // The queued connection runs the lambda on a later turn of the event loop, when the stop
        // may already have been evaluated. The screen is the context object, so the connection
        // ends with it and the local variables captured by reference are not used after the round.
        QObject::connect(
            screen->stage(), &AnimationStage::rotationStopped, screen,
            [&] {
                // Creeping can stop the needle several times. The lambda acts once only, and only
                // when the win is already on show.
                if (inside || screen->phase() != WheelDrawScreen::Phase::Result)
                    return;
                // Becomes true only if the request has not been made yet. The assertion after
                // stopAt() relies on this to show that the input really came in time.
                inside = !sounds.log.contains(askPhone);
                if (input == Input::Space)
                    space(screen);
                if (input == Input::Number) {
                    for (QChar digit : QStringLiteral("13800138000"))
                        screen->keypad()->pressDigit(digit.digitValue());
                    screen->keypad()->pressEnter();
                }
            },
            Qt::QueuedConnection);
        stopAt(screen, 90); // prize 1
        ASSERT_TRUE(inside);
        QTest::qWait(20);
        // The request must have been made when nothing was entered, and must stay away when the
        // win was dismissed or its number was already given.
        EXPECT_EQ(sounds.log.contains(askPhone), input == Input::None) << int(input);
        screen->close();
        QTest::qWaitFor([&] { return screen.isNull(); });
    }
    // Only the Number round records a winner; letting the win wait or dismissing it with the space
    // bar adds no row.
    EXPECT_EQ(winners->count(), 1);
}

TEST_F(WheelSpins, DailyCountsGoToTheLayoutTheScreenOpenedWith)
{
    configure(1, {"5", "5", "5"});
    QPointer<WheelDrawScreen> screen = open();
    state->setWheelType(3); // a double-click on the wheel tile during the run
    pressStart(screen);
    settle(screen);
    EXPECT_EQ(plays(1), 1);
    // The first spin may or may not have won, so its count is kept and the certain win below must
    // add exactly one to it.
    const int won = wins(1);
    // Clears the result of the first spin before the next one is started.
    space(screen);
    stopAt(screen, 90); // prize 1
    EXPECT_EQ(wins(1), won + 1);
    EXPECT_EQ(plays(3), 0);
    EXPECT_EQ(wins(3), 0);
    screen->close();
}

TEST_F(WheelSpins, EscAsksAndEndsTheActivityWithTheWinnersKept)
{
    configure(1, {"2", "2", "2"});
    state->setDrawMode(2);
    QPointer<WheelDrawScreen> screen = open();
    stopAt(screen, 90); // prize 1
    for (QChar digit : QStringLiteral("13800138000"))
        screen->keypad()->pressDigit(digit.digitValue());
    screen->keypad()->pressEnter();
    ASSERT_EQ(winners->rowCount(), 1);
    // Remembered now, since the screen can no longer be asked for it after the last answer.
    const QString folder = QFileInfo(screen->soundFile(QStringLiteral("Winning.mp3"))).absolutePath();
    space(screen);
    pressStart(screen); // Esc in the middle of a spin

    dialogs.queueAnswer(MessageAnswer::No);
    QTest::keyClick(screen, Qt::Key_Escape);
    // Exactly one message so far, the question itself: recording the winner and starting the next
    // spin brought up none.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{GameScreen::leaveQuestion()});
    EXPECT_TRUE(screen->isVisible());

    dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_EQ(winners->rowCount(), 1) << "winners kept";
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(WheelScreen, ThousandKeyboardDigitsAreRefusedOnEnterAndNothingBreaks)
{
    configure(1, {"2", "2", "2"});
    QPointer<WheelDrawScreen> screen = open();
    stopAt(screen, 90);
    // Puts all 1000 digits in at once instead of key by key. Enter must refuse them, record nobody
    // and leave the keypad open for another try.
    screen->keypad()->edit()->setText(QString(1000, QLatin1Char('8')));
    screen->keypad()->enterKey();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("手机号不正确")});
    EXPECT_EQ(winners->count(), 0);
    EXPECT_TRUE(screen->keypad()->isShown());
    screen->close();
}

// ---- the screen on a projector ----------------------------------------------------------------------

TEST_F(WheelScreen, OnAProjectorTheDesignIsScaledCentredAndEveryControlFollows)
{
    configure(1, {"2", "2", "2"});
    // Set before the screen is created, so that the screen is laid out for this size from the
    // start.
    state->setDrawScreenSize(QSize(1920, 1080));
    // The application-wide look must not shrink the screen's own lettering.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(ConsoleStyle::styleSheet());
    QPointer<WheelDrawScreen> screen = new WheelDrawScreen(*state, panel.get(), winners.get());
    AnimationStage *stage = screen->stage();
    stage->setAutoStep(false);
    screen->show();
    // The height sets the scale: 1080 / 768 = 1.40625. The design's 1024 columns become 1440,
    // leaving (1920 - 1440) / 2 = 240 on each side, which is the rectangle expected below.
    const double s = 1080.0 / 768.0;
    EXPECT_EQ(stage->mapTo(screen, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(stage->size(), QSize(1920, 1080));
    EXPECT_DOUBLE_EQ(stage->presentationScale(), s);
    EXPECT_EQ(stage->toWidget(QRect(0, 0, 1024, 768)), QRect(240, 0, 1440, 1080));
    // The model keeps the design's own coordinates. Only its presentation is scaled, so angles and
    // positions mean the same on every screen size.
    EXPECT_EQ(stage->model().size(), QSize(1024, 768));

    const auto &l = WheelGeometry::layout(1);
    auto *counter = qobject_cast<QLabel *>(control(screen, "透明标签2"));
    const QRect counterBox(l.counterLabel.left, l.counterLabel.top, l.counterLabel.width, l.counterLabel.height);
    EXPECT_EQ(counter->geometry(), stage->toWidget(counterBox));
    EXPECT_EQ(control(screen, "图片框1")->geometry(),
              stage->toWidget(QRect(l.startButton.left, l.startButton.top, l.startButton.width, l.startButton.height)));

    // The margins continue the festive backdrop (as its picture shows there), never a flat bar.
    const QImage shot = screen->grab().toImage();
    const QImage backdrop(QStringLiteral(":/pictures/wheel/backdrop1.png"));
    ASSERT_FALSE(backdrop.isNull());
    int far = 0;
    // Takes eleven samples down column 100, which lies inside the left margin of 240.
    for (int y = 20; y < 1080; y += 97) {
        // In the margin the design's x is negative: (100.5 - 240) / 1.40625 is about -99. Adding
        // the backdrop's own margins turns it into a position inside the larger backdrop picture.
        const QPoint design = stage->toDesign(QPointF(100.5, y + 0.5)) +
                              QPoint(WheelGeometry::kBackdropMarginX, WheelGeometry::kBackdropMarginY);
        const QColor want = backdrop.pixelColor(design), got = shot.pixelColor(100, y);
        // The differences of the three channels are added, and a sum over 60 counts as another
        // colour. Two such samples are tolerated.
        if (std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                std::abs(want.blue() - got.blue()) >
            60)
            ++far;
    }
    EXPECT_LE(far, 2) << "confetti may differ by a pixel, the backdrop may not";

    // The counter's digits fill its frame, whatever the inherited style sheet says.
    stopAt(screen, 90); // prize 1
    ASSERT_EQ(counter->text(), QStringLiteral("1"));
    // QFontInfo describes the font really in use, not the one asked for, so a size overridden by a
    // style sheet would show here.
    const QFontInfo counterFont(counter->font());
    EXPECT_GE(counterFont.pixelSize(), counter->height() * 0.75);
    EXPECT_TRUE(counterFont.bold());
    EXPECT_LE(QFontMetrics(counter->font()).horizontalAdvance(QStringLiteral("1")), counter->width());

    // The win panel's controls sit on the scaled panel, with scaled fonts.
    auto *label = qobject_cast<QLabel *>(control(screen, "透明标签1"));
    EXPECT_EQ(label->geometry(),
              stage->toWidget(QRect(WheelGeometry::kPrizeLabel.left, WheelGeometry::kPrizeLabel.top,
                                    WheelGeometry::kPrizeLabel.width, WheelGeometry::kPrizeLabel.height)));
    // 22 * 1.40625 is about 30.9, so whole sizes of 30 and 31 pass.
    EXPECT_NEAR(QFontInfo(label->font()).pixelSize(), 22 * s, 1);
    const auto five = WheelGeometry::digitKey(5);
    EXPECT_EQ(screen->keypad()->digitKey(5)->geometry(),
              stage->toWidget(QRect(five.left, five.top, five.width, five.height)));
    QLineEdit *edit = screen->keypad()->edit();
    EXPECT_EQ(edit->geometry(),
              stage->toWidget(QRect(WheelGeometry::kPhoneEdit.left, WheelGeometry::kPhoneEdit.top,
                                    WheelGeometry::kPhoneEdit.width, WheelGeometry::kPhoneEdit.height)));
    EXPECT_NEAR(QFontInfo(edit->font()).pixelSize(), 22 * s, 1);

    // A click on a key of the scaled panel presses that key.
    QTest::mouseClick(screen->keypad()->digitKey(5), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    screen->close();
    // The style sheet belongs to the whole application and would otherwise stay on for the tests
    // that follow.
    qApp->setStyleSheet(before);
}

} // namespace

// Esc while the needle slows, and the question left standing until long after the needle has stopped on a prize:
// nothing is decided behind it. No: the stop is taken then, the prize given, counted and its winner saved. Yes:
// the activity ends with nothing counted and nothing lowered.
TEST_F(WheelSpins, AStandingEscQuestionHoldsTheResultUntilItIsAnswered)
{
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
        configure(1, {"2", "2", "2"});
        // A new list for each answer, made before the screen opens because the screen is given a
        // pointer to it.
        winners = std::make_unique<WinnersList>();
        state->setDrawMode(2);
        QPointer<WheelDrawScreen> screen = open();
        auto &model = screen->stage()->model();
        // The first round leaves a win in the daily log, so the second cannot expect 0 and needs
        // its own starting value.
        const int winsBefore = DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Wins);
        screen->spin();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->phase() == WheelDrawScreen::Phase::Slowing; }));
        // Leaves the next question open instead of answering it at once, so the test can go on
        // behind it.
        dialogs.leaveStanding();
        QTest::keyClick(screen, Qt::Key_Escape);
        ASSERT_EQ(dialogs.standingCount(), 1);
        // Steps the model without processing events, so the needle can be put on prize 1 before
        // its stop is handled, as stopAt() does.
        for (int i = 0; i < 20000 && model.isRotating(screen->needleId()); ++i)
            model.step(10);
        model.setSpriteAngle(screen->needleId(), 90); // prize 1
        // Gives the event loop ample time to decide the stop. The phase, the stock and the counts
        // must all be as they were.
        QTest::qWait(50);
        EXPECT_EQ(screen->phase(), WheelDrawScreen::Phase::Slowing);
        EXPECT_EQ(screen->winCount(), 0);
        EXPECT_EQ(panel->quantityBox(1, 1)->text(), QStringLiteral("2"));
        EXPECT_EQ(DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Wins), winsBefore);
        ASSERT_TRUE(dialogs.answerStanding(answer));
        if (answer == MessageAnswer::Yes) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
            EXPECT_EQ(state->drawMode(), 0);
            EXPECT_EQ(panel->quantityBox(1, 1)->text(), QStringLiteral("2"));
            EXPECT_EQ(DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Wins),
                      winsBefore);
            EXPECT_EQ(winners->count(), 0);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->phase() == WheelDrawScreen::Phase::Result; }));
        EXPECT_EQ(screen->winCount(), 1);
        EXPECT_EQ(panel->quantityBox(1, 1)->text(), QStringLiteral("1"));
        EXPECT_EQ(DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::wheelLogName(1), DailyCounter::Wins),
                  winsBefore + 1);
        for (QChar digit : QStringLiteral("13800138000"))
            screen->keypad()->pressDigit(digit.digitValue());
        screen->keypad()->pressEnter();
        ASSERT_EQ(winners->count(), 1);
        EXPECT_EQ(winners->row(0).prizeName, QStringLiteral("奖品1"));
        screen->close();
        QTest::qWaitFor([&] { return screen.isNull(); });
    }
}

namespace {

// "均匀发放至": a prize that has had its share of the time so far is not won; the needle creeps off it.
TEST_F(WheelScreen, APacedPrizeIsWonOnlyWithinItsShareOfTheTimeSoFar)
{
    // Two of prize 1, so that a share of one can be told from the full stock.
    configure(1, {"2", "0", "1"});
    panel->pacing()->checkBox()->setChecked(true);
    panel->pacing()->timeEdit()->setTime(QTime(12, 0));
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    QPointer<WheelDrawScreen> screen = open();
    ASSERT_TRUE(screen->pacing().isOn());
    EXPECT_EQ(screen->pacing().share(1, Clock::now()), 0);
    // Stock is left, but the share at 10:00 is 0, so prize 1 is treated like one that has run out.
    stopAt(screen, 90); // prize 1, at the very start of the window: nothing has been earned yet
    EXPECT_EQ(screen->winCount(), 0);
    EXPECT_EQ(panel->quantityBox(1, 1)->text(), "2");
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened while the clock still says 10:00, and only then is the time moved on. Opening it
    // after the move would start its window at 10:01, again with nothing earned.
    screen = open();
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 1))); // one minute in: a share of 1 of the two
    stopAt(screen, 90);
    // None won so far is below the share of 1, so the same stop that was refused before now wins
    // and lowers the stock from 2 to 1.
    EXPECT_EQ(screen->winCount(), 1);
    EXPECT_EQ(panel->quantityBox(1, 1)->text(), "1");
    EXPECT_EQ(screen->pacing().won(1), 1);
    screen->close();
}

TEST_F(WheelScreen, ThePanelRefusesAPacingTimeThatHasPassedAndChangesNothing)
{
    // The leading blank is deliberate: a save would tidy it to "2", so finding it unchanged shows
    // that the refusal came before any box was rewritten.
    configure(1, {" 2", "1", "1"});
    panel->pacing()->checkBox()->setChecked(true);
    panel->pacing()->timeEdit()->setTime(QTime(9, 30));
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    state->setDrawMode(0);
    EXPECT_FALSE(panel->save());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.at(0).title, QStringLiteral("设置错误"));
    // The message names the refused time, so the operator can see which entry is meant.
    EXPECT_TRUE(dialogs.messageTexts().at(0).contains("09:30"));
    EXPECT_EQ(panel->quantityBox(1, 1)->text(), " 2") << "nothing half-done";
    EXPECT_EQ(state->drawMode(), 0);
    // One minute ahead of the clock is enough, and nothing else needs correcting after the
    // refusal.
    panel->pacing()->timeEdit()->setTime(QTime(10, 1));
    EXPECT_TRUE(panel->save());
}

} // namespace

// A screen closed from elsewhere (the console's end) while its question stands takes the question down first: the
// real box goes with its answer unheard, nothing is decided, and nothing is freed under an open box.
TEST_F(WheelSpins, AScreenClosedWhileItsQuestionStandsTakesTheBoxDownFirst)
{
    configure(1, {"2", "2", "2"});
    state->setDrawMode(2);
    QPointer<WheelDrawScreen> screen = open();
    auto &model = screen->stage()->model();
    screen->spin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->phase() == WheelDrawScreen::Phase::Slowing; }));
    // The real message box this time.
    Dialogs::setResponder(nullptr);
    QTest::keyClick(screen, Qt::Key_Escape);
    // The key press returns while the box is still open, so the box can be found among the
    // screen's children.
    QPointer<QDialog> box = screen->findChild<QDialog *>(QStringLiteral("MessageBox"));
    // The recording responder is put back before the assertion, so a failure there does not leave
    // the real boxes on.
    Dialogs::setResponder(&dialogs);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(Dialogs::standing(screen), 1);
    for (int i = 0; i < 20000 && model.isRotating(screen->needleId()); ++i)
        model.step(10);
    // Puts the needle on a prize that is in stock, so a result decided during the close would show
    // in the quantity.
    model.setSpriteAngle(screen->needleId(), 90);
    screen->close();
    // The box may already have been deleted by now, so the pointer is tested before it is asked
    // whether it is visible.
    EXPECT_FALSE(box && box->isVisible());
    EXPECT_EQ(Dialogs::standing(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isNull() && box.isNull(); }));
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_EQ(panel->quantityBox(1, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(winners->count(), 0);
}
