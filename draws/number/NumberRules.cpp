/*
 * Turns what is typed into the number draw's boxes into numbers, times and display text. The
 * functions work on their arguments alone and keep no state between calls. Counting down, counting
 * up and the check for reaching zero all read the quantity through readNumber, so they agree on
 * what a text is worth.
 */
#include "draws/number/NumberRules.h"

#include "formats/Gbk.h"

#include <cmath>

namespace {
constexpr QChar kFullWidthSpace(0x3000);

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == kFullWidthSpace;
}
} // namespace

namespace NumberRules {

double readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString drawTimeText(const QString &hourText, const QString &minuteText)
{
    // The leading "00" ensures there are two characters to take, so an empty box gives "00".
    return (QStringLiteral("00") + hourText).right(2) + QStringLiteral("时") +
           (QStringLiteral("00") + minuteText).right(2) + QStringLiteral("分");
}

QString drawTimeOf(int hour, int minute)
{
    return drawTimeText(QString::number(hour), QString::number(minute));
}

QString maskNumber(const QString &entry)
{
    if (Gbk::byteLength(entry) < 11)
        return entry;
    // Whole characters only: as many from the front as fit into 3 bytes, from the back into 4.
    int headChars = 0;
    // Leaving by break skips the increment, so the character that overflows is not counted.
    // "张三12345678" has 12 bytes: the second character would bring the head to 4, so the result is
    // "张****5678".
    for (int bytes = 0; headChars < entry.size(); ++headChars) {
        bytes += Gbk::byteLength(entry.mid(headChars, 1));
        if (bytes > 3)
            break;
    }
    int tailChars = 0;
    for (int bytes = 0; tailChars < entry.size(); ++tailChars) {
        bytes += Gbk::byteLength(entry.mid(entry.size() - 1 - tailChars, 1));
        if (bytes > 4)
            break;
    }
    return entry.left(headChars) + QStringLiteral("****") + entry.right(tailChars);
}

bool countsDownToZero(const QString &quantityText)
{
    if (quantityText == QStringLiteral("0"))
        return true;
    const double value = readNumber(quantityText);
    // Past 2^53 subtracting one no longer changes the number.
    return value >= 1 && value < 9007199254740992.0 && value == std::floor(value);
}

QString countDown(const QString &quantityText)
{
    // Seventeen significant digits write whole numbers below 2^53 without an exponent; the default
    // of six would turn 1234567 into "1.23457e+06".
    return QString::number(readNumber(quantityText) - 1, 'g', 17);
}

QString countUp(const QString &quantityText)
{
    return QString::number(readNumber(quantityText) + 1, 'g', 17);
}

std::optional<int> perPress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 1;
    bool ok = false;
    // toInt clears ok for "2.5" and for numbers too large for an int, so neither is rounded or
    // cut.
    const int value = trimmed.toInt(&ok);
    if (!ok || value < 1 || value > maxPerPress())
        return std::nullopt;
    return value;
}

QString withoutSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isSpace(c))
            out.append(c);
    }
    return out;
}

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of spaces alone moves begin up to end, and the result is empty.
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // QString::toUpper would also change letters outside ASCII and can lengthen the text ("ß"
        // becomes "SS").
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

} // namespace NumberRules
