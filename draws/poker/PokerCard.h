#pragma once
#include <QString>

#include <compare>

// A playing card of the poker draw: suit 1 diamonds, 2 clubs, 3 hearts, 4 spades; rank 1 (A) to 13 (K). Cards are
// ordered by suit first and by rank within a suit, the ace lowest. (0, 0) is no card.
struct PokerCard
{
    int suit = 0;
    int rank = 0;

    bool isValid() const { return suit >= 1 && suit <= 4 && rank >= 1 && rank <= 13; }
    // The card code: the suit, "0", the rank in two digits (the king of spades is 4013). All codes have four
    // characters, so their descending text order is the card order.
    QString code() const
    {
        return QString::number(suit) + QLatin1Char('0') + QStringLiteral("%1").arg(rank, 2, 10, QLatin1Char('0'));
    }
    // 0 to 51 in card order (the ace of diamonds 0, the king of spades 51); -1 for no card.
    int index() const { return isValid() ? (suit - 1) * 13 + (rank - 1) : -1; }
    static PokerCard fromIndex(int index) { return {index / 13 + 1, index % 13 + 1}; }

    // "A", "2" … "10", "J", "Q", "K".
    static QString rankText(int rank)
    {
        static const char *const names[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        return rank >= 1 && rank <= 13 ? QString::fromLatin1(names[rank - 1]) : QString();
    }
    // "方块", "梅花", "红桃", "黑桃".
    static QString suitName(int suit)
    {
        static const char *const names[] = {"方块", "梅花", "红桃", "黑桃"};
        return suit >= 1 && suit <= 4 ? QString::fromUtf8(names[suit - 1]) : QString();
    }
    // "黑桃K".
    QString name() const { return suitName(suit) + rankText(rank); }

    friend bool operator==(const PokerCard &, const PokerCard &) = default;
    friend std::strong_ordering operator<=>(const PokerCard &a, const PokerCard &b)
    {
        if (const auto c = a.suit <=> b.suit; c != 0)
            return c;
        return a.rank <=> b.rank;
    }
};
