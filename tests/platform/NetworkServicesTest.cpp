#include "platform/NetworkAddresses.h"
#include "platform/RateLimiter.h"
#include "platform/SecureToken.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(NetworkAddresses, TheDefaultRouteWithTheLowestMetricNamesTheActiveInterface)
{
    const QByteArray head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const struct
    {
        const char *what;
        QByteArray table;
        QString interface;
    } cases[] = {
        {"one default route",
         head + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         QStringLiteral("eth0")},
        // Wired and wireless both up: the system prefers the lower metric, and so do we.
        {"two default routes",
         head + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                "eth0\t00000000\t01000A0A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         QStringLiteral("eth0")},
        {"a default route that is down", head + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         QString()},
        {"only a network route", head + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", QString()},
        {"garbage", "not a route table\n\x01\x02", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkAddresses::defaultRouteInterface(c.table), c.interface) << c.what;
}

TEST(NetworkAddresses, TheActiveInterfaceComesFirstTheLoopbackLastAndAChoiceIsKeptWhileItExists)
{
    const NetworkAddress lo{QStringLiteral("lo"), QStringLiteral("127.0.0.1"), true};
    const NetworkAddress eth{QStringLiteral("eth0"), QStringLiteral("10.1.2.3"), false};
    const NetworkAddress wlan{QStringLiteral("wlan0"), QStringLiteral("192.168.1.20"), false};
    const QList<NetworkAddress> ordered = NetworkAddresses::ordered({lo, eth, wlan}, QStringLiteral("wlan0"));
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].interfaceName, QStringLiteral("wlan0"));
    EXPECT_EQ(ordered[1].interfaceName, QStringLiteral("eth0"));
    EXPECT_EQ(ordered[2].interfaceName, QStringLiteral("lo"));

    EXPECT_EQ(NetworkAddresses::choose(ordered, QStringLiteral("eth0")).address, eth.address);
    // A chosen interface that is gone (the adapter unplugged) falls back to the active one.
    EXPECT_EQ(NetworkAddresses::choose(ordered, QStringLiteral("usb0")).address, wlan.address);
    EXPECT_EQ(NetworkAddresses::choose(ordered, QString()).address, wlan.address);
    EXPECT_TRUE(NetworkAddresses::choose({}, QStringLiteral("eth0")).isNull());
}

// The program reads the interfaces from the system itself (it does not load Qt Network for them): the same
// interfaces and addresses as Qt Network finds, the loopback last and marked so.
TEST(NetworkAddresses, TheMachinesInterfacesAreThoseQtNetworkFinds)
{
    QStringList expected;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        if (!(nic.flags() & QNetworkInterface::IsUp) || !(nic.flags() & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                expected << nic.name() + QLatin1Char(' ') + entry.ip().toString();
                break;
            }
        }
    }
    const QList<NetworkAddress> found = NetworkAddresses::list();
    QStringList listed;
    for (const NetworkAddress &a : found)
        listed << a.interfaceName + QLatin1Char(' ') + a.address;
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.last().address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(found.last().loopback);
    EXPECT_EQ(found.last().kind, NetworkAddress::Kind::Loopback);
}

TEST(RateLimiter, AllowsSoManyEventsInAnyWindowPerKey)
{
    RateLimiter limit(3, 1000);
    EXPECT_TRUE(limit.allow(QStringLiteral("a"), 0));
    EXPECT_TRUE(limit.allow(QStringLiteral("a"), 100));
    EXPECT_TRUE(limit.allow(QStringLiteral("a"), 900));
    EXPECT_FALSE(limit.allow(QStringLiteral("a"), 950));
    EXPECT_EQ(limit.waitFor(QStringLiteral("a"), 950), 50);
    // Another key has its own allowance.
    EXPECT_TRUE(limit.allow(QStringLiteral("b"), 950));
    // The window slides: the event at 0 has left it at 1000, the one at 100 not yet.
    EXPECT_TRUE(limit.allow(QStringLiteral("a"), 1000));
    EXPECT_FALSE(limit.allow(QStringLiteral("a"), 1050));
    // Refused events are not counted: once the window has moved past, the key is free again.
    EXPECT_TRUE(limit.allow(QStringLiteral("a"), 1100));
    // Keys quiet for a whole window are forgotten.
    for (int i = 0; i < 100; ++i)
        limit.allow(QStringLiteral("phone%1").arg(i), 2000);
    limit.allow(QStringLiteral("late"), 3500);
    EXPECT_EQ(limit.keys(), 1);
}

TEST(SecureToken, TokensAreUrlSafeOfTheirLengthAndNeverRepeat)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString token = SecureToken::make(16);
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{22}$")).match(token).hasMatch())
            << qPrintable(token);
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200);
}

} // namespace
