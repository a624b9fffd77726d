#pragma once
// A photo panel and sign-in screen wired as the console wires them, with the synthetic camera installed.
#include "TestEnv.h"

#include "state/AppState.h"
#include "draws/photo/PhoneSignInBox.h"
#include "draws/photo/PhoneSignInServer.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoSignInScreen.h"
#include "platform/CaptureService.h"
#include "platform/Sequence.h"
#include "platform/SyntheticCamera.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <memory>

class PhotoFixture : public TestEnv
{
protected:
    void SetUp() override
    {
        CaptureService::setProvider(&camera);
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<QWidget>();
        panel = new PhotoPanel(*state, console.get());
        winners = new WinnersList(console.get());
        // A sign-in system's screen serves the phone page: in tests on the loopback only, on a free port.
        panel->phoneSignInBox()->setAddressSource([] {
            return QList<NetworkAddress>{{QStringLiteral("lo"), QStringLiteral("127.0.0.1"), true}};
        });
        panel->phoneSignInBox()->findChild<QSpinBox *>(QStringLiteral("手机签到端口编辑框"))->setValue(freePort());
    }
    void TearDown() override
    {
        if (screen)
            delete screen.data();
        CaptureService::setProvider(nullptr);
        TestEnv::TearDown();
    }

    // Confirms the panel (draw or sign-in system) and opens the screen as the launcher does.
    PhotoSignInScreen *openScreen(bool signInSystem = false)
    {
        if (signInSystem)
            panel->findChild<QAbstractButton *>(QStringLiteral("签到系统单选框"))->click();
        panel->confirm();
        screen = PhotoSignInScreen::open(*state, panel, winners, [this] { ++backToConsole; });
        if (screen)
            screen->show();
        return screen;
    }

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    template <typename T = QWidget> T *control(const QString &name) const { return screen->findChild<T *>(name); }
    QLineEdit *nameBox() const { return control<QLineEdit>(QStringLiteral("照相姓名编辑框")); }
    QLineEdit *phoneBox() const { return control<QLineEdit>(QStringLiteral("照相手机编辑框")); }
    void click(const QString &name) const { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }

    // Runs the event loop until done() holds; false when timeoutMs pass first.
    template <typename Done> static bool runUntil(Done done, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer tick; // wakes the loop when nothing else would
        tick.start(5);
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }
    // The screen's sequences have run to their end (or the screen is gone).
    bool settle()
    {
        return runUntil([this] { return !screen || screen->sequences().running() == 0; });
    }

    // A sign-in at the desk, its confirmation over.
    void signIn(const QString &name, const QString &phone)
    {
        nameBox()->setText(name);
        phoneBox()->setText(phone);
        click(QStringLiteral("拍照按钮"));
        ASSERT_TRUE(settle());
    }

    SyntheticCameraProvider camera{1};
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> console;
    PhotoPanel *panel = nullptr;
    WinnersList *winners = nullptr;
    QPointer<PhotoSignInScreen> screen;
    int backToConsole = 0;
};
