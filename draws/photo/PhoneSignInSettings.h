#pragma once
#include <QString>

// Where the phone sign-in page is served: the network interface chosen on the photo panel and the port,
// kept in the settings file so that the choice outlives the run. PRIZEDRAW_SIGNIN_PORT, when it holds a
// port number, overrides the saved port.
class PhoneSignInSettings
{
public:
    static constexpr quint16 kDefaultPort = 8765;
    // Ports below this need the administrator; the box offers none of them.
    static constexpr quint16 kLowestPort = 1024;

    static QString interfaceName(const QString &settingsFile);
    // The port in force: the environment's, else the saved one, else 8765.
    static quint16 port(const QString &settingsFile);
    // PRIZEDRAW_SIGNIN_PORT as a port number, or 0 when it is unset or not a port.
    static quint16 environmentPort();

    // Guests one phone address may sign in per opening of the sign-in screen: 3 unless set (1 to
    // kMostGuestsPerPhone).
    static constexpr int kDefaultGuestsPerPhone = 3;
    static constexpr int kMostGuestsPerPhone = 99;
    static int guestsPerPhone(const QString &settingsFile);
    static bool saveGuestsPerPhone(const QString &settingsFile, int guests);

    static bool saveInterface(const QString &settingsFile, const QString &interfaceName);
    static bool savePort(const QString &settingsFile, quint16 port);
};
