#include "draws/poker/PokerDial.h"
#include "draws/poker/PokerRanking.h"
#include "draws/poker/PokerRules.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(PokerCardTest, CodesHaveFourCharactersAndTheirTextOrderIsTheCardOrder)
{
    EXPECT_EQ((PokerCard{4, 13}).code(), "4013");
    EXPECT_EQ((PokerCard{1, 1}).code(), "1001");
    EXPECT_EQ((PokerCard{3, 9}).code(), "3009");
    EXPECT_EQ((PokerCard{4, 13}).name(), "黑桃K");
    // 4013 over 3013 over 4012 is wrong as text only if the suit is not first: spades 12 beats hearts K.
    const PokerCard kingOfSpades{4, 13}, kingOfHearts{3, 13}, queenOfSpades{4, 12};
    EXPECT_GT(kingOfSpades, queenOfSpades);
    EXPECT_GT(queenOfSpades, kingOfHearts);
    for (int a = 0; a < 52; ++a) {
        for (int b = 0; b < 52; ++b) {
            const PokerCard x = PokerCard::fromIndex(a), y = PokerCard::fromIndex(b);
            ASSERT_EQ(x.code().size(), 4);
            ASSERT_EQ(x < y, x.code() < y.code()) << x.code().toStdString() << " " << y.code().toStdString();
            ASSERT_EQ(x < y, a < b);
        }
    }
}

TEST(PokerRulesTest, BestCardAndRegistration)
{
    struct Row
    {
        PokerCard best, card;
        bool newBest, registers;
    };
    const Row rows[] = {
        {{0, 0}, {1, 1}, true, true},    // the first card after the start always registers and is best
        {{3, 9}, {4, 5}, true, true},    // 5 of spades over 9 of hearts
        {{3, 9}, {3, 2}, false, true},   // 2 of hearts registers, not best
        {{3, 9}, {2, 13}, false, false}, // king of clubs: lower suit, not hearts or spades
        {{4, 13}, {4, 13}, true, true},  // an equal card counts as a new best
        {{4, 13}, {3, 1}, false, true},  // hearts always registers
        {{1, 5}, {1, 4}, false, true},   // same suit, lower rank: registers (suit at least the best suit)
        {{2, 1}, {1, 13}, false, false}, // diamonds below clubs
    };
    for (const Row &r : rows) {
        const auto j = PokerRules::judge(r.card, r.best);
        EXPECT_EQ(j.newBest, r.newBest) << r.card.code().toStdString() << " vs " << r.best.code().toStdString();
        EXPECT_EQ(j.registers, r.registers) << r.card.code().toStdString() << " vs " << r.best.code().toStdString();
    }
}

TEST(PokerRulesTest, CountdownTexts)
{
    const std::pair<qint64, const char *> rows[] = {
        {3600, "01小时00分00秒"},           {3599, "59分59秒"}, {0, "00分00秒"},
        {3725, "01小时02分05秒"},           {65, "01分05秒"},   {7199, "01小时59分59秒"},
        {100 * 3600 + 1, "00小时00分01秒"}, {-5, "00分00秒"},
    };
    for (const auto &[seconds, text] : rows)
        EXPECT_EQ(PokerRules::countdownText(seconds), QString::fromUtf8(text)) << seconds;
    EXPECT_EQ(PokerRules::endedText(), "活动时间结束");
}

TEST(PokerRulesTest, DurationInWholeHoursWithTheOverflowCappedAtADay)
{
    const std::pair<const char *, qint64> rows[] = {
        {"1", 1},   {"1.5", 1}, {"0", 0},     {"0.5", 0}, {"-1", 0},          {"abc", 0},     {"", 0},
        {" 2 ", 2}, {"99", 99}, {"1e12", 24}, {"inf", 0}, {"596523", 596523}, {"596524", 24},
    };
    for (const auto &[text, hours] : rows)
        EXPECT_EQ(PokerRules::durationHours(QString::fromUtf8(text)), hours) << text;
    const QDateTime opened(QDate(2024, 5, 6), QTime(9, 0));
    EXPECT_EQ(PokerRules::endTime(opened, "2"), QDateTime(QDate(2024, 5, 6), QTime(11, 0)));
    EXPECT_EQ(PokerRules::endTime(opened, "1e12"), QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    EXPECT_EQ(PokerRules::secondsLeft(opened.addMSecs(1500), opened.addSecs(10)), 8);
    EXPECT_EQ(PokerRules::secondsLeft(opened.addSecs(20), opened.addSecs(10)), 0);
}

TEST(PowerBarTest, FillsEightyPixelsBlueThenWipesThemWhiteAndTheReleaseGivesThePower)
{
    PowerBar bar;
    bar.reset();
    bar.charge();
    EXPECT_EQ(PokerRules::spinDurationMs(bar.power()), 1600); // released at once
    for (int i = 0; i < 80; ++i) {
        const auto fill = bar.tick();
        EXPECT_EQ(fill.left, 475);
        EXPECT_EQ(fill.right, 475 + i);
        EXPECT_TRUE(fill.blue);
    }
    EXPECT_EQ(bar.power(), 80);
    EXPECT_EQ(PokerRules::spinDurationMs(bar.power()), 2400); // the top of a filling sweep
    auto fill = bar.tick();                                   // the full bar, then the turn to draining
    EXPECT_EQ(fill.right, 555);
    EXPECT_TRUE(fill.blue);
    EXPECT_EQ(bar.phase(), PowerBar::Phase::Draining);
    EXPECT_FALSE(bar.brushBlue());
    EXPECT_EQ(bar.power(), 79);
    for (int i = 1; i < 80; ++i) {
        fill = bar.tick();
        EXPECT_EQ(fill.left, 555 - i);
        EXPECT_EQ(fill.right, 555);
        EXPECT_FALSE(fill.blue);
    }
    EXPECT_EQ(bar.power(), 0);
    bar.tick(); // the wipe reaches the left end and filling begins again in blue
    EXPECT_EQ(bar.phase(), PowerBar::Phase::Filling);
    EXPECT_TRUE(bar.brushBlue());
    const auto blank = PowerBar::blank();
    EXPECT_EQ(std::make_tuple(blank.left, blank.top, blank.right, blank.bottom), std::make_tuple(475, 649, 555, 671));
}

TEST(PokerDialTest, EveryRankAndSuitHasAReachableSectorAndTheRegionsAreReadInTableOrder)
{
    // The rank pointer turns in steps of 10°, the suit pointer in steps of 20°: every rank and suit must be
    // reachable, and each whole degree reads one rank and one suit.
    QSet<int> ranks, suits;
    for (int a = 0; a < 360; a += 10)
        ranks.insert(PokerDial::rankAt(a));
    for (int a = 0; a < 360; a += 20)
        suits.insert(PokerDial::suitAt(a));
    EXPECT_EQ(ranks.size(), 13);
    EXPECT_EQ(suits.size(), 4);
    // Straight up the long pointer lies over the ace's region; a little before it, over nothing: the king.
    EXPECT_EQ(PokerDial::rankAt(0), 1);
    EXPECT_EQ(PokerDial::rankAt(345), 13);
    EXPECT_EQ(PokerDial::rankAt(180), 7);
    EXPECT_EQ(PokerDial::suitAt(45), PokerDial::Hearts);
    EXPECT_EQ(PokerDial::suitAt(135), PokerDial::Spades);
    EXPECT_EQ(PokerDial::suitAt(225), PokerDial::Diamonds);
    EXPECT_EQ(PokerDial::suitAt(315), PokerDial::Clubs);
    EXPECT_EQ(PokerRules::cardAt(0, 45), (PokerCard{3, 1}));
    // Thirteen clean sectors: the rank changes exactly 13 times around the dial, always to the next rank.
    int changes = 0;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        const int here = PokerDial::rankAt(tenth / 10.0), next = PokerDial::rankAt((tenth + 1) / 10.0);
        if (here != next) {
            ++changes;
            EXPECT_EQ(next, here % 13 + 1) << tenth / 10.0;
        }
    }
    EXPECT_EQ(changes, 13);
}

TEST(PokerRankingTest, BestCardFirstAndEqualCardsInRegistrationOrder)
{
    PokerRanking ranking;
    EXPECT_EQ(ranking.add({1, 1}, "a"), 0);
    EXPECT_EQ(ranking.add({4, 13}, "b"), 0);
    EXPECT_EQ(ranking.add({3, 13}, "c"), 1);
    EXPECT_EQ(ranking.add({4, 12}, "d"), 1);
    EXPECT_EQ(ranking.add({4, 13}, "e"), 1); // an equal card goes after the earlier one
    EXPECT_EQ(ranking.add({4, 13}, "b"), 2); // the same phone again is a second entry
    EXPECT_EQ(ranking.add({0, 0}, "x"), -1);
    QStringList order;
    for (int i = 0; i < ranking.count(); ++i)
        order << ranking.at(i).card.code() + ":" + ranking.at(i).phone;
    EXPECT_EQ(order, QStringList({"4013:b", "4013:e", "4013:b", "4012:d", "3013:c", "1001:a"}));
}

TEST(PokerRankingTest, PrizesGoToTheBestCardsInPrizeOrder)
{
    PokerRanking ranking;
    ranking.add({1, 1}, "ace");
    ranking.add({4, 13}, "king");
    auto prizes = [&](double q1, double q2, double q3) {
        QStringList out;
        for (const auto &a : ranking.awards(q1, q2, q3))
            out << a.phone + "=" + QString::number(a.prize);
        return out;
    };
    EXPECT_EQ(prizes(1, 1, 0), QStringList({"king=1", "ace=2"}));
    EXPECT_EQ(prizes(0, 0, 1), QStringList({"king=3"}));
    EXPECT_EQ(prizes(2, 2, 2), QStringList({"king=1", "ace=1"})); // more prizes than registrations
    EXPECT_EQ(prizes(0, 0, 0), QStringList());
    EXPECT_EQ(prizes(0.5, 0.6, 0), QStringList({"king=2"})); // the sum 1.1 gives one winner, past q1 = 0.5
    EXPECT_EQ(prizes(-5, 1, 0), QStringList({"king=2"}));    // a negative quantity counts as none
    EXPECT_EQ(prizes(1e12, 0, 0), QStringList({"king=1", "ace=1"}));
    EXPECT_TRUE(PokerRanking().awards(3, 3, 3).empty());
}

TEST(PokerRankingTest, TheListModelInsertsEachRegistrationAtItsRankedRow)
{
    PokerRankingModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.add({2, 5}, "1");
    model.add({4, 1}, "2");
    model.add({2, 5}, "3");
    ASSERT_EQ(inserted.size(), 3);
    EXPECT_EQ(inserted[1][1].toInt(), 0);
    EXPECT_EQ(inserted[2][1].toInt(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "花色数");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "手机");
    EXPECT_EQ(model.index(0, 0).data().toString(), "4001");
    EXPECT_EQ(model.index(2, 1).data().toString(), "3");
}

} // namespace
