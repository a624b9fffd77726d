#pragma once
// The number draw with phone sign-in on the loopback: a free port chosen for the server, the loopback chosen
// as the guests' network, and a wait that turns the event loop (the phones' answers come on other threads).
#include "NumberTestSupport.h"

#include "draws/photo/PhoneSignInSettings.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

template <typename Done> bool runUntil(Done done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(2);
    }
    return true;
}

class PhoneHallTestBase : public NumberDrawFixture
{
protected:
    void SetUp() override
    {
        NumberDrawFixture::SetUp();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        PhoneSignInSettings::saveInterface(state->settingsFile(), QStringLiteral("lo"));
        PhoneSignInSettings::savePort(state->settingsFile(), port);
    }

    quint16 port = 0;
};
