#pragma once
#include <QByteArray>
#include <QString>

// Windows-style INI files: "[section]" lines and "key=value" lines, CRLF line ends, GBK text.
// Sections and keys are found without regard to case; the file and the section are created on first
// write; every other line of the file is kept as it was.
class IniFile
{
public:
    static QString read(const QString &path, const QString &section, const QString &key,
                        const QString &defaultValue = QString());
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value);

    // The same on the file's bytes: the value found, and the whole file with the value written.
    static QString valueIn(const QByteArray &bytes, const QString &section, const QString &key,
                           const QString &defaultValue = QString());
    static QByteArray withValue(const QByteArray &bytes, const QString &section, const QString &key,
                                const QString &value);
};
