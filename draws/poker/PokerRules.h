#pragma once
// What the poker draw decides, apart from any widget: the card the two pointers read, the power bar's sweep and
// the spin it gives, whether a card becomes the best and whether it may register, the activity's end time and the
// countdown text. The screen runs the timers, turns the pointers
// and shows the results; everything it must decide it asks here.

#include "draws/poker/PokerCard.h"

#include <QDateTime>
#include <QString>

class PokerRules
{
public:
    // The activity's length in whole hours from the duration box: the fraction cut off, below 0 taken as 0. A
    // length whose seconds no longer fit a 32-bit count is a typing slip (the end would overflow): it is capped
    // at kCappedHours.
    static qint64 durationHours(const QString &text);
    static constexpr qint64 kCappedHours = 24;
    static constexpr qint64 kLongestHours = 2147483647LL / 3600;
    static QDateTime endTime(const QDateTime &opened, const QString &durationText);
    // Whole seconds from now to the end (0 once the end has come).
    static qint64 secondsLeft(const QDateTime &now, const QDateTime &end);
    // "01小时02分05秒" from an hour on (of hours above 99 only the last two digits), else "01分05秒".
    static QString countdownText(qint64 seconds);
    static QString endedText() { return QStringLiteral("活动时间结束"); }

    // The card the pointers read at these angles.
    static PokerCard cardAt(int rankAngle, int suitAngle);

    // A new card against the best card so far: it becomes the best when its suit is higher, or the same suit
    // with a rank at least as high (an equal card counts as new). It registers when its suit is at least the
    // best suit, or hearts or spades.
    struct Judgement
    {
        bool newBest = false;
        bool registers = false;
    };
    static Judgement judge(const PokerCard &card, const PokerCard &best);

    // The spin a release gives: 10 ms per unit of power on top of 1600 ms (1600 to 2400 ms), and the pointers'
    // rotations (the rank pointer 10° every 10 ms, the suit pointer 20° the other way every 5 ms).
    static int spinDurationMs(int power) { return 10 * power + 1600; }
    static constexpr int kRankStep = 10, kRankIntervalMs = 10;
    static constexpr int kSuitStep = -20, kSuitIntervalMs = 5;
};

// The power bar under the dial: while the spin button is held it ticks every 10 ms, a blue bar growing from the
// left to 80 pixels, then wiped from the right back to nothing, and again, each sweep 80 ticks.
class PowerBar
{
public:
    enum class Phase { Filling, Draining };
    static constexpr int kSweep = 80;
    static constexpr int kTickMs = 10;

    // A rectangle to fill on the stage (left ≤ x < right, top ≤ y < bottom) and whether the brush is blue (else
    // white) when it is filled.
    struct Fill
    {
        int left, top, right, bottom;
        bool blue;
    };

    // Filling from nothing, with the white brush: the bar is blank.
    void reset();
    // The button is pressed: the brush turns blue.
    void charge() { m_blue = true; }
    // One tick of the bar's timer: the rectangle to fill now.
    Fill tick();
    // The power a release gives now: the counter while filling, 80 less the counter while draining.
    int power() const { return m_phase == Phase::Filling ? m_counter : kSweep - m_counter; }
    // The whole bar window, blanked on reset.
    static Fill blank();

    Phase phase() const { return m_phase; }
    int counter() const { return m_counter; }
    bool brushBlue() const { return m_blue; }

private:
    Phase m_phase = Phase::Filling;
    int m_counter = 0;
    bool m_blue = false;
};
