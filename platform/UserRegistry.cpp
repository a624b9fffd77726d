/*
 * Keeps named 32-bit numbers in a per-user INI file. Each call opens its own QSettings, so the
 * scope, both names and the key prefix must stay the same in reading and writing, or a stored
 * value is no longer found.
 */
#include "platform/UserRegistry.h"

#include <QSettings>


bool UserRegistry::writeValue(const QString &name, std::uint32_t value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("prizedraw"), QStringLiteral("registry"));
    s.setValue(QStringLiteral("HKEY_CURRENT_USER/") + name, static_cast<quint32>(value));
    // Writes to the file now, so that status() can tell whether it worked.
    s.sync();
    return s.status() == QSettings::NoError;
}

std::uint32_t UserRegistry::readValue(const QString &name, std::uint32_t defaultValue)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("prizedraw"), QStringLiteral("registry"));
    return s.value(QStringLiteral("HKEY_CURRENT_USER/") + name, static_cast<quint32>(defaultValue)).toUInt();
}

QString UserRegistry::fileName()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("prizedraw"), QStringLiteral("registry"));
    return s.fileName();
}
