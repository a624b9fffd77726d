/*
 * Holds the poker draw's calculations: activity length and countdown, reading and judging a card,
 * and the power bar's sweep. The PokerRules functions are stateless and take the times as
 * arguments, while PowerBar keeps a phase, a counter and a brush colour that each tick() advances.
 */
#include "draws/poker/PokerRules.h"

#include "draws/game/PrizeQuantity.h"
#include "draws/poker/PokerDial.h"

#include <cmath>

qint64 PokerRules::durationHours(const QString &text)
{
    const double hours = std::trunc(PrizeQuantity::readNumber(text));
    // Written as a negation so that NaN also ends up as 0.
    if (!(hours > 0))
        return 0;
    // The limit is 596523 hours; 596524 already gives 24.
    if (hours > double(kLongestHours))
        return kCappedHours;
    return qint64(hours);
}

QDateTime PokerRules::endTime(const QDateTime &opened, const QString &durationText)
{
    return opened.addSecs(durationHours(durationText) * 3600);
}

qint64 PokerRules::secondsLeft(const QDateTime &now, const QDateTime &end)
{
    // Part seconds are dropped, so 1999 ms left shows as 1.
    const qint64 ms = now.msecsTo(end);
    return ms > 0 ? ms / 1000 : 0;
}

QString PokerRules::countdownText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')); };
    const QString minutesAndSeconds =
        two((seconds / 60) % 60) + QStringLiteral("分") + two(seconds % 60) + QStringLiteral("秒");
    // For example, 3725 seconds give 01小时02分05秒, and 125 seconds give 02分05秒.
    if (seconds >= 3600)
        return two(seconds / 3600) + QStringLiteral("小时") + minutesAndSeconds;
    return two(seconds / 60) + QStringLiteral("分") + two(seconds % 60) + QStringLiteral("秒");
}

PokerCard PokerRules::cardAt(int rankAngle, int suitAngle)
{
    return {PokerDial::suitAt(suitAngle), PokerDial::rankAt(rankAngle)};
}

PokerRules::Judgement PokerRules::judge(const PokerCard &card, const PokerCard &best)
{
    Judgement j;
    j.newBest = card.suit > best.suit || (card.suit == best.suit && card.rank >= best.rank);
    // A card can register without becoming the best: hearts against a best card of spades
    // registers but leaves newBest false.
    j.registers = card.suit >= best.suit || card.suit >= PokerDial::Hearts;
    return j;
}

void PowerBar::reset()
{
    m_phase = Phase::Filling;
    m_counter = 0;
    m_blue = false;
}

// The rectangle is built from the state before this tick, then the counter moves on. The tick that
// paints the full 80 pixels also switches to draining with the white brush and leaves the counter
// at 1, so power() then gives 79.
PowerBar::Fill PowerBar::tick()
{
    const PokerDial::Rect w = PokerDial::kBarWindow;
    Fill fill{};
    if (m_phase == Phase::Filling) {
        fill = {w.left, w.top, w.left + m_counter, w.bottom(), m_blue};
        if (m_counter == kSweep) {
            m_phase = Phase::Draining;
            m_counter = 0;
            m_blue = false;
        }
    } else {
        fill = {w.right() - m_counter, w.top, w.right(), w.bottom(), m_blue};
        if (m_counter == kSweep) {
            m_phase = Phase::Filling;
            m_counter = 0;
            m_blue = true;
        }
    }
    ++m_counter;
    return fill;
}

PowerBar::Fill PowerBar::blank()
{
    const PokerDial::Rect w = PokerDial::kBarWindow;
    return {w.left, w.top, w.right(), w.bottom(), false};
}
