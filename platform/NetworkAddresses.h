#pragma once
#include <QList>
#include <QString>

// The machine's IPv4 addresses that phones on the same network can reach, for a page the program serves.
struct NetworkAddress
{
    // What kind of network the interface is, as the operator tells them apart.
    enum class Kind { Wired, Wireless, Virtual, Loopback, Other };

    QString interfaceName; // "eth0", "wlp2s0", "lo"
    QString address;       // "192.168.1.20"
    bool loopback = false;
    Kind kind = Kind::Other;

    bool isNull() const { return address.isEmpty(); }
    // "eth0 有线 192.168.1.20", "wlp2s0 wireless 10.0.0.5", "lo 仅本机 127.0.0.1" (language 1 Chinese, 2 English).
    QString describe(int language) const;
};

class NetworkAddresses
{
public:
    // The IPv4 address of every interface that is up and running: the one that carries the default route
    // first, the others by name, the loopback last (it serves only this machine).
    static QList<NetworkAddress> list();
    // The address of the named interface when it has one; otherwise the first of the list.
    static NetworkAddress choose(const QString &interfaceName);

    // The same rules on given facts, so that they can be checked without the machine's own interfaces.
    static QList<NetworkAddress> ordered(QList<NetworkAddress> addresses, const QString &defaultRouteInterface);
    static NetworkAddress choose(const QList<NetworkAddress> &ordered, const QString &interfaceName);
    // The interface of the default route with the lowest metric in the text of /proc/net/route; empty when
    // there is none.
    static QString defaultRouteInterface(const QByteArray &procNetRoute);
    // The kind of an interface from what Linux tells of it: a loopback, a "wireless" folder in its /sys/class/net
    // entry (a Wi-Fi card looks like Ethernet otherwise), an Ethernet with a device behind it (or none: a bridge, a
    // container's or a VPN's link).
    static NetworkAddress::Kind kindOf(bool loopback, bool wireless, bool ethernet, bool hasDevice);
};
