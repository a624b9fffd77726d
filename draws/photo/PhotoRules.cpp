/*
 * Turns typed texts into the forms the photo mode stores, draws with, shows and exports, keeping
 * no state between calls. An entry is cleaned by cleanEntry() before storedName() and
 * storedPhone() cut it to its GBK length; a quantity passes through readNumber() into winnersOf().
 * The export helpers build a padded text line and a file name that fits its byte limit.
 */
#include "draws/photo/PhotoRules.h"

#include "platform/Clock.h"
#include "formats/Gbk.h"

#include <cmath>

namespace PhotoRules {

QString cleanEntry(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    // Goes by whole code points, so a format character above U+FFFF is recognised too. A tab
    // inside "A\tB" leaves "A B".
    for (const char32_t c : QStringView(typed).toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Format: break;
        case QChar::Other_Control: out += QLatin1Char(' '); break;
        default: out += QStringView(QChar::fromUcs4(c));
        }
    }
    return out.trimmed();
}

double readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int winnersOf(const QString &quantityText)
{
    const double value = std::trunc(readNumber(quantityText));
    if (value <= 0)
        return 0;
    // A larger value might not fit an int, so it is capped before the cast.
    return value > 1e9 ? 1000000000 : int(value);
}

QString maskPhone(const QString &phone)
{
    if (phone.size() <= 3)
        return phone;
    QString masked = phone;
    // Replaces every occurrence: 12345674567 has 4567 twice and becomes 123********.
    return masked.replace(phone.mid(3, 4), QStringLiteral("****"));
}

QString storedName(const QString &typed)
{
    return Gbk::truncateToBytes(typed, 10);
}

QString storedPhone(const QString &typed)
{
    return Gbk::truncateToBytes(typed, 18);
}

QString signInTimeText(const QDateTime &moment)
{
    return Clock::dateTimeText(moment);
}

namespace {

QString padToBytes(const QString &text, int bytes)
{
    const int have = Gbk::byteLength(text);
    // Counts GBK bytes, not characters: two Chinese characters take 4 bytes and get 6 blanks to
    // reach 10.
    return have >= bytes ? text : text + QString(bytes - have, QLatin1Char(' '));
}

} // namespace

QString exportLine(int number, const QString &name, const QString &phone, const QDateTime &arrived)
{
    return QString::number(number) + QStringLiteral(". 姓名: ") + padToBytes(name, 10) + QStringLiteral("   手机:") +
           padToBytes(phone, 11) + QStringLiteral("   签到时间:") + signInTimeText(arrived);
}

QString fileSafeMeetingName(const QString &meeting, int maxBytes, bool *refused)
{
    QString safe;
    safe.reserve(meeting.size());
    for (const QChar c : meeting) {
        const bool control = c.category() == QChar::Other_Control || c.unicode() == 0x7f;
        safe += (c == QLatin1Char('/') || c == QLatin1Char('\\') || control) ? QLatin1Char('_') : c;
    }
    // An empty meeting name is not refused; the file name is then just date and tail.
    bool onlyDots = !safe.isEmpty();
    for (const QChar c : safe)
        onlyDots = onlyDots && c == QLatin1Char('.');
    *refused = onlyDots;
    // Cut between characters (never inside a surrogate pair) until the UTF-8 form fits.
    while (!safe.isEmpty() && safe.toUtf8().size() > maxBytes) {
        safe.chop(safe.size() >= 2 && safe.at(safe.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return safe;
}

QString textExportFileName(const QDate &day, const QString &meeting)
{
    const QString date = Clock::dateText(day);
    const QString tail = QStringLiteral("_records.txt");
    bool refused = false;
    // A date such as 2024年5月6日 takes 15 bytes in UTF-8 and the tail 12, which leaves 228 for the
    // meeting name, or 76 Chinese characters of 3 bytes.
    const int room = 255 - int(date.toUtf8().size()) - int(tail.toUtf8().size());
    const QString safe = fileSafeMeetingName(meeting, room, &refused);
    return refused ? QString() : date + safe + tail;
}

} // namespace PhotoRules
