#pragma once
#include <QString>
#include <QStringList>

// The advertising list file "adplay.txt": one full picture path per line, in list order, each line
// (the last one too) ended by CRLF, GBK text. The file exists only while the list is not empty.
class AdvertisingList
{
public:
    static QString fileName() { return QStringLiteral("adplay.txt"); }

    // An absent or empty file gives an empty list. Reading stops at a zero byte; a final CRLF adds no
    // empty entry, two CRLFs in a row do.
    static QStringList load(const QString &path);

    // Writes the entries, or deletes the file when there are none. Returns false when the file could
    // not be written or deleted.
    static bool save(const QString &path, const QStringList &entries);
};
