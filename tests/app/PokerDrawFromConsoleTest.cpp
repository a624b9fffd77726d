/*
 * Plays the poker draw from the console and closes the console with cards registered or with the
 * pointers still turning. The stage does not step by itself here: the tests advance its model by
 * hand and then let the event loop deliver what was queued. Questions and announcements are
 * recorded in the fixture's dialogs, where an answer can be queued beforehand. The outcome is
 * checked both in the console's winners list and in the Winrecord table on disk, which shows
 * whether the prizes were handed out before the save.
 */
#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "app/ConsoleWindow.h"
#include "components/AnimationStage.h"
#include "components/TableStore.h"
#include "draws/game/Keypad.h"
#include "draws/poker/PokerDrawScreen.h"
#include "draws/poker/PokerPanel.h"
#include "draws/poker/PokerRanking.h"
#include "records/WinnersList.h"
#include "state/AppState.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// The poker screen as the console opens it, with registrations standing when the operator closes the console.
class PokerDrawFromConsole : public TestEnv
{
protected:
    void SetUp() override
    {
        // The clock is set before the state and the console are built, so both start from the same
        // known time.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(9, 0, 0)));
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
    }
    void TearDown() override
    {
        console.reset();
        TestEnv::TearDown();
    }

    template <typename T = QWidget> T *child(QObject *in, const char *name)
    {
        return in->findChild<T *>(QString::fromUtf8(name));
    }

    // The poker tile, the default prizes (two of each), an activity of one hour, started.
    PokerDrawScreen *start()
    {
        // The numbers differ by one: panel 5 and its tile 5 lead to draw mode 6, which is also the
        // index of the screen in the launcher.
        console->openModePanel(5);
        QTest::mouseClick(child(console.get(), "图形按钮5"), Qt::LeftButton);
        EXPECT_EQ(state->drawMode(), 6);
        QTest::mouseClick(child(console.get(), "启动活动"), Qt::LeftButton);
        auto *opened = qobject_cast<PokerDrawScreen *>(console->launcher()->screen(6));
        // From here the pointers move only when a test steps the model, so a test can stop in
        // mid-spin and look.
        if (opened)
            opened->stage()->setAutoStep(false);
        return opened;
    }
    void spin(PokerDrawScreen *screen)
    {
        QTest::mousePress(child(screen, "图形按钮1"), Qt::LeftButton);
        QTest::mouseRelease(child(screen, "图形按钮1"), Qt::LeftButton);
    }
    void letPointersStop(PokerDrawScreen *screen)
    {
        // Gives the pointers 3000 ms of stage time in one call, then runs the events that their
        // stop may have queued.
        screen->stage()->model().step(3000);
        QCoreApplication::processEvents();
    }
    // A participant registers this number with the card drawn (the first card of a run always registers).
    void registerCard(PokerDrawScreen *screen, const QString &phone)
    {
        // A failed ASSERT in this helper ends the helper alone, so the calling test goes on and
        // has to check the result itself.
        spin(screen);
        letPointersStop(screen);
        ASSERT_EQ(screen->phase(), PokerDrawScreen::Phase::Registering);
        QTest::keyClicks(screen->keypad()->edit(), phone);
        QTest::keyClick(screen->keypad()->edit(), Qt::Key_Return);
        // Space for the next participant.
        screen->stage()->model().keyPressed(32, Qt::NoModifier);
        // The key goes straight to the model, without a widget or focus. It is released again
        // because a watched key that stays down keeps firing as the model is stepped.
        screen->stage()->model().keyReleased(32);
        QCoreApplication::processEvents();
    }
    void pressCloseHead() { QTest::mouseClick(child(console.get(), "导航头关闭"), Qt::LeftButton); }
    // Opens a new store on each call, so the rows come from disk. An empty list can mean a table
    // without rows or one that could not be opened.
    QList<TableRecord> savedWinners()
    {
        TableStore store(dir.path());
        if (!store.openTable(QStringLiteral("Winrecord")))
            return {};
        return store.readAll();
    }

    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
};

TEST_F(PokerDrawFromConsole, ClosingTheConsoleAsksAndNoKeepsTheActivityGoingWhileYesHandsOutThePrizesBeforeTheSave)
{
    QPointer<PokerDrawScreen> screen = start();
    ASSERT_TRUE(screen);
    registerCard(screen, QStringLiteral("13800000001"));
    ASSERT_EQ(screen->ranking().rowCount(), 1);
    QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);

    // The question is asked while the click is being handled, so the answer has to be queued
    // before it.
    dialogs.queueAnswer(MessageAnswer::No);
    pressCloseHead();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("1 张牌登记")));
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    // After No nothing may have changed: no shutdown, the screen and its countdown still running,
    // and no prize handed out or saved.
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(console->isVisible());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->countdownTimer()->isActive());
    EXPECT_EQ(console->winnersList()->count(), 0);
    EXPECT_TRUE(savedWinners().isEmpty());
    // The activity goes on: the next participant draws.
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Ready);
    spin(screen);
    EXPECT_EQ(screen->phase(), PokerDrawScreen::Phase::Spinning);
    letPointersStop(screen);
    // The exact phase is left open, since only the first card of a run is sure to lead to a
    // registration.
    EXPECT_NE(screen->phase(), PokerDrawScreen::Phase::Spinning);

    dialogs.clear();
    dialogs.queueAnswer(MessageAnswer::Yes);
    pressCloseHead();
    ASSERT_GE(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("张牌登记")));
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("活动结束,请在前台报手机号查询中奖情况"));
    EXPECT_EQ(done.count(), 1);
    // The second participant drew a card but entered no number, so the one registration is still
    // the only one to win.
    ASSERT_EQ(console->winnersList()->count(), 1);
    const WinnerRow row = console->winnersList()->row(0);
    EXPECT_EQ(row.number, QStringLiteral("13800000001"));
    EXPECT_EQ(row.prizeClass, QStringLiteral("扑克奖"));
    EXPECT_EQ(row.prizeName, console->findChild<PokerPanel *>()->nameBox(1)->text());
    // The row is among the winners saved at the exit.
    const QList<TableRecord> saved = savedWinners();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].at(0).toString(), QStringLiteral("13800000001"));
    EXPECT_EQ(saved[0].at(1).toString(), QStringLiteral("扑克奖"));
    // An object released with deleteLater goes when its deferred delete is delivered, so these are
    // flushed by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen);
    EXPECT_EQ(state->drawMode(), 0);
}

TEST_F(PokerDrawFromConsole, ClosingTheConsoleMidSpinEndsTheScreenCleanly)
{
    // Without registrations nothing is asked; with them the question comes and Yes ends the activity while the
    // pointers still turn. Either way the stop of the pointers after the close finds nothing to show.
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "registered" : "none registered");
        // The new console is built before the assignment destroys the old one, so in the second
        // round both exist for a moment on the same state.
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        dialogs.clear();
        QPointer<PokerDrawScreen> screen = start();
        ASSERT_TRUE(screen);
        if (registered)
            registerCard(screen, QStringLiteral("13900000002"));
        spin(screen);
        // 300 ms is well short of the 3000 ms that letPointersStop allows, so the close comes
        // while the pointers turn.
        screen->stage()->model().step(300);
        ASSERT_EQ(screen->phase(), PokerDrawScreen::Phase::Spinning);
        pressCloseHead();
        // With a registration there are two messages, the question and the announcement of the
        // end; without one the console closes silently.
        EXPECT_EQ(dialogs.messages.size(), registered ? 2 : 0);
        EXPECT_FALSE(console->isVisible());
        // The screen may be deleted already or may still wait for its deferred delete; both are
        // accepted.
        if (screen) {
            EXPECT_FALSE(screen->isVisible());
            screen->stage()->model().step(3000); // the pointers stop after the close
            // Without registrations the activity was closed but not ended, so the phase stays at
            // Spinning even when the pointers have run out. In both cases the keypad must not open
            // on a hidden screen.
            EXPECT_EQ(screen->phase(), registered ? PokerDrawScreen::Phase::Ended : PokerDrawScreen::Phase::Spinning);
            EXPECT_FALSE(screen->keypad()->isShown());
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(screen);
        EXPECT_EQ(sounds.log.last(), "stop");
        EXPECT_EQ(console->winnersList()->count(), registered ? 1 : 0);
        EXPECT_EQ(savedWinners().size(), registered ? 1 : 0);
    }
}

} // namespace
