/*
 * Counts the wins of each prize and compares them with a share that grows with the time. allows()
 * only asks; the caller has to report each win through recordWin(), or the count stays at 0.
 * Prizes are numbered from 1, while the lists count from 0.
 */
#include "draws/game/PrizePacing.h"

#include <algorithm>

PrizePacing::PrizePacing(const QDateTime &start, const QDateTime &until, const QList<qint64> &quantities)
    : m_on(true), m_start(start), m_until(until), m_quantities(quantities), m_won(quantities.size(), 0)
{
}

qint64 PrizePacing::share(int prize, const QDateTime &now) const
{
    if (prize < 1 || prize > m_quantities.size())
        return 0;
    const qint64 quantity = std::max<qint64>(0, m_quantities.at(prize - 1));
    const qint64 window = m_start.msecsTo(m_until);
    const qint64 elapsed = m_start.msecsTo(now);
    if (window <= 0 || elapsed >= window)
        return quantity;
    if (elapsed <= 0)
        return 0;
    // Rounded up in whole numbers: quantity × elapsed ÷ window, with no floating point to lose the last one.
    const __int128 product = static_cast<__int128>(quantity) * elapsed;
    // With 3 prizes over 600000 ms the share is 1 after 1 ms, (3 + 599999) / 600000, and becomes 2
    // only after 200001 ms.
    return static_cast<qint64>((product + window - 1) / window);
}

qint64 PrizePacing::won(int prize) const
{
    return prize >= 1 && prize <= m_won.size() ? m_won.at(prize - 1) : 0;
}

// A number outside the list has 0 wins and a share of 0, so it is refused while pacing is on.
bool PrizePacing::allows(int prize, const QDateTime &now) const
{
    return !m_on || won(prize) < share(prize, now);
}

void PrizePacing::recordWin(int prize)
{
    if (prize >= 1 && prize <= m_won.size())
        ++m_won[prize - 1];
}

QDateTime PrizePacing::untilToday(const QTime &time, const QDateTime &now)
{
    return QDateTime(now.date(), time);
}

QString PrizePacing::problemWith(const QTime &time, const QDateTime &now)
{
    if (!time.isValid())
        return QStringLiteral("请填写均匀发放的截止时间（时:分）");
    if (untilToday(time, now) <= now)
        return QStringLiteral("均匀发放的截止时间 %1 已经过去，请选择晚于现在的时间")
            .arg(time.toString(QStringLiteral("HH:mm")));
    return QString();
}
