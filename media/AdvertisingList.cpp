/*
 * Reads the picture list from its text file and writes it back whole.
 */
#include "media/AdvertisingList.h"

#include "formats/TextFile.h"

#include <QFile>

QStringList AdvertisingList::load(const QString &path)
{
    return TextFile::splitLines(TextFile::readText(path));
}

bool AdvertisingList::save(const QString &path, const QStringList &entries)
{
    // With no entries, a file already absent counts as success.
    if (entries.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QString text;
    for (const QString &entry : entries)
        text += entry + QStringLiteral("\r\n");
    return TextFile::writeText(path, text);
}
