#include "TestEnv.h"

#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/game/DesignLayout.h"
#include "draws/game/GameScreen.h"
#include "draws/game/PrizeQuantity.h"
#include "draws/game/SoundFolder.h"
#include "draws/game/WinPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/Sequence.h"
#include "platform/SoundPlayer.h"
#include "platform/TimeScale.h"

namespace {

TEST(PrizeQuantityTest, AvailabilityDecreaseAndTheCanonicalText)
{
    // Each row gives the raw text, whether it counts as available just as it stands, and the form
    // it is rewritten to. The two answers can differ: " 2" is not available as typed, yet its
    // canonical form "2" is.
    struct Case
    {
        const char *text;
        bool available;
        const char *canonical;
    };
    // The rows pair plain numbers with their near misses. Leading zeros go, so "007" becomes "7",
    // fractions stay, and both negative and empty text turn into "0". "abc" is available as raw
    // text but becomes "0", which is not.
    for (const Case &c : {Case{"1", true, "1"},
                          {"12", true, "12"},
                          {"05", true, "5"},
                          {"007", true, "7"},
                          {"0.5", true, "0.5"},
                          {"2.5", true, "2.5"},
                          {"0", false, "0"},
                          {"", false, "0"},
                          {"-1", false, "0"},
                          {"-0", false, "0"},
                          {" 2", false, "2"},
                          {"+2", false, "2"},
                          {"abc", true, "0"},
                          {"1e9", true, "1000000000"}}) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(PrizeQuantity::isAvailable(text), c.available) << c.text;
        const QString canonical = PrizeQuantity::canonicalQuantity(text);
        EXPECT_EQ(canonical, QString::fromUtf8(c.canonical)) << c.text;
        // What a panel writes back, the screen reads as the panel's check did: a positive number is available.
        EXPECT_EQ(PrizeQuantity::isAvailable(canonical), PrizeQuantity::readNumber(text) > 0.0000001) << c.text;
    }
    EXPECT_EQ(PrizeQuantity::decreased(QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(PrizeQuantity::decreased(QStringLiteral("05")), QStringLiteral("4"));
    // Taking one away does not stop at zero: 0.5 - 1 gives "-0.5". Negative quantities can
    // therefore occur, and the check for used up prizes below has to accept them.
    EXPECT_EQ(PrizeQuantity::decreased(QStringLiteral("0.5")), QStringLiteral("-0.5"));
    EXPECT_EQ(PrizeQuantity::decreased(QStringLiteral("1")), QStringLiteral("0"));
    // Zero, negative and empty entries all count as used up, while a single "1" among them is
    // enough to make the answer false.
    EXPECT_TRUE(PrizeQuantity::allUsedUp({QStringLiteral("0"), QStringLiteral("-1"), QString()}));
    EXPECT_FALSE(PrizeQuantity::allUsedUp({QStringLiteral("0"), QStringLiteral("1")}));

    // The ratio is a whole number with its fraction cut, not rounded, so 3.9 gives 3. The result
    // never drops below 1 in these cases: "0.5" would cut to 0 and gives 1, as do negative,
    // unreadable and non-finite texts.
    EXPECT_EQ(PrizeQuantity::ratioFromText(QStringLiteral("3")), 3);
    EXPECT_EQ(PrizeQuantity::ratioFromText(QStringLiteral("3.9")), 3);
    EXPECT_EQ(PrizeQuantity::ratioFromText(QStringLiteral("1e9")), 1000000000);
    for (const char *bad : {"0", "-3", "-4", "abc", "", "0.5", "nan", "inf"})
        EXPECT_EQ(PrizeQuantity::ratioFromText(QString::fromUtf8(bad)), 1) << bad;
}

TEST(WinPanelTest, CentredWithFractionsCutAndTheKeypadOnThePanel)
{
    // The second size is 256 larger in both directions, so the corner moves by half of that: 180 +
    // 128 = 308 and 167 + 128 = 295.
    EXPECT_EQ(WinPanel::centredIn(QSize(1024, 768)), QPoint(180, 167));
    EXPECT_EQ(WinPanel::centredIn(QSize(1280, 1024)), QPoint(308, 295));
    // Key positions are offsets from the panel's corner, so the keypad moves with the panel. Keys
    // are 32 apart: 9 lies 64 right of 7, 3 lies 64 below 9, and the 0 key is one row further down
    // and two keys wide.
    const KeypadLayout keys = WinPanel::keypadOn(QPoint(180, 167));
    EXPECT_EQ(keys.edit.topLeft(), QPoint(180 + 221, 167 + 164));
    EXPECT_EQ(keys.digits[7].topLeft(), QPoint(180 + 304, 167 + 266));
    EXPECT_EQ(keys.digits[9].topLeft(), QPoint(180 + 368, 167 + 266));
    EXPECT_EQ(keys.digits[3].topLeft(), QPoint(180 + 368, 167 + 330));
    EXPECT_EQ(keys.digits[0], QRect(180 + 304, 167 + 362, 64, 32));
    EXPECT_EQ(keys.enter.topLeft(), QPoint(180 + 402, 167 + 332));
    EXPECT_EQ(keys.backspace.topLeft(), QPoint(180 + 402, 167 + 233));
}

// Gives each test its own AppState on a 1024 by 768 screen, the same size as the design, so
// positions are unscaled unless a test sets another draw screen size.
class GameScreenTest : public TestEnv
{
protected:
    void SetUp() override { state = std::make_unique<AppState>(dir.path(), QSize(1024, 768)); }

    // A screen with one label and a keypad over its stage, and a recording in its sound folder.
    class Probe : public GameScreen
    {
    public:
        explicit Probe(AppState &state) : GameScreen(state, QStringLiteral("window9"), QStringLiteral("probe"))
        {
            label = new QLabel(QStringLiteral("奖"), surface());
            designLayout()->place(label, QRect(100, 200, 300, 60));
            keypad = new Keypad(surface(), KeypadConfig::egg(), this);
            designLayout()->placeKeypad(keypad, WinPanel::keypadOn(QPoint(180, 167)));
            // Puts a real file in the screen's own folder, so that soundFile has something to find
            // and the tests can see the folder disappear with the screen.
            soundFolder().write(QStringLiteral(":/sounds/wheel/Winning.mp3"), QStringLiteral("Winning.mp3"));
        }
        // A sequence that waits, then touches the screen: the label and the keypad.
        QCoro::Task<> pauseThenTouch(int ms)
        {
            // The pause yields false when the screen was closed during the wait. The sequence must
            // then return before it reaches the label or the keypad, because the screen is deleted
            // once its sequences have ended.
            const bool open = co_await sequences().pause(ms);
            if (!open)
                co_return;
            label->setText(QStringLiteral("后"));
            keypad->show();
        }
        // Makes the inherited endActivity callable from the tests.
        void end() { endActivity(); }
        QLabel *label = nullptr;
        Keypad *keypad = nullptr;
    };

    std::unique_ptr<AppState> state;
};

TEST_F(GameScreenTest, DesignIsScaledOnAProjectorAndControlsFollowAResize)
{
    state->setDrawScreenSize(QSize(1920, 1080));
    QPointer<Probe> screen = new Probe(*state);
    screen->show();
    EXPECT_EQ(screen->size(), QSize(1920, 1080));
    EXPECT_EQ(screen->stage()->model().size(), QSize(1024, 768));
    // Height is the tighter side: 1080 / 768 = 1.40625, which makes the design 1440 wide and
    // leaves (1920 - 1440) / 2 = 240 on each side. The label's x is 100 · 1.40625 = 140.6, cut to
    // 140, plus 240.
    const double s = 1080.0 / 768.0;
    EXPECT_EQ(screen->label->geometry().topLeft(), QPoint(240 + 140, 281)) << "x 100·s + 240, y 200·s";
    EXPECT_NEAR(screen->label->width(), 300 * s, 1.5);
    EXPECT_NEAR(screen->label->height(), 60 * s, 1.5);
    EXPECT_EQ(screen->keypad->edit()->geometry(), screen->stage()->toWidget(QRect(401, 331, 200, 36)));
    EXPECT_NEAR(QFontInfo(screen->keypad->edit()->font()).pixelSize(), 22 * s, 1);

    // At the design's own size the scale is 1 and the margin 0, so the controls must return to
    // exactly their design rectangles, with no rounding left over from the larger size.
    screen->resize(1024, 768);
    EXPECT_EQ(screen->label->geometry(), QRect(100, 200, 300, 60));
    EXPECT_EQ(screen->keypad->edit()->geometry(), QRect(401, 331, 200, 36));
    screen->close();
}

TEST_F(GameScreenTest, EscAsksAndEndsTheActivityOnlyOnYes)
{
    // A value other than 0, so that the reset to 0 on leaving can be told from a mode that was
    // never set.
    state->setDrawMode(5);
    QPointer<Probe> screen = new Probe(*state);
    screen->show();
    // The folder is taken while the screen is open, since soundFile returns an empty string after
    // closing. A bare relative name would resolve to the current directory, which exists too,
    // hence the comparison with it below.
    const QString folder = QFileInfo(screen->soundFile(QStringLiteral("Winning.mp3"))).absolutePath();
    ASSERT_TRUE(QFileInfo::exists(folder));
    EXPECT_NE(QDir(folder), QDir::current());

    // The answer has to be queued before the key is sent, because the question is asked and
    // answered inside the key click.
    dialogs.queueAnswer(MessageAnswer::No);
    QTest::keyClick(screen, Qt::Key_Escape);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, GameScreen::leaveQuestion());
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(state->drawMode(), 5);

    // From the phone box too: the keypad's box does not swallow Esc.
    screen->keypad->show();
    dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::keyClick(screen->keypad->edit(), Qt::Key_Escape);
    EXPECT_EQ(dialogs.messages.size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the private recordings go with the screen";
}

TEST_F(GameScreenTest, ClosedDuringASequenceTheSequenceEndsUntouchedAndThenTheScreenGoes)
{
    TimeScale::setFactor(1); // a wait the close must cut short
    state->setDrawMode(5);
    QPointer<Probe> screen = new Probe(*state);
    screen->show();
    // 700000 ms is more than eleven minutes, whereas the test later waits at most one second, so
    // it passes only if closing ends the pause early.
    screen->sequences().run(screen->pauseThenTouch(700000));
    ASSERT_EQ(screen->sequences().running(), 1);
    QString labelAtTheEnd;
    // The label's text is copied at the moment the last sequence ends, as the label no longer
    // exists when the test compares it.
    QObject::connect(&screen->sequences(), &SequenceScope::allEnded, screen,
                     [&] { labelAtTheEnd = screen->label->text(); });
    screen->close();
    EXPECT_TRUE(screen->isHidden());
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_TRUE(screen->soundFile(QStringLiteral("Winning.mp3")).isEmpty());
    // Closing has already hidden the screen and reset the mode, but the object must survive this
    // delivery of deferred deletes because its coroutine has yet to resume.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(screen.isNull()) << "kept while its sequence may still resume";
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }, 1000));
    EXPECT_EQ(labelAtTheEnd, QStringLiteral("奖")) << "the sequence touched nothing";
    TimeScale::setFactor(0);

    // Without a sequence running, it goes at once.
    screen = new Probe(*state);
    screen->show();
    screen->sequences().run(screen->pauseThenTouch(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->label->text() == QStringLiteral("后"); }));
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(GameScreenTest, ClosingStopsEverySoundOfTheScreenAndNoOtherWindowsSound)
{
    // Sounds that do not end at once stay in the playing lists, which lets the test count them
    // before and after the close.
    sounds.setEndsAtOnce(SoundChannel::Effect, false);
    sounds.setEndsAtOnce(SoundChannel::Music, false);
    SoundPlayer elsewhere; // another window's player: the voice page, another screen
    elsewhere.play(QStringLiteral(":/sounds/wheel/Winning.mp3"), true);
    elsewhere.effect(Keypad::digitSound(1));
    QPointer<Probe> screen = new Probe(*state);
    screen->show();
    screen->sound().play(screen->soundFile(QStringLiteral("Winning.mp3")), true);
    screen->keypad->show();
    screen->keypad->pressDigit(7); // the keypad's own click
    // One sound per channel belongs to the other player and one to the screen. After the close one
    // of each is left, and its source tells whose it is: the screen's music came from its folder
    // and its click was digit 7.
    ASSERT_EQ(sounds.playing(SoundChannel::Music).size(), 2);
    ASSERT_EQ(sounds.playing(SoundChannel::Effect).size(), 2);
    screen->close();
    ASSERT_EQ(sounds.playing(SoundChannel::Music).size(), 1);
    EXPECT_EQ(sounds.playing(SoundChannel::Music)[0].source, QStringLiteral(":/sounds/wheel/Winning.mp3"));
    ASSERT_EQ(sounds.playing(SoundChannel::Effect).size(), 1);
    EXPECT_EQ(sounds.playing(SoundChannel::Effect)[0].source, Keypad::digitSound(1));
}

TEST_F(GameScreenTest, TheEndOfTheActivityRunsOnceAndAHeldKeyRepeatsNothing)
{
    state->setDrawMode(5);
    QPointer<Probe> screen = new Probe(*state);
    screen->show();
    // Key 32 is the space bar.
    screen->stage()->watchKeys(400, {32});
    int ends = 0;
    // The handler ends the activity from inside the stage's own signal, so the stage is stepped
    // again below while this call is still waiting for the end message.
    QObject::connect(screen->stage(), &AnimationStage::watchedKeyPressed, screen, [&] {
        ++ends;
        screen->end();
    });
    // While the end message is up the space bar is still held, and the stage would repeat it.
    dialogs.whileShown = [&](const MessageRequest &) {
        if (screen)
            screen->stage()->model().step(1000);
    };
    screen->stage()->model().keyPressed(32, Qt::NoModifier);
    // The callback refers to a local variable of this test and must not stay behind in the dialogs
    // after it.
    dialogs.whileShown = {};
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{GameScreen::endMessage()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(GameScreenTest, EndOfTheActivityShowsItsMessageThenCloses)
{
    state->setDrawMode(5);
    QPointer<Probe> screen = new Probe(*state);
    screen->show();
    screen->end();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Compares with the literal words, so a change to the message text itself shows up here, which
    // a comparison with endMessage() would not reveal.
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(state->drawMode(), 0);
}

} // namespace

namespace {

// A screen deleted without a close (the console going away) still runs its own onClosing() and ends its
// sequences while its own members are whole, in its own destructor.
TEST_F(GameScreenTest, DeletedWithoutACloseTheScreenEndsItsOwnPartWhileItsMembersAreWhole)
{
    class Owned : public GameScreen
    {
    public:
        Owned(AppState &state, QStringList &log)
            : GameScreen(state, QStringLiteral("window9"), QStringLiteral("owned")), m_log(log)
        {
        }
        ~Owned() override { endBeforeDestruction(); }
        QCoro::Task<> waitThenNote()
        {
            const bool open = co_await sequences().pause(100000);
            // The subclass's own member, gone once its destructor has run.
            m_notes << (open ? QStringLiteral("resumed") : QStringLiteral("ended"));
            m_log << m_notes.last();
        }

    protected:
        void onClosing() override
        {
            m_notes << QStringLiteral("closing");
            m_log << QStringLiteral("onClosing");
        }

    private:
        QStringList m_notes;
        QStringList &m_log;
    };
    QStringList log;
    auto *screen = new Owned(*state, log);
    screen->show();
    state->setDrawMode(5);
    screen->sequences().run(screen->waitThenNote());
    delete screen;
    EXPECT_EQ(log, (QStringList{"onClosing", "ended"}));
    EXPECT_EQ(state->drawMode(), 0);
}

} // namespace
