/*
 * Exercises the static helpers of VoiceSchedule, which write play times as Chinese text to the
 * minute, work out repeats, and tell from a list of such texts which rows are due or finished
 * with. The current time is passed in as an argument, so results do not depend on when the tests
 * run. Rows are named by their index in the list.
 */
#include "media/VoiceSchedule.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

TEST(VoiceSchedule, PlayTimeTextHasNoLeadingZerosAndIgnoresSeconds)
{
    EXPECT_EQ(VoiceSchedule::playTimeText(QDate(2010, 12, 30), 9, 5), QStringLiteral("2010年12月30日9时5分"));
    EXPECT_EQ(VoiceSchedule::playTimeText(QDateTime(QDate(2011, 1, 2), QTime(0, 0, 59))),
              QStringLiteral("2011年1月2日0时0分"));
}

TEST(VoiceSchedule, LengthTextSplitsMinutesFromSeconds)
{
    const struct
    {
        int seconds;
        const char *text;
    } cases[] = {{1, "1s"}, {45, "45s"}, {59, "59s"}, {60, "1m0s"}, {125, "2m5s"}, {3600, "60m0s"}};
    for (const auto &c : cases)
        EXPECT_EQ(VoiceSchedule::lengthText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(VoiceSchedule, RepeatedEntriesFollowTheIntervalAcrossMidnight)
{
    // The number of plays counts the first one, and the start itself is not returned: 3 plays from
    // 9:00 give two entries, 9:10 and 9:20, and 1 play gives none.
    EXPECT_EQ(VoiceSchedule::repeatTimes(at(15, 9, 0), 10, 3),
              (QStringList{QStringLiteral("2026年12月15日9时10分"), QStringLiteral("2026年12月15日9时20分")}));
    EXPECT_EQ(VoiceSchedule::repeatTimes(at(15, 23, 50), 15, 2), QStringList{QStringLiteral("2026年12月16日0时5分")});
    EXPECT_TRUE(VoiceSchedule::repeatTimes(at(15, 9, 0), 10, 1).isEmpty());
}

TEST(VoiceSchedule, RepeatNeedsAMinuteApartAndAtMost1440Plays)
{
    const struct
    {
        // The interval matters only when there is a second play to space out: 0 minutes is refused
        // for 3 plays but accepted for 1.
        int interval, plays;
        bool allowed;
    } cases[] = {{10, 3, true},    {1, 1440, true}, {0, 3, false}, {-5, 2, false},
                 {1, 1441, false}, {0, 1, true},    {0, 0, true}};
    for (const auto &c : cases)
        EXPECT_EQ(VoiceSchedule::repeatAllowed(c.interval, c.plays), c.allowed) << c.interval << " " << c.plays;
}

TEST(VoiceSchedule, WholeNumberDropsTheFractionAndReadsTextAsZero)
{
    EXPECT_EQ(VoiceSchedule::wholeNumber(QStringLiteral(" 10.9 ")), 10);
    EXPECT_EQ(VoiceSchedule::wholeNumber(QStringLiteral("abc")), 0);
    // A value too large for an int is capped at 1000000000 instead of overflowing in the
    // conversion.
    EXPECT_EQ(VoiceSchedule::wholeNumber(QStringLiteral("1e30")), 1000000000);
}

TEST(VoiceSchedule, DueRowMatchesAnySecondOfItsMinuteOnItsDayOnly)
{
    // The row for the 16th comes first and has the same clock time, so an answer of 1 proves that
    // the date is compared too.
    const QStringList times{QStringLiteral("2026年12月16日9时5分"), QStringLiteral("2026年12月15日9时5分")};
    EXPECT_EQ(VoiceSchedule::dueRow(times, at(15, 9, 5, 0)), 1);
    EXPECT_EQ(VoiceSchedule::dueRow(times, at(15, 9, 5, 59)), 1);
    EXPECT_EQ(VoiceSchedule::dueRow(times, at(15, 9, 6)), -1);
}

TEST(VoiceSchedule, FiringRemovesOnlyPassedRowsAbove)
{
    // Sorted at start: 9:00, 9:30; added later below: 9:10 and an untimed row.
    const QStringList times{QStringLiteral("2026年12月15日9时0分"), QStringLiteral("2026年12月15日9时30分"), QString(),
                            QStringLiteral("2026年12月15日9时10分")};
    // Row 3 is the one firing. Row 0 has passed by 9:10 and goes with it, while row 1 at 9:30 is
    // still to come and row 2 has no time to have passed, so both stay.
    EXPECT_EQ(VoiceSchedule::rowsToRemove(times, 3, at(15, 9, 10, 40)), (QList<int>{0, 3}));
    EXPECT_EQ(VoiceSchedule::rowsToRemove(times, 0, at(15, 9, 0)), QList<int>{0});
}

} // namespace
