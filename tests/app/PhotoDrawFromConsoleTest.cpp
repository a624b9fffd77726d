/*
 * Runs the photo draw through a real console window with a synthetic camera and closes the console
 * while the screen is in the middle of a sequence. The fixture opens the screen by clicking the
 * console's own buttons, and the close click is queued on a timer so that it arrives while the
 * sequence waits in the event loop. A QPointer to the screen turns null once the screen is
 * deleted, and the saved tables are then read from the run folder through a separate TableStore.
 */
#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "app/ConsoleWindow.h"
#include "components/TableStore.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoSignInScreen.h"
#include "platform/CaptureService.h"
#include "platform/Sequence.h"
#include "platform/SyntheticCamera.h"
#include "records/WinnersList.h"
#include "state/AppState.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The photo screen as the console opens it, and the console's close head pressed while one of the screen's
// sequences waits.
class PhotoDrawFromConsole : public TestEnv
{
protected:
    void SetUp() override
    {
        CaptureService::setProvider(&camera);
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
    }
    // The console goes first because it was built on the state, and the provider is cleared before
    // the camera member it points to is destroyed.
    void TearDown() override
    {
        console.reset();
        CaptureService::setProvider(nullptr);
        TestEnv::TearDown();
    }

    template <typename T = QWidget> static T *child(QObject *in, const char *name)
    {
        return in->findChild<T *>(QString::fromUtf8(name));
    }

    // Puts one piece on each of the three prizes. The result is null when screen 3 is missing or
    // of another type, so callers assert it first.
    PhotoSignInScreen *start()
    {
        console->openModePanel(2);
        auto *panel = console->findChild<PhotoPanel *>();
        panel->quantityBox(1)->setText(QStringLiteral("1"));
        panel->quantityBox(2)->setText(QStringLiteral("1"));
        panel->quantityBox(3)->setText(QStringLiteral("1"));
        QTest::mouseClick(child(console.get(), "启动照片抽奖"), Qt::LeftButton);
        QTest::mouseClick(child(console.get(), "启动活动"), Qt::LeftButton);
        return qobject_cast<PhotoSignInScreen *>(console->launcher()->screen(3));
    }

    // The click may return with the screen still in Confirming, so a caller with several guests
    // waits for SignIn in between.
    void signIn(PhotoSignInScreen *screen, const QString &name, const QString &phone)
    {
        child<QLineEdit>(screen, "照相姓名编辑框")->setText(name);
        child<QLineEdit>(screen, "照相手机编辑框")->setText(phone);
        QTest::mouseClick(child(screen, "拍照按钮"), Qt::LeftButton);
    }

    // Events keep running during the wait, deferred deletes included. The condition is asked once
    // more at the end, so one met in the last 5 ms slice still counts.
    static bool waitUntil(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 20000)
            QTest::qWait(5);
        return done();
    }

    void closeConsoleSoon()
    {
        // A zero timer fires on a later turn of the event loop, so the click does not run inside
        // the handler that asked for it.
        QTimer::singleShot(0, console.get(),
                           [this] { QTest::mouseClick(child(console.get(), "导航头关闭"), Qt::LeftButton); });
    }

    SyntheticCameraProvider camera{1};
    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
};

TEST_F(PhotoDrawFromConsole, ClosingTheConsoleWhileAWinnerIsReadOutSavesTheWinnersSoFar)
{
    QPointer<PhotoSignInScreen> screen = start();
    ASSERT_TRUE(screen);
    for (int i = 1; i <= 4; ++i) {
        signIn(screen, QStringLiteral("来宾%1").arg(i), QStringLiteral("1390000000%1").arg(i));
        ASSERT_TRUE(waitUntil([&] { return screen->phase() == PhotoSignInScreen::Phase::SignIn; }));
    }
    QTest::mouseClick(child(screen, "照片抽奖按钮"), Qt::LeftButton);
    ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
    QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);
    // The second winner is being read out when the operator closes the console.
    QObject::connect(console->winnersList(), &WinnersList::rowAppended, console.get(), [&](int row) {
        if (row == 1)
            closeConsoleSoon();
    });
    QTest::mouseClick(child(screen, "图形按钮1"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen; })) << "the screen is gone";
    EXPECT_EQ(done.count(), 1);
    // Three prizes were on offer, one of each. The close came at the second winner, so no third
    // row may follow.
    ASSERT_EQ(console->winnersList()->count(), 2);

    TableStore store(dir.path());
    ASSERT_TRUE(store.openTable(QStringLiteral("Winrecord")));
    ASSERT_EQ(store.recordCount(), 2);
    const QList<TableRecord> saved = store.readAll();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(saved[i].at(0).toString(), console->winnersList()->rows().at(i).number);
}

TEST_F(PhotoDrawFromConsole, ClosingTheConsoleDuringASignInsConfirmationKeepsTheGuest)
{
    QPointer<PhotoSignInScreen> screen = start();
    ASSERT_TRUE(screen);
    signIn(screen, QStringLiteral("张三"), QStringLiteral("138"));
    // The click has returned with the confirmation still waiting, so the queued close lands inside
    // it.
    ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Confirming);
    closeConsoleSoon();
    ASSERT_TRUE(waitUntil([&] { return !screen; }));
    EXPECT_EQ(state->drawMode(), 0);

    TableStore store(dir.path());
    ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
    EXPECT_EQ(store.recordCount(), 1);
}

} // namespace
