#pragma once
#include <QHostAddress>
#include <QList>
#include <QString>

// The machine's IPv4 addresses that phones on the same network can reach, for a page the program serves.
struct NetworkAddress
{
    QString interfaceName; // "eth0", "wlp2s0", "lo"
    QHostAddress address;
    bool loopback = false;

    bool isNull() const { return address.isNull(); }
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
};
