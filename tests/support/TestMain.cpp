#include "draws/photo/PhoneSignInNetwork.h"
#include "platform/TimeScale.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// One main for every test program. The offscreen platform is chosen before QApplication exists, because
// test discovery runs the binary without a display. Waits are instant unless a test says otherwise.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TimeScale::setFactor(0.0);
    // The sign-in servers' network side is linked into the tests.
    PhoneSignInServer::useNetwork(&prizedraw_phone_sign_in_listener);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
