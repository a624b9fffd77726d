#include "platform/NetworkAddresses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <algorithm>

QList<NetworkAddress> NetworkAddresses::list()
{
    QList<NetworkAddress> found;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString sys = QStringLiteral("/sys/class/net/") + nic.name();
            const bool wireless = QFileInfo(sys + QStringLiteral("/wireless")).isDir() ||
                                  nic.type() == QNetworkInterface::Wifi || nic.type() == QNetworkInterface::Ieee80211;
            const bool ethernet = nic.type() == QNetworkInterface::Ethernet;
            const bool hasDevice = QFileInfo::exists(sys + QStringLiteral("/device"));
            found.append(
                {nic.name(), ip, ip.isLoopback(),
                 kindOf(ip.isLoopback() || (flags & QNetworkInterface::IsLoopBack), wireless, ethernet, hasDevice)});
            break;
        }
    }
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
    switch (loopback ? Kind::Loopback : kind) {
    case Kind::Wired: kindText = english ? QStringLiteral("wired") : QStringLiteral("有线"); break;
    case Kind::Wireless: kindText = english ? QStringLiteral("wireless") : QStringLiteral("无线"); break;
    case Kind::Virtual: kindText = english ? QStringLiteral("virtual") : QStringLiteral("虚拟"); break;
    case Kind::Loopback: kindText = english ? QStringLiteral("this machine only") : QStringLiteral("仅本机"); break;
    case Kind::Other: kindText = english ? QStringLiteral("other") : QStringLiteral("其他"); break;
    }
    return QStringLiteral("%1 %2 %3").arg(interfaceName, kindText, address.toString());
}
