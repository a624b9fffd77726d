/*
 * Checks the dice rules as plain functions on texts, without a window. A throw of three dice
 * becomes a text whose arrangements are searched for in the points texts of three prizes, and
 * evaluate() then asks a callback about the matched prize to decide between a win and a rethrow.
 * The other tests cover editing: writing a face into a points text, reading one back and stepping
 * the counter. Throughout, 0 means no prize or no face.
 */
#include "draws/dice/DiceRules.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

std::array<QString, 3> points(const char *p1, const char *p2, const char *p3)
{
    return {QString::fromUtf8(p1), QString::fromUtf8(p2), QString::fromUtf8(p3)};
}

// Three different digits make each arrangement recognisable. The order matters because it can
// decide which prize a throw gets.
TEST(DiceRulesTest, ArrangementsAreTriedInTheirFixedOrder)
{
    const auto a = DiceRules::arrangements(QStringLiteral("123"));
    const std::array<QString, 6> expected = {QStringLiteral("123"), QStringLiteral("132"), QStringLiteral("231"),
                                             QStringLiteral("213"), QStringLiteral("321"), QStringLiteral("312")};
    EXPECT_EQ(a, expected);
}

TEST(DiceRulesTest, ThrowsAgainstPointsTexts)
{
    struct Case
    {
        std::array<int, 3> thrown;
        std::array<QString, 3> points;
        int prize;
        const char *why;
    };
    // Each arrangement is tried against all prizes before the next arrangement. Throw 1, 2, 3
    // finds "123" in prize 2 before "321" is tried, so prize 2 beats prize 1. The prize number
    // decides only when the same arrangement fits several, as with three times 666.
    const Case cases[] = {
        {{6, 6, 6}, points("666", "666", "666"), 1, "equal points: the lowest class"},
        {{1, 2, 3}, points("321", "123", "666"), 2, "d1d2d3 is tried before d3d2d1"},
        {{2, 1, 1}, points("666", "555", "112"), 3, "found through d2d3d1"},
        {{3, 1, 2}, points("666", "123", "312"), 3, "d1d2d3 of prize 3 before d2d3d1 of prize 2"},
        {{6, 1, 2}, points("666123", "555", "444"), 1, "inside a six-digit text, across its two groups"},
        {{3, 2, 1}, points("666123", "555", "444"), 1, "any arrangement anywhere in the text"},
        {{5, 5, 4}, points("666123", "555", "444"), 0, "no arrangement anywhere"},
        {{1, 1, 1}, points("", "0", "7"), 0, "empty and out-of-range points never match"},
        {{6, 6, 1}, points("66a", "6616", "1"), 2, "a letter breaks a run; a longer text still contains it"},
        {{4, 5, 6}, points("45", "56", "654"), 3, "a short text cannot hold three faces"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DiceRules::matchedPrize(DiceRules::thrownText(c.thrown), c.points), c.prize) << c.why;
    }
    // The search is not limited to six characters.
    const QString longPoints(200, QLatin1Char('6'));
    EXPECT_EQ(DiceRules::matchedPrize(QStringLiteral("666"), {QStringLiteral("1"), longPoints, QString()}), 2);
    // An empty throw must give 0, although a plain substring search finds an empty text in any
    // string.
    EXPECT_EQ(DiceRules::matchedPrize(QString(), points("666", "666", "666")), 0);
}

TEST(DiceRulesTest, UsedUpMatchedPrizeOffersARethrowNotTheNextPrize)
{
    const auto all666 = points("666", "666", "666");
    // True means the prize can still be given, so only prize 1 is refused.
    const auto firstUsedUp = [](int prize) { return prize != 1; };
    // Prizes 2 and 3 also hold 666 and are available, yet the result stays with prize 1 as a
    // rethrow.
    DiceRules::Result r = DiceRules::evaluate(QStringLiteral("666"), all666, firstUsedUp);
    EXPECT_EQ(r.outcome, DiceRules::Outcome::Rethrow);
    EXPECT_EQ(r.prize, 1);

    r = DiceRules::evaluate(QStringLiteral("666"), all666, [](int) { return true; });
    EXPECT_EQ(r.outcome, DiceRules::Outcome::Win);
    EXPECT_EQ(r.prize, 1);

    r = DiceRules::evaluate(QStringLiteral("123"), all666, [](int) { return true; });
    EXPECT_EQ(r.outcome, DiceRules::Outcome::NoWin);
    EXPECT_EQ(r.prize, 0);
}

TEST(DiceRulesTest, FaceDoubleClickRewritesOneCharacter)
{
    struct Case
    {
        const char *before;
        int position;
        int face;
        const char *after;
    };
    // Positions count from 1. Short texts can grow: "66" at 1 with face 2 gives "266", and "6" at
    // 2 with face 3 gives "636", the kept tail being the last 3 - position characters.
    const Case cases[] = {
        {"666", 3, 2, "662"},       {"666", 1, 1, "166"}, {"123", 2, 5, "153"},
        {"666123", 1, 4, "466123"}, // a longer text keeps its tail
        {"666123", 3, 1, "661123"}, {"66", 3, 1, "661"},  {"66", 1, 2, "266"},
        {"6", 2, 3, "636"},         {"", 2, 4, "4"},      {"7a0", 2, 6, "760"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DiceRules::pointsWithFace(QString::fromUtf8(c.before), c.position, c.face),
                  QString::fromUtf8(c.after))
            << c.before << " at " << c.position;
    }
}

TEST(DiceRulesTest, FacesOfPointsCharacters)
{
    EXPECT_EQ(DiceRules::faceAt(QStringLiteral("162"), 1), 1);
    EXPECT_EQ(DiceRules::faceAt(QStringLiteral("162"), 2), 6);
    EXPECT_EQ(DiceRules::faceAt(QStringLiteral("162"), 3), 2);
    // The last entry is a full-width six, which must not pass for the ASCII digit.
    for (const char *text : {"0", "7", "a", " ", "６"})
        EXPECT_EQ(DiceRules::faceAt(QString::fromUtf8(text), 1), 0) << text;
    EXPECT_EQ(DiceRules::faceAt(QStringLiteral("66"), 3), 0);

    int counter = 0;
    QList<int> shown;
    // Each result is fed back as the next input; after 6 comes 1, so the starting 0 does not
    // return.
    for (int i = 0; i < 9; ++i)
        shown.append(counter = DiceRules::nextFace(counter));
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 5, 6, 1, 2, 3}));
}

} // namespace
