/*
 * Drives the poker draw screen from opening to closing through the widgets, keys and clicks a
 * participant or operator uses, and checks phase, sprites, registrations, prizes and messages. The
 * fixture builds the state, panel and winners list before a screen. The pointers move when a test
 * steps the stage model, and the activity ends when a test moves the clock and calls the countdown
 * tick. A spin therefore runs as press, power ticks, release, stepping until both pointers stop,
 * then event processing, which is when the card is read. The panel, the clock and the log on disk
 * carry over from one screen to the next within a test.
 */
#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/AnimationStage.h"
#include "components/PictureButton.h"
#include "draws/game/GameScreen.h"
#include "draws/game/Keypad.h"
#include "draws/game/KeypadKey.h"
#include "draws/poker/PokerDial.h"
#include "draws/poker/PokerDrawScreen.h"
#include "draws/poker/PokerPanel.h"
#include "draws/poker/PokerRanking.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <memory>

namespace {

// An angle of each pointer's stopping grid that reads the rank or the suit.
int rankAngle(int rank)
{
    // Tries the 10° grid from straight up, so rank 1 gives 0 because angle 0 reads the ace. The
    // first match wins when several grid angles lie in one sector.
    for (int a = 0; a < 360; a += 10)
        if (PokerDial::rankAt(a) == rank)
            return a;
    // Reached for a number no sector reads, such as the 0 of an empty card; finishSpin tests
    // isValid() first so that -1 is not set as an angle.
    return -1;
}
int suitAngle(int suit)
{
    // The suit pointer has its own 20° grid. An angle such as 45, which reads hearts, is not on
    // it, so the search returns a grid angle from the same sector.
    for (int a = 0; a < 360; a += 20)
        if (PokerDial::suitAt(a) == suit)
            return a;
    return -1;
}

// Holds what one screen needs and the steps the tests share. A test that opens a second screen has
// to delete or close the first one itself, because the fixture tracks a single screen.
class PokerScreen : public TestEnv
{
protected:
    void SetUp() override
    {
        // A set time makes the countdown texts exact, and the fixed seed makes unforced spins
        // repeatable. Both come before the screen is built, since its end time is counted from the
        // moment of opening.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(9, 0, 0)));
        Random::fixSeed(7);
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<PokerPanel>(*state);
        winners = std::make_unique<WinnersList>();
    }
    void TearDown() override
    {
        // The screen was given raw pointers to the panel and the winners list, so it goes before
        // them. Tests that closed or deleted it leave the QPointer null, which prevents a second
        // delete.
        if (screen)
            delete screen.data();
        TestEnv::TearDown();
    }

    PokerDrawScreen *open()
    {
        screen = new PokerDrawScreen(*state, panel.get(), winners.get());
        // Without this the stage would advance by itself, and checks such as "still turning after
        // 2000 ms" would depend on how fast the test runs.
        screen->stage()->setAutoStep(false);
        screen->show();
        return screen;
    }
    StageModel &model() { return screen->stage()->model(); }
    PictureButton *spinButton() { return screen->findChild<PictureButton *>("图形按钮1"); }
    QLabel *countdown() { return screen->findChild<QLabel *>("倒计时标签"); }
    // Row 660 lies inside the bar, which spans 649 to 671, so the pixel shows the fill and not the
    // frame's edge.
    QRgb barPixel(int x) { return model().backgroundLayer().pixel(x, 660); }

    // Holds the spin button for `ticks` of the bar and releases it.
    void pressAndRelease(int ticks)
    {
        // Press and release are separate events because the power is taken at the release. With 0
        // ticks the power is 0, the shortest spin of 1600 ms; 10 ticks give 1700 ms.
        QTest::mousePress(spinButton(), Qt::LeftButton);
        for (int i = 0; i < ticks; ++i)
            screen->onPowerTick();
        QTest::mouseRelease(spinButton(), Qt::LeftButton);
    }
    // Lets the pointers run out; the card is read from where they stand (or, given, from these angles).
    void finishSpin(PokerCard forced = {})
    {
        // A thousand steps of 10 ms cover 10 s, well beyond the longest spin of 2400 ms at power
        // 80. The cap keeps a pointer that fails to stop from hanging the test.
        for (int i = 0;
             i < 1000 && (model().isRotating(screen->rankPointer()) || model().isRotating(screen->suitPointer())); ++i)
            model().step(10);
        // The angles are overwritten after the pointers stop but before events are processed. The
        // screen reads the card from the event loop, so it sees the forced angles; setting them
        // after processEvents() would be too late.
        if (forced.isValid()) {
            model().setSpriteAngle(screen->rankPointer(), rankAngle(forced.rank));
            model().setSpriteAngle(screen->suitPointer(), suitAngle(forced.suit));
        }
        QCoreApplication::processEvents();
    }
    // One whole turn up to the card being shown. Unless the card is refused, the screen is then
    // registering, and space() has to follow before another draw can spin.
    void draw(PokerCard card, int ticks = 0)
    {
        pressAndRelease(ticks);
        finishSpin(card);
    }
    void space()
    {
        // 32 is the space key. It goes straight to the stage model, so keyboard focus does not
        // matter, and the events are processed before the caller looks at the phase.
        model().keyPressed(32, Qt::NoModifier);
        model().keyReleased(32);
        QCoreApplication::processEvents();
    }
    void endByClock()
    {
        // Lands exactly on the end, where the seconds left are 0, and calls the tick by hand
        // instead of waiting for the timer. The clock stays there, so a screen opened later counts
        // its own duration from that time.
        Clock::setNow(screen->endTime());
        screen->onCountdownTick();
    }
    int count(DailyCounter counter)
    {
        // Reads the day's figure from the log in the test's directory. It adds up over several
        // screens in one test, so loops compare differences or expect growing totals.
        return DailyDrawLog::dailyCount(dir.path(), DailyDrawLog::pokerLogName(), counter);
    }

    // Members are destroyed in reverse order, so the panel, which was built on this state, goes
    // before it.
    std::unique_ptr<AppState> state;
    std::unique_ptr<PokerPanel> panel;
    std::unique_ptr<WinnersList> winners;
    // A closed screen is deleted later from the event loop; the QPointer turns null at that
    // moment, and tests use this to see that it is really gone.
    QPointer<PokerDrawScreen> screen;
};

TEST_F(PokerScreen, OpeningPlacesTheSpritesBlanksTheBarAndStartsTheCountdown)
{
    // Set before opening because the end time is worked out then: 9:00 plus 2 hours is 11:00. One
    // second later 7199 s remain, shown as 01小时59分59秒.
    panel->durationBox()->setText("2");
    open();
    EXPECT_EQ(model().spritePosition(screen->rankPointer()), QPoint(338, 47));
    EXPECT_EQ(model().spritePosition(screen->suitPointer()), QPoint(357, 249));
    EXPECT_EQ(model().spritePosition(screen->keypadBackdrop()), QPoint(32, 110));
    EXPECT_FALSE(model().isSpriteVisible(screen->keypadBackdrop()));
    EXPECT_EQ(model().spritePosition(screen->barFrame()), QPoint(422, 645));
    // The left end, the middle and the last column of the 80 pixels that start at 475.
    for (int x : {475, 515, 554})
        EXPECT_EQ(barPixel(x), qRgb(255, 255, 255)) << x;
    EXPECT_TRUE(screen->countdownTimer()->isActive());
    EXPECT_FALSE(screen->powerTimer()->isActive());
    Clock::advance(1000);
    screen->onCountdownTick();
    EXPECT_EQ(countdown()->text(), "01小时59分59秒");
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ready);
}

TEST_F(PokerScreen, HoldingTheButtonSweepsTheBarAndTheReleaseSpinsByItsPower)
{
    open();
    QTest::mousePress(spinButton(), Qt::LeftButton);
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Charging);
    EXPECT_TRUE(screen->powerTimer()->isActive());
    // The first tick fills up to 475 itself, so the 41st fills up to 515: the pixel at 495 is blue
    // and the one at 535 still white. The power is then 41.
    for (int i = 0; i < 41; ++i)
        screen->onPowerTick();
    EXPECT_EQ(barPixel(475 + 20), qRgb(0, 0, 255));
    EXPECT_EQ(barPixel(475 + 60), qRgb(255, 255, 255));
    QTest::mouseRelease(spinButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->powerTimer()->isActive());
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Spinning);
    EXPECT_FALSE(spinButton()->isEnabled());
    // The play is counted at the release, while the pointers still turn, and not when the card is
    // read.
    EXPECT_EQ(count(DailyCounter::Plays), 1);
    EXPECT_TRUE(sounds.log.contains("loop::/sounds/poker/spin.wav"));
    // Power 41: the pointers turn for 2010 ms, together.
    model().step(2000);
    EXPECT_TRUE(model().isRotating(screen->rankPointer()));
    EXPECT_TRUE(model().isRotating(screen->suitPointer()));
    model().step(20);
    EXPECT_FALSE(model().isRotating(screen->rankPointer()));
    EXPECT_FALSE(model().isRotating(screen->suitPointer()));
    QCoreApplication::processEvents();
    EXPECT_EQ(sounds.log.last(), "stop");
    // The card is the one the pointers' angles read.
    EXPECT_EQ(screen->currentCard(), PokerRules::cardAt(model().spriteAngle(screen->rankPointer()),
                                                        model().spriteAngle(screen->suitPointer())));
}

TEST_F(PokerScreen, OneCardPerSpinAndTheBestCardReplacesTheFormerOne)
{
    open();
    // The count before the first card is the baseline. Later checks against it show that replaced
    // cards are removed and do not pile up.
    const int sprites = model().spriteCount();
    int stops = 0;
    QObject::connect(screen->stage(), &AnimationStage::rotationStopped, [&](int) { ++stops; });
    draw({1, 5}); // the first card always registers and becomes best
    // Both pointers report their own stop, so one spin gives two signals. Reading a card per
    // signal would register a participant twice.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(screen->bestCard(), (PokerCard{1, 5}));
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Registering);
    EXPECT_TRUE(model().isSpriteVisible(screen->keypadBackdrop()));
    EXPECT_EQ(model().spriteCount(), sprites + 2); // the best card and the card on the keypad panel
    const int firstBest = screen->bestCardSprite();
    EXPECT_EQ(model().spritePosition(firstBest), QPoint(765, 96));
    screen->keypad()->pressDigit(1);
    screen->keypad()->pressEnter();
    EXPECT_EQ(screen->ranking().rowCount(), 1); // registered once, not once per pointer
    space();
    draw({4, 13});
    // The new best card gets its own sprite and the old one is removed. With the card on the
    // keypad panel that is again two above the baseline, the same as after the first spin.
    EXPECT_FALSE(model().hasSprite(firstBest));
    EXPECT_EQ(model().spriteCount(), sprites + 2);
    EXPECT_EQ(screen->bestCard(), (PokerCard{4, 13}));
    EXPECT_EQ(model().spritePicture(screen->bestCardSprite()).size(), QSize(171, 255));
}

// Puts one card of each outcome against the same best card: a higher suit, a lower heart, which
// registers without becoming best, and a lower suit that is neither hearts nor spades.
TEST_F(PokerScreen, WhichCardsRegisterAgainstTheNineOfHearts)
{
    struct Row
    {
        PokerCard card;
        bool registers;
        PokerCard bestAfter;
    };
    const Row rows[] = {
        {{4, 5}, true, {4, 5}},   // the 5 of spades registers and becomes best
        {{3, 2}, true, {3, 9}},   // the 2 of hearts registers, the 9 stays best
        {{2, 13}, false, {3, 9}}, // the king of clubs does not register
    };
    for (const Row &row : rows) {
        // The best card is kept by the panel and taken up when a screen opens, so it is set again
        // for each row; the first row would otherwise leave the 5 of spades as the best.
        panel->setBestCard({3, 9});
        open();
        draw(row.card);
        EXPECT_EQ(screen->keypad()->edit()->isVisible(), row.registers) << row.card.code().toStdString();
        EXPECT_EQ(screen->phase(),
                  row.registers ? PokerDrawScreen::Phase::Registering : PokerDrawScreen::Phase::CardShown);
        EXPECT_EQ(screen->bestCard(), row.bestAfter) << row.card.code().toStdString();
        delete screen.data();
    }
}

TEST_F(PokerScreen, BothEnterPathsRegisterAnyTextAndTheListKeepsTheRankedOrder)
{
    open();
    draw({3, 2});
    // Three ways in are used in turn: clicks on the keypad's own keys, Return and Enter in the
    // edit box. The cards rise from one draw to the next, so the expected list is the reverse of
    // the order of registration.
    for (int d : {1, 3, 8})
        QTest::mouseClick(screen->keypad()->digitKey(d), Qt::LeftButton);
    QTest::mouseClick(screen->keypad()->enterKeyLabel(), Qt::LeftButton);
    space();
    draw({4, 1});
    QTest::keyClick(screen->keypad()->edit(), Qt::Key_Return); // an empty number registers too
    space();
    draw({4, 2});
    const QString long_(1000, QLatin1Char('9'));
    QTest::keyClicks(screen->keypad()->edit(), long_);
    QTest::keyClick(screen->keypad()->edit(), Qt::Key_Enter);
    EXPECT_FALSE(screen->keypad()->edit()->isVisible());
    EXPECT_FALSE(model().isSpriteVisible(screen->keypadBackdrop()));
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::CardShown);
    auto *list = screen->findChild<QTreeView *>("超级列表框1");
    ASSERT_TRUE(list);
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        rows << list->model()->index(r, 0).data().toString() + ":" + list->model()->index(r, 1).data().toString();
    EXPECT_EQ(rows, QStringList({"4002:" + long_, "4001:", "3002:138"}));
    EXPECT_TRUE(dialogs.messages.isEmpty()); // no length check on this screen
}

TEST_F(PokerScreen, SpaceReadiesTheNextParticipantAndAPressAnywhereThenSpins)
{
    open();
    // Thirty ticks fill the bar up to 504, so the white pixel at 480 checked after the space
    // proves that the bar was wiped.
    draw({4, 4}, 30);
    QTest::keyClicks(screen->keypad()->edit(), "12");
    model().keyPressed(int('A'), Qt::NoModifier); // not a watched key
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Registering);
    space();
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ready);
    EXPECT_TRUE(spinButton()->isEnabled());
    EXPECT_FALSE(screen->keypad()->edit()->isVisible());
    EXPECT_TRUE(screen->keypad()->edit()->text().isEmpty());
    EXPECT_FALSE(model().isSpriteVisible(screen->keypadBackdrop()));
    // The "12" typed before the space is dropped with the keypad; a number enters the ranking
    // through Enter and not through leaving the keypad.
    EXPECT_EQ(screen->ranking().rowCount(), 0); // nothing registered
    EXPECT_EQ(barPixel(480), qRgb(255, 255, 255));
    EXPECT_TRUE(model().watchedKeys().isEmpty());
    // No grab: a left press far from the button charges, its release spins.
    QTest::mousePress(screen->stage(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Charging);
    QTest::mouseRelease(screen->stage(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Spinning);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// With the queen of spades as best, the 10 of diamonds is refused and the king of spades becomes
// best, so both kinds of notice are measured for width and line breaks at two display sizes.
TEST_F(PokerScreen, TheParticipantsLineFitsAndBreaksOnlyBetweenPhrases)
{
    // The longest lines the screen shows, at the design size and on a wide display.
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        state = std::make_unique<AppState>(dir.path(), size);
        panel->setBestCard({4, 12});
        open();
        draw({1, 10}); // below the best suit: "本次不能登记"
        auto *notice = screen->findChild<QLabel *>("提示标签");
        const QString notRegistered = notice->text();
        space();
        draw({4, 13}); // the new best: "请登记手机号码"
        for (const QString &text : {notRegistered, notice->text()}) {
            ASSERT_TRUE(text.contains(QStringLiteral("登记"))) << text.toStdString();
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // The width of the unwrapped line is measured against the label's contents, so a
                // line that is too long fails here even if the label would cut or wrap it.
                EXPECT_LE(QFontMetrics(notice->font()).horizontalAdvance(lines[i]), notice->contentsRect().width())
                    << lines[i].toStdString();
                // The last line has no break after it and is left out. The others must end in one
                // of these marks, which means that the break falls between phrases.
                if (i + 1 < lines.size())
                    EXPECT_TRUE(QStringLiteral("，。：").contains(lines[i].back())) << lines[i].toStdString();
            }
        }
        delete screen.data();
    }
}

TEST_F(PokerScreen, ThirtyPressesASecondGiveOneSpin)
{
    open();
    // Thirty rounds of 33 ms are 990 ms, less than the shortest spin of 1600 ms. The first release
    // starts the spin, and the 59 later presses all fall while the pointers turn.
    for (int i = 0; i < 30; ++i) {
        QTest::mousePress(spinButton(), Qt::LeftButton);
        QTest::mouseRelease(spinButton(), Qt::LeftButton);
        QTest::mousePress(screen->stage(), Qt::LeftButton, {}, QPoint(60, 60));
        QTest::mouseRelease(screen->stage(), Qt::LeftButton, {}, QPoint(60, 60));
        model().step(33);
    }
    EXPECT_EQ(count(DailyCounter::Plays), 1);
    finishSpin();
    EXPECT_NE(screen->phase(), PokerDrawScreen::Phase::Spinning);
}

TEST_F(PokerScreen, AtTheEndTheBestCardsTakeThePrizesInOrder)
{
    // With quantities 1, 1, 0 the king of spades takes the first prize and the ace of diamonds the
    // second, although the ace was registered first.
    panel->quantityBox(1)->setText("1");
    panel->quantityBox(2)->setText("1");
    panel->quantityBox(3)->setText("0");
    open();
    draw({1, 1});
    screen->keypad()->edit()->setText("13800000001");
    screen->keypad()->enterKey();
    space();
    draw({4, 13});
    screen->keypad()->edit()->setText("13800000002");
    screen->keypad()->enterKey();
    space();
    // The panel's duration is left untouched, and the expected text holds for one hour: 3600 -
    // 3599 leaves one second, in which nobody has won yet.
    Clock::advance(3599 * 1000);
    screen->onCountdownTick();
    EXPECT_EQ(countdown()->text(), "00分01秒");
    EXPECT_EQ(winners->count(), 0);
    endByClock();
    EXPECT_EQ(countdown()->text(), "活动时间结束");
    ASSERT_EQ(winners->count(), 2);
    EXPECT_EQ(winners->row(0).number, "13800000002");
    EXPECT_EQ(winners->row(0).prizeClass, "扑克奖");
    EXPECT_EQ(winners->row(0).prizeName, panel->nameBox(1)->text());
    EXPECT_EQ(winners->row(1).number, "13800000001");
    EXPECT_EQ(winners->row(1).prizeName, panel->nameBox(2)->text());
    EXPECT_EQ(winners->row(1).claimed, "否");
    EXPECT_EQ(count(DailyCounter::Wins), 2);
    EXPECT_EQ(dialogs.messageTexts(), QStringList({"活动结束,请在前台报手机号查询中奖情况"}));
    EXPECT_TRUE(spinButton()->isHidden());
    EXPECT_FALSE(screen->countdownTimer()->isActive());
    // Run once: further ticks change nothing; presses are refused.
    screen->onCountdownTick();
    EXPECT_EQ(winners->count(), 2);
    // The button is hidden by now, so the press goes to the stage, which starts a spin in the
    // Ready phase; in the Ended phase it must not.
    QTest::mousePress(screen->stage(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ended);
    EXPECT_FALSE(screen->findChild<QLabel *>("提示标签")->text().isEmpty());
}

TEST_F(PokerScreen, PrizeDistributionCases)
{
    struct Row
    {
        QStringList quantities;
        int registrations;
        QStringList prizes; // the prize name index of each winner, best first
        int wins;
    };
    const Row rows[] = {
        {{"0", "0", "1"}, 3, {"3"}, 1},
        {{"2", "2", "2"}, 3, {"1", "1", "2"}, 3}, // more prizes than registrations
        {{"1", "1", "1"}, 0, {}, 0},              // nobody registered: no rows, no wins counted
    };
    for (const Row &row : rows) {
        // A fresh list for each row, made before open() because the screen is given the pointer.
        // Rows from the previous case would otherwise be counted again.
        winners = std::make_unique<WinnersList>();
        for (int i = 0; i < 3; ++i)
            panel->quantityBox(i + 1)->setText(row.quantities[i]);
        const int winsBefore = count(DailyCounter::Wins);
        dialogs.clear();
        open();
        for (int i = 0; i < row.registrations; ++i) {
            // King, queen and jack of spades. The later ones rank below the best but share its
            // suit, so they register; the king registers again in a later row because an equal
            // card counts as a new best.
            draw({4, 13 - i});
            screen->keypad()->pressEnter();
            space();
        }
        endByClock();
        QStringList got;
        for (const WinnerRow &w : winners->rows())
            got << QString::number(panel->nameBox(1)->text() == w.prizeName   ? 1
                                   : panel->nameBox(2)->text() == w.prizeName ? 2
                                                                              : 3);
        EXPECT_EQ(got, row.prizes) << row.quantities.join(',').toStdString();
        EXPECT_EQ(count(DailyCounter::Wins) - winsBefore, row.wins);
        EXPECT_EQ(dialogs.messageTexts(), QStringList({"活动结束,请在前台报手机号查询中奖情况"}));
        delete screen.data();
    }
}

TEST_F(PokerScreen, ZeroOrNonsenseDurationsEndAtTheFirstTick)
{
    for (const char *duration : {"0", "0.5", "-1", "abc"}) {
        panel->durationBox()->setText(duration);
        dialogs.clear();
        open();
        // These texts come to 0 hours, so the end time equals the opening time. Opening does not
        // test for that; the end comes with the first tick.
        EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ready) << duration;
        screen->onCountdownTick();
        EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ended) << duration;
        EXPECT_EQ(countdown()->text(), "活动时间结束");
        delete screen.data();
    }
    // Too many hours to count are capped at one day. The end can be compared with the current time
    // exactly because the clock has not moved since opening.
    panel->durationBox()->setText("1e12");
    open();
    EXPECT_EQ(screen->endTime(), Clock::now().addSecs(24 * 3600));
}

TEST_F(PokerScreen, TimeRunningOutMidSpinStopsTheBarAndTheKeypadAndRefusesMoreSpins)
{
    open();
    // While the bar is charging.
    QTest::mousePress(spinButton(), Qt::LeftButton);
    screen->onPowerTick();
    endByClock();
    EXPECT_FALSE(screen->powerTimer()->isActive());
    EXPECT_TRUE(spinButton()->isHidden());
    // The clock is left at this screen's end. The next one counts its duration from there and
    // starts with its full time, so the three cases do not affect each other.
    delete screen.data();

    // While the pointers turn: the card shows no keypad and nothing registers.
    open();
    pressAndRelease(10);
    // Ten ticks make a spin of 1700 ms, so after 500 ms the end comes while both pointers turn.
    // The king of spades forced afterwards would register in a running activity.
    model().step(500);
    endByClock();
    finishSpin({4, 13});
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ended);
    EXPECT_FALSE(screen->keypad()->edit()->isVisible());
    EXPECT_EQ(sounds.log.last(), "stop");
    delete screen.data();

    // While the keypad is open: it closes, and the number typed is not registered.
    open();
    // Hearts register whatever the best card is, so the keypad opens here regardless of what the
    // earlier cases left in the panel.
    draw({3, 3});
    QTest::keyClicks(screen->keypad()->edit(), "139");
    endByClock();
    EXPECT_FALSE(screen->keypad()->edit()->isVisible());
    EXPECT_FALSE(model().isSpriteVisible(screen->keypadBackdrop()));
    EXPECT_EQ(screen->ranking().rowCount(), 0);
    // After the end the space key must not bring the screen back to Ready, as it does after a card
    // during the activity.
    space();
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ended);
    EXPECT_TRUE(spinButton()->isHidden());
}

TEST_F(PokerScreen, TheBestCardOutlivesTheScreen)
{
    open();
    draw({2, 3});
    screen->close();
    EXPECT_EQ(state->drawMode(), 0);
    // The close posts a deferred deletion. It is delivered here explicitly so that the old screen
    // is gone before open() puts a new one into the fixture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(screen);
    open();
    EXPECT_EQ(screen->bestCard(), (PokerCard{2, 3}));
    ASSERT_NE(screen->bestCardSprite(), 0); // the box shows it again
    EXPECT_EQ(model().spritePosition(screen->bestCardSprite()), QPoint(765, 96));
    // QImage counts pictures of different pixel formats as unequal, so the card picture is
    // converted to the sprite's format before the comparison.
    EXPECT_EQ(model().spritePicture(screen->bestCardSprite()),
              QImage(PokerDrawScreen::cardPicture({2, 3}))
                  .convertToFormat(model().spritePicture(screen->bestCardSprite()).format()));
    draw({1, 13}); // diamonds below the best suit: no keypad
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::CardShown);
}

TEST_F(PokerScreen, LeavingWithRegistrationsBeforeTheEndAsksAndYesHandsOutThePrizesFirst)
{
    // Esc, and a close from elsewhere (the window system), ask the same question; No keeps the activity going.
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "close");
        winners = std::make_unique<WinnersList>();
        dialogs.clear();
        open();
        draw({4, 1});
        screen->keypad()->edit()->setText("13700000001");
        screen->keypad()->pressEnter();
        auto leave = [&] {
            if (byEsc) {
                QTest::keyClick(screen, Qt::Key_Escape);
            } else {
                screen->close();
            }
        };
        // Answers are queued before leaving, because the question is asked and answered inside the
        // key press or the close.
        dialogs.queueAnswer(MessageAnswer::No);
        leave();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::CardShown);
        EXPECT_TRUE(screen->countdownTimer()->isActive());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains("1 张牌登记"));
        EXPECT_EQ(winners->count(), 0);

        dialogs.queueAnswer(MessageAnswer::Yes);
        leave();
        // The question once (not the general one as well), then the end as the countdown brings it.
        EXPECT_EQ(dialogs.messageTexts().mid(1),
                  QStringList({dialogs.messages[0].text, "活动结束,请在前台报手机号查询中奖情况"}));
        ASSERT_EQ(winners->count(), 1);
        EXPECT_EQ(winners->row(0).number, "13700000001");
        EXPECT_EQ(winners->row(0).prizeName, panel->nameBox(1)->text());
        // The winners list is new in each pass but the log is not: the Esc pass brings the day's
        // wins to 1 and the close pass to 2.
        EXPECT_EQ(count(DailyCounter::Wins), byEsc ? 1 : 2);
        // The screen closes from the event loop once the end message is answered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
        EXPECT_EQ(state->drawMode(), 0);
    }
}

TEST_F(PokerScreen, ClosingMidSpinAndAtTheEndLeavesNothingRunning)
{
    // Mid-spin: the pointers stop after the close, and their queued report finds nothing to show.
    open();
    pressAndRelease(5);
    model().step(100);
    screen->close();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->countdownTimer()->isActive());
    // Well past the 1650 ms of a spin at power 5, so both pointers stop on a screen that is
    // already closed.
    model().step(3000);
    QCoreApplication::processEvents();
    // Processing events may already have deleted the screen. If it still exists, it must have
    // stayed in Spinning, with no card read, no keypad shown and no key watched.
    if (screen) {
        EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Spinning);
        EXPECT_FALSE(screen->keypad()->isShown());
        EXPECT_TRUE(model().watchedKeys().isEmpty());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen);
    EXPECT_EQ(sounds.log.last(), "stop");
    EXPECT_EQ(state->drawMode(), 0);

    // At the end: the operator closes the screen while the end message is up; the prizes are already handed out.
    open();
    draw({4, 13});
    screen->keypad()->edit()->setText("13800000009");
    screen->keypad()->pressEnter();
    space();
    dialogs.clear();
    QPointer<PokerDrawScreen> s = screen;
    PokerDrawScreen::Phase phaseAtMessage{};
    QString countdownAtMessage;
    // -1 cannot be a row count, so the later check for 1 also fails if the message was never
    // shown.
    int rowsAtMessage = -1;
    // Runs while the end message is up, inside endByClock(). It records what the operator would
    // see at that moment and then closes the screen from within its own end.
    dialogs.whileShown = [&](const MessageRequest &) {
        if (!s)
            return;
        phaseAtMessage = s->phase();
        countdownAtMessage = s->findChild<QLabel *>("倒计时标签")->text();
        rowsAtMessage = winners->count();
        s->close();
    };
    endByClock();
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    dialogs.whileShown = nullptr;
    EXPECT_EQ(dialogs.messageTexts(), QStringList({"活动结束,请在前台报手机号查询中奖情况"}));
    EXPECT_EQ(phaseAtMessage, PokerDrawScreen::Phase::Ended);
    EXPECT_EQ(countdownAtMessage, "活动时间结束");
    EXPECT_EQ(rowsAtMessage, 1);
    if (s) {
        EXPECT_FALSE(s->isVisible());
        EXPECT_FALSE(s->countdownTimer()->isActive());
        EXPECT_FALSE(s->powerTimer()->isActive());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s);
    EXPECT_EQ(state->drawMode(), 0);
    // The close came in the middle of the end, yet the prize was handed out exactly once.
    ASSERT_EQ(winners->count(), 1);
    EXPECT_EQ(winners->row(0).number, "13800000009");
    EXPECT_EQ(dialogs.messages.size(), 1); // the close asked nothing more
}

TEST_F(PokerScreen, InputWhileThePointersTurnIsIgnoredAndTheCardIsReadOnce)
{
    open();
    draw({4, 2});
    screen->keypad()->pressEnter();
    space();
    pressAndRelease(20);
    model().step(200);
    // A second press of the button and of the stage, space (pressed and held), Enter from the number block and the
    // keypad's enter label: none is taken while the pointers turn.
    QTest::mouseClick(spinButton(), Qt::LeftButton);
    QTest::mouseClick(screen->stage(), Qt::LeftButton, {}, QPoint(60, 60));
    // Pressed and not released, so the key is still down when the card appears; the release
    // follows after the phase has been checked.
    QTest::keyPress(screen, Qt::Key_Space);
    QTest::keyClick(screen, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(screen, Qt::Key_Return);
    screen->keypad()->pressEnter();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Spinning);
    // One play for the first draw and one for the spin under way; the clicks during the turn add
    // none.
    EXPECT_EQ(count(DailyCounter::Plays), 2);
    EXPECT_EQ(screen->ranking().rowCount(), 1);
    finishSpin({4, 5});
    // The space held through the spin does not pass the card by; a new press does.
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Registering);
    QTest::keyRelease(screen, Qt::Key_Space);
    QTest::keyClick(screen->keypad()->edit(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(screen->keypad()->edit(), Qt::Key_Enter, Qt::KeypadModifier); // the keypad is gone
    EXPECT_EQ(screen->ranking().rowCount(), 2);
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::CardShown);
    QTest::keyClick(screen, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ready);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PokerScreen, EscWhileTheButtonIsHeldOrThePointersTurn)
{
    // Held: the charge is dropped before the question, so a release lost to the question spins nothing.
    open();
    QTest::mousePress(spinButton(), Qt::LeftButton);
    screen->onPowerTick();
    dialogs.queueAnswer(MessageAnswer::No);
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(dialogs.messageTexts(), QStringList({GameScreen::leaveQuestion()}));
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ready);
    EXPECT_FALSE(screen->powerTimer()->isActive());
    EXPECT_EQ(barPixel(475), qRgb(255, 255, 255));
    // The release that arrives after the question finds no charge, so it starts no spin and counts
    // no play.
    QTest::mouseRelease(spinButton(), Qt::LeftButton);
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ready);
    EXPECT_EQ(count(DailyCounter::Plays), 0);

    // Turning, nothing registered: the pointers stop while the question stands, and the card is not read behind
    // it; No shows the card then.
    pressAndRelease(3);
    dialogs.clear();
    // The question stays open and unanswered, so the key press returns and the pointers can run
    // out behind it.
    dialogs.leaveStanding();
    QTest::keyClick(screen, Qt::Key_Escape);
    finishSpin({3, 7});
    EXPECT_EQ(dialogs.messageTexts(), QStringList({GameScreen::leaveQuestion()}));
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Spinning);
    ASSERT_TRUE(dialogs.answerStanding(MessageAnswer::No));
    // The card is read from the event loop after the answer, hence the wait. The angles set while
    // the question stood are still there, so it reads the 7 of hearts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->phase() == PokerDrawScreen::Phase::Registering; }));
    EXPECT_EQ(screen->currentCard(), (PokerCard{3, 7}));
    screen->keypad()->edit()->setText("13600000003");
    screen->keypad()->pressEnter();
    space();

    // Turning with a registration: Yes ends the activity at once (the card still turning never registers).
    pressAndRelease(3);
    // 100 ms into a spin of 1630 ms, so Yes arrives while the second card is undecided. The one
    // winner is the number registered before.
    model().step(100);
    dialogs.clear();
    dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(dialogs.messages.size(), 2);
    ASSERT_EQ(winners->count(), 1);
    EXPECT_EQ(winners->row(0).number, "13600000003");
    model().step(3000);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen);
    EXPECT_EQ(winners->count(), 1);
    EXPECT_EQ(state->drawMode(), 0);
}

// The time runs out while the question to end early stands: nothing is handed out behind it. Yes ends the activity
// then, the prizes handed out once; after No the next tick of the countdown ends it, and Esc then closes the screen
// without a question.
TEST_F(PokerScreen, TheEndComingWhileTheQuestionStandsWaitsForTheAnswerAndHandsOutThePrizesOnce)
{
    for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
        winners = std::make_unique<WinnersList>();
        dialogs.clear();
        open();
        draw({4, 6});
        screen->keypad()->pressEnter();
        dialogs.leaveStanding();
        QTest::keyClick(screen, Qt::Key_Escape);
        ASSERT_EQ(dialogs.standingCount(), 1);
        endByClock();
        EXPECT_NE(screen->phase(), PokerDrawScreen::Phase::Ended);
        EXPECT_EQ(winners->count(), 0);
        EXPECT_EQ(dialogs.messages.size(), 1);
        ASSERT_TRUE(dialogs.answerStanding(answer));
        if (answer == MessageAnswer::No) {
            // The tick is sent once no question stands on this screen any more; sent earlier it
            // would again be held back, as the one above was.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs::standing(screen) == 0; }));
            QCoreApplication::processEvents();
            endByClock();
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ended);
            // Esc after the end must add no message, since the prizes are already handed out and
            // there is nothing left to ask.
            const qsizetype asked = dialogs.messages.size();
            QTest::keyClick(screen, Qt::Key_Escape);
            EXPECT_EQ(dialogs.messages.size(), asked);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
        EXPECT_EQ(winners->count(), 1);
        EXPECT_EQ(dialogs.messageTexts().count("活动结束,请在前台报手机号查询中奖情况"), 1);
    }
}

TEST_F(PokerScreen, TheConsoleOpensThePokerScreenForModeSix)
{
    // A state of its own for the console, on the same directory. The fixture's open() is not used
    // here, so its screen pointer stays null.
    AppState consoleState(dir.path(), QSize(1024, 768));
    ConsoleWindow console(consoleState);
    // The panel index counts from 0 while the draw mode counts from 1, so panel 5 is stored as
    // mode 6. Saving has to come before startActivity(), which opens the screen of the stored
    // mode.
    console.openModePanel(5);
    console.findChild<PokerPanel *>()->save();
    ASSERT_EQ(consoleState.drawMode(), 6);
    console.launcher()->startActivity();
    // The cast gives null for a screen of another type, so the check covers the kind of screen and
    // not just that one was opened.
    auto *opened = qobject_cast<PokerDrawScreen *>(console.launcher()->screen(6));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->findChild<QWidget *>("window7")->parentWidget(), opened);
    opened->close();
}

} // namespace
