/*
 * Checks how ActivityLauncher opens, raises and forgets draw screens, and how the console's start
 * and stop buttons behave. The fixture registers a factory for mode 1 only, which counts the
 * screens it makes, so a test can tell a new screen from one brought back. Messages are read from
 * the dialogs record that TestEnv provides.
 */
#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleWindow.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// Stands in for a draw screen: a frameless top-level window that deletes itself once closed and
// clears the draw mode when it closes, as every draw screen does.
class FakeScreen : public QWidget
{
public:
    explicit FakeScreen(AppState &state) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_state(state)
    {
        setObjectName(QStringLiteral("NumberDrawScreen"));
        // Closing then posts a deferred delete instead of merely hiding the window, which is what
        // lets a test see the launcher lose its screen.
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        m_state.setDrawMode(0);
        event->accept();
    }

private:
    AppState &m_state;
};

class Launcher : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<QWidget>();
        launcher = new ActivityLauncher(*state, console.get());
        launcher->setFactory(1, [this]() -> QWidget * {
            ++created;
            return new FakeScreen(*state);
        });
    }
    void TearDown() override
    {
        // The screens have no parent to delete them and hold a reference to state, so they go
        // first, while state still exists. For a mode without a screen this deletes a null
        // pointer, which does nothing.
        for (int mode = 1; mode <= 6; ++mode)
            delete launcher->screen(mode);
        TestEnv::TearDown();
    }

    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> console;
    ActivityLauncher *launcher = nullptr;
    int created = 0;
};

TEST_F(Launcher, NoModeShowsTheMessageInTheCurrentLanguage)
{
    const std::pair<int, const char *> cases[] = {{1, "请先设定开奖方式再点击启动"},
                                                  {2, "Please set the lottery method and then click Start."}};
    for (const auto &[language, text] : cases) {
        // Cleared on each pass, so the count of one below belongs to this language alone.
        dialogs.clear();
        state->setUiLanguage(language);
        launcher->startActivity();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(text));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("信息："));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(created, 0);
    }
}

TEST_F(Launcher, ScreenExistsOnceAndIsBroughtBack)
{
    state->setDrawMode(1);
    launcher->startActivity();
    QWidget *screen = launcher->screen(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isWindow());
    EXPECT_EQ(screen->parentWidget(), nullptr) << "a window without an owner";
    EXPECT_FALSE(screen->isModal());

    // Minimized first, so that the second start has something to undo: the same screen must come
    // back and created must stay at 1.
    screen->showMinimized();
    launcher->startActivity();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(launcher->screen(1), screen);
    EXPECT_FALSE(screen->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Launcher, StopClearsTheModeAndLeavesTheScreenOpen)
{
    state->setDrawMode(1);
    launcher->startActivity();
    // Stopping changes the mode only; the screen stays open until it is closed itself.
    launcher->stopActivity();
    EXPECT_EQ(state->drawMode(), 0);
    ASSERT_NE(launcher->screen(1), nullptr);
    EXPECT_TRUE(launcher->screen(1)->isVisible());
    // With the mode cleared, starting again asks for a mode instead of raising the open screen.
    launcher->startActivity();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("请先设定开奖方式再点击启动")});
}

TEST_F(Launcher, AClosedScreenNeedsTheModeConfirmedAgain)
{
    state->setDrawMode(1);
    launcher->startActivity();
    QPointer<QWidget> first = launcher->screen(1);
    ASSERT_TRUE(first);
    first->close();
    // No event loop runs in the test, so the deferred delete posted by close is carried out here;
    // until then the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(launcher->screen(1), nullptr);

    // Closing the screen set the mode to 0, so this start gives the message and creates nothing.
    // Only after the mode is set again does the count go from 1 to 2.
    launcher->startActivity();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(created, 1);

    state->setDrawMode(1);
    launcher->startActivity();
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(launcher->screen(1)->isVisible());
}

TEST_F(Launcher, ModesWithoutAScreenOpenNothingAndKeepTheMode)
{
    // The fixture gives these modes no factory. Starting them is silent and, unlike closing a
    // screen, leaves the mode as it was.
    for (int mode : {2, 3, 4, 5, 6}) {
        state->setDrawMode(mode);
        launcher->startActivity();
        EXPECT_EQ(state->drawMode(), mode);
        EXPECT_EQ(launcher->screen(mode), nullptr);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(created, 0);
}

TEST_F(Launcher, ConsoleButtonsStartAndStop)
{
    // The window gets a state of its own, apart from the fixture's, so the mode checked at the end
    // can have been changed only through this console.
    AppState consoleState(dir.path(), QSize(1024, 768));
    ConsoleWindow window(consoleState);
    window.show();
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("启动活动")), Qt::LeftButton);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("请先设定开奖方式再点击启动")});
    // Any mode other than 0 would do here; it gives the stop button something to clear.
    consoleState.setDrawMode(5);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("停止活动")), Qt::LeftButton);
    EXPECT_EQ(consoleState.drawMode(), 0);
}

} // namespace
