/*
 * Pure functions on texts and numbers, holding no state between calls. evaluate() asks
 * matchedPrize() for the first prize whose points text contains an arrangement of the throw, then
 * asks the caller whether that prize is still available. The face functions translate between
 * points characters and the pictures that stand for them.
 */
#include "draws/dice/DiceRules.h"

int DiceRules::faceOf(QChar c)
{
    return c >= QLatin1Char('1') && c <= QLatin1Char('6') ? c.unicode() - '0' : 0;
}

int DiceRules::faceAt(const QString &points, int position)
{
    return position >= 1 && position <= points.size() ? faceOf(points.at(position - 1)) : 0;
}

QString DiceRules::pointsWithFace(const QString &points, int position, int face)
{
    const QString digit = QString::number(face);
    if (position < 1 || position > kDice)
        return points;
    // With "1234", position 2 and face 5 the result is "1534".
    if (points.size() >= kDice) {
        // Only the one character changes: a longer text keeps its tail.
        QString result = points;
        result.replace(position - 1, 1, digit);
        return result;
    }
    // Left and right parts may overlap in a short text. Face 5 turns "12" into "512", "152" or
    // "125" for positions 1, 2 and 3, while "1" at position 2 becomes "151", its one character
    // used twice.
    switch (position) {
    case 1: return digit + points.right(2);
    case 2: return points.left(1) + digit + points.right(1);
    default: return points.left(2) + digit;
    }
}

QString DiceRules::thrownText(const std::array<int, kDice> &faces)
{
    QString text;
    for (int face : faces)
        text += QString::number(face);
    return text;
}

std::array<QString, 6> DiceRules::arrangements(const QString &thrown)
{
    // Guards the three character reads below against a text of another length.
    if (thrown.size() != kDice)
        return {thrown, thrown, thrown, thrown, thrown, thrown};
    const QChar d1 = thrown.at(0), d2 = thrown.at(1), d3 = thrown.at(2);
    const auto join = [](QChar a, QChar b, QChar c) { return QString(a) + b + c; };
    return {join(d1, d2, d3), join(d1, d3, d2), join(d2, d3, d1), join(d2, d1, d3), join(d3, d2, d1), join(d3, d1, d2)};
}

int DiceRules::matchedPrize(const QString &thrown, const std::array<QString, kPrizes> &points)
{
    // Every text contains the empty text: a throw that is not three faces matches nothing.
    if (thrown.size() != kDice)
        return 0;
    // Arrangement order outranks prize order. A throw of 123 with prize 1 at "321" and prize 2 at
    // "123" gives prize 2, because the arrangement "123" is tried on all prizes before "321" is.
    for (const QString &arrangement : arrangements(thrown)) {
        for (int prize = 1; prize <= kPrizes; ++prize) {
            if (points[std::size_t(prize - 1)].contains(arrangement))
                return prize;
        }
    }
    return 0;
}

DiceRules::Result DiceRules::evaluate(const QString &thrown, const std::array<QString, kPrizes> &points,
                                      const std::function<bool(int prize)> &available)
{
    const int prize = matchedPrize(thrown, points);
    if (prize == 0)
        return {Outcome::NoWin, 0};
    // An empty function counts as not available, so a match then gives a re-throw.
    return {available && available(prize) ? Outcome::Win : Outcome::Rethrow, prize};
}
