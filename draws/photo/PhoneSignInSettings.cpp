/*
 * Keeps the phone sign-in's choices as text in one section of the settings file and holds no copy
 * of them, so a saved value counts from the next read. Numbers are checked when read, not when
 * saved: one that does not parse or is out of range gives way to the default.
 */
#include "draws/photo/PhoneSignInSettings.h"

#include "formats/IniFile.h"

namespace {

const QString kSection = QStringLiteral("PhoneSignIn");

// 0 stands for no usable port. The range is tested on the wider uint before the cast, as 74301
// would otherwise wrap to 8765.
quint16 portOf(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    return ok && value >= PhoneSignInSettings::kLowestPort && value <= 65535 ? quint16(value) : 0;
}

} // namespace

QString PhoneSignInSettings::interfaceName(const QString &settingsFile)
{
    return IniFile::read(settingsFile, kSection, QStringLiteral("Interface")).trimmed();
}

quint16 PhoneSignInSettings::environmentPort()
{
    return portOf(qEnvironmentVariable("PRIZEDRAW_SIGNIN_PORT"));
}

quint16 PhoneSignInSettings::port(const QString &settingsFile)
{
    if (const quint16 fromEnvironment = environmentPort())
        return fromEnvironment;
    const quint16 saved = portOf(IniFile::read(settingsFile, kSection, QStringLiteral("Port")));
    return saved ? saved : kDefaultPort;
}

int PhoneSignInSettings::guestsPerPhone(const QString &settingsFile)
{
    bool ok = false;
    const int value = IniFile::read(settingsFile, kSection, QStringLiteral("GuestsPerPhone")).trimmed().toInt(&ok);
    // Out of range is not clamped to the nearest limit: 0 and 100 both give 3.
    return ok && value >= 1 && value <= kMostGuestsPerPhone ? value : kDefaultGuestsPerPhone;
}

bool PhoneSignInSettings::saveGuestsPerPhone(const QString &settingsFile, int guests)
{
    return IniFile::write(settingsFile, kSection, QStringLiteral("GuestsPerPhone"), QString::number(guests));
}

bool PhoneSignInSettings::saveInterface(const QString &settingsFile, const QString &interfaceName)
{
    return IniFile::write(settingsFile, kSection, QStringLiteral("Interface"), interfaceName);
}

bool PhoneSignInSettings::savePort(const QString &settingsFile, quint16 port)
{
    // port() returns this value only while environmentPort() gives 0.
    return IniFile::write(settingsFile, kSection, QStringLiteral("Port"), QString::number(port));
}
