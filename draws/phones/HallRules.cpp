/*
 * Turns what a guest typed into the form the list keeps, and list entries into the masked names
 * and keyed hashes that phones may see. The functions hold no state. publishedList() builds its
 * lines with receipt(), so a guest's own receipt matches its line byte for byte.
 */
#include "draws/phones/HallRules.h"

#include "draws/photo/PhotoRules.h"

#include <QCryptographicHash>

namespace HallRules {

QString mobileNumber(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c.isSpace() || c == QLatin1Char('-'))
            continue;
        // Only ASCII digits pass, so a full-width digit or a leading + rejects the whole text
        // instead of being dropped.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        digits += c;
    }
    if (digits.size() != 11 || digits.at(0) != QLatin1Char('1'))
        return {};
    return digits;
}

QString cleanName(const QString &typed)
{
    // The photo sign-in's cleaning, then its cut.
    return PhotoRules::storedName(PhotoRules::cleanEntry(typed)).trimmed();
}

QString maskName(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A surrogate pair is one character.
    const int first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + QLatin1Char('*');
}

QByteArray receipt(const QByteArray &key, const QString &entry)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(key);
    hash.addData(entry.toUtf8());
    return hash.result().toHex();
}

QByteArray publishedList(const QByteArray &key, qsizetype count, const std::function<QString(qsizetype)> &entryAt)
{
    QByteArray out;
    // 64 hex digits and CRLF make 66 bytes an entry, so 100 guests take 6600.
    out.reserve(count * 66);
    for (qsizetype i = 1; i <= count; ++i) {
        out += receipt(key, entryAt(i));
        out += "\r\n";
    }
    return out;
}

QString publishedSha256(const QByteArray &publishedListText)
{
    return QString::fromLatin1(QCryptographicHash::hash(publishedListText, QCryptographicHash::Sha256).toHex());
}

} // namespace HallRules
