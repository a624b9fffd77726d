/*
 * Lists the running IPv4 interfaces with getifaddrs, gives each a kind from its /sys/class/net
 * entry and sorts them by the default route in /proc/net/route. NetworkAddresses::list() does the
 * system reading and passes the facts to kindOf, defaultRouteInterface and ordered, which work on
 * their arguments alone. choose() with just a name reads the system again on each call and relies
 * on the sorted order for its fallback.
 */
#include "platform/NetworkAddresses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

QList<NetworkAddress> NetworkAddresses::list()
{
    // From the system itself rather than Qt Network, which the program loads only with the sign-in server.
    QList<NetworkAddress> found;
    ifaddrs *all = nullptr;
    // After a failure the pointer is not to be used; null skips both the loop and freeifaddrs, and
    // the result is an empty list.
    if (::getifaddrs(&all) != 0)
        all = nullptr;
    QStringList seen;
    for (const ifaddrs *i = all; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before the family
        // is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_name)
            continue;
        if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        const QString name = QString::fromLocal8Bit(i->ifa_name);
        // The first IPv4 address of each interface.
        if (seen.contains(name))
            continue;
        seen << name;
        char text[INET_ADDRSTRLEN] = {};
        const auto *ip = reinterpret_cast<const sockaddr_in *>(i->ifa_addr);
        if (!::inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text))
            continue;
        const bool loopback = (i->ifa_flags & IFF_LOOPBACK) || (ntohl(ip->sin_addr.s_addr) >> 24) == 127;
        // The hardware type as Linux gives it: 1 Ethernet, 801-803 the 802.11 kinds.
        const QString sys = QStringLiteral("/sys/class/net/") + name;
        QFile typeFile(sys + QStringLiteral("/type"));
        // An unreadable type counts as 0, which is neither Ethernet nor 802.11.
        const int type = typeFile.open(QIODevice::ReadOnly) ? typeFile.readAll().trimmed().toInt() : 0;
        const bool wireless = QFileInfo(sys + QStringLiteral("/wireless")).isDir() || (type >= 801 && type <= 803);
        const bool ethernet = type == 1;
        const bool hasDevice = QFileInfo::exists(sys + QStringLiteral("/device"));
        found.append({name, QString::fromLatin1(text), loopback, kindOf(loopback, wireless, ethernet, hasDevice)});
    }
    // The entries hold their own QString copies, so the system's list can go now.
    if (all)
        ::freeifaddrs(all);
    QFile route(QStringLiteral("/proc/net/route"));
    const QByteArray routes = route.open(QIODevice::ReadOnly) ? route.readAll() : QByteArray();
    return ordered(found, defaultRouteInterface(routes));
}

NetworkAddress NetworkAddresses::choose(const QString &interfaceName)
{
    return choose(list(), interfaceName);
}

QList<NetworkAddress> NetworkAddresses::ordered(QList<NetworkAddress> addresses, const QString &defaultRoute)
{
    // Loopback is tested first, so it stays last even if the default route names it. With wlan0 as
    // default route, eth0, lo, wlan0 become wlan0, eth0, lo.
    const auto rank = [&defaultRoute](const NetworkAddress &a) {
        if (a.loopback)
            return 2;
        return a.interfaceName == defaultRoute ? 0 : 1;
    };
    std::stable_sort(addresses.begin(), addresses.end(), [&](const NetworkAddress &a, const NetworkAddress &b) {
        const int ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : a.interfaceName < b.interfaceName;
    });
    return addresses;
}

NetworkAddress NetworkAddresses::choose(const QList<NetworkAddress> &ordered, const QString &interfaceName)
{
    for (const NetworkAddress &a : ordered) {
        if (!interfaceName.isEmpty() && a.interfaceName == interfaceName)
            return a;
    }
    // With no addresses at all the answer is a default NetworkAddress, whose isNull() is true.
    return ordered.isEmpty() ? NetworkAddress() : ordered.first();
}

QString NetworkAddresses::defaultRouteInterface(const QByteArray &procNetRoute)
{
    // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; a default route has destination
    // and mask 0 and the "up" flag (1).
    QString best;
    qint64 bestMetric = -1;
    const QList<QByteArray> lines = procNetRoute.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() < 8)
            continue;
        bool okFlags = false, okDestination = false, okMask = false, okMetric = false;
        const uint flags = f[3].toUInt(&okFlags, 16);
        const uint destination = f[1].toUInt(&okDestination, 16);
        const uint mask = f[7].toUInt(&okMask, 16);
        const qint64 metric = f[6].toLongLong(&okMetric);
        if (!(okFlags && okDestination && okMask && okMetric) || !(flags & 1) || destination != 0 || mask != 0)
            continue;
        // A bestMetric of -1 means no route yet. Metrics 600 then 100 leave the second; on a tie
        // the earlier line stays.
        if (bestMetric < 0 || metric < bestMetric) {
            best = QString::fromLatin1(f[0]);
            bestMetric = metric;
        }
    }
    return best;
}

NetworkAddress::Kind NetworkAddresses::kindOf(bool loopback, bool wireless, bool ethernet, bool hasDevice)
{
    if (loopback)
        return NetworkAddress::Kind::Loopback;
    // Comes before the Ethernet test because a Wi-Fi card may report type 1, making both flags
    // true.
    if (wireless)
        return NetworkAddress::Kind::Wireless;
    if (ethernet)
        return hasDevice ? NetworkAddress::Kind::Wired : NetworkAddress::Kind::Virtual;
    return NetworkAddress::Kind::Other;
}

QString NetworkAddress::describe(int language) const
{
    const bool english = language == 2;
    QString kindText;
    // The loopback flag overrides kind, which stays Other when nobody sets it.
    switch (loopback ? Kind::Loopback : kind) {
    case Kind::Wired: kindText = english ? QStringLiteral("wired") : QStringLiteral("有线"); break;
    case Kind::Wireless: kindText = english ? QStringLiteral("wireless") : QStringLiteral("无线"); break;
    case Kind::Virtual: kindText = english ? QStringLiteral("virtual") : QStringLiteral("虚拟"); break;
    case Kind::Loopback: kindText = english ? QStringLiteral("this machine only") : QStringLiteral("仅本机"); break;
    case Kind::Other: kindText = english ? QStringLiteral("other") : QStringLiteral("其他"); break;
    }
    return QStringLiteral("%1 %2 %3").arg(interfaceName, kindText, address);
}
