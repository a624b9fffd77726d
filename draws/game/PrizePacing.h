#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// Prizes paced over the day ("均匀发放至 HH:MM") for the modes where a play wins at once (the wheel, the eggs):
// from the start of the activity until the time chosen, a prize can be won only while the number of it won so far
// is below its share of the time elapsed, quantity × elapsed ÷ window rounded up. So the last grand prize cannot
// go in the first hour, and at the end of the window every prize is free again. The win rules (random, ratio)
// decide as ever within that limit; nothing else changes (daily logs, seals).
class PrizePacing
{
public:
    // Pacing off: every prize allowed.
    PrizePacing() = default;
    // quantities: of prizes 1, 2, … as the activity started (a text that is not a whole number counts its whole
    // part, below 0 as 0).
    PrizePacing(const QDateTime &start, const QDateTime &until, const QList<qint64> &quantities);

    bool isOn() const { return m_on; }
    QDateTime start() const { return m_start; }
    QDateTime until() const { return m_until; }
    // How many of the prize may have been won by now.
    qint64 share(int prize, const QDateTime &now) const;
    qint64 won(int prize) const;
    bool allows(int prize, const QDateTime &now) const;
    void recordWin(int prize);

    // The end of the window for a time chosen on the panel: that time today.
    static QDateTime untilToday(const QTime &time, const QDateTime &now);
    // Why a chosen time cannot pace the prizes (empty when it can): it must lie after now.
    static QString problemWith(const QTime &time, const QDateTime &now);

private:
    bool m_on = false;
    QDateTime m_start;
    QDateTime m_until;
    QList<qint64> m_quantities;
    QList<qint64> m_won;
};
