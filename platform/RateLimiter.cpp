/*
 * Allows each key a limited number of events within a sliding time window, keeping the times of
 * those allowed. The caller supplies the clock, and its times must not run backwards.
 */
#include "platform/RateLimiter.h"

#include <algorithm>

RateLimiter::RateLimiter(int events, qint64 windowMs)
    : m_limit(std::max(1, events)), m_window(std::max<qint64>(1, windowMs))
{
}

bool RateLimiter::allow(const QString &key, qint64 nowMs)
{
    if (nowMs - m_lastSweep >= m_window || m_events.size() > 4096)
        forgetQuiet(nowMs);
    QList<qint64> &times = m_events[key];
    while (!times.isEmpty() && nowMs - times.first() >= m_window)
        times.removeFirst();
    // With 3 events per 1000 ms, allowed at 0, 400 and 900, a fourth is refused at 950 and allowed
    // at 1000. Refusals are not recorded, so they do not lengthen the wait.
    if (times.size() >= m_limit)
        return false;
    times.append(nowMs);
    return true;
}

qint64 RateLimiter::waitFor(const QString &key, qint64 nowMs) const
{
    const auto it = m_events.constFind(key);
    if (it == m_events.cend())
        return 0;
    QList<qint64> times = it.value();
    while (!times.isEmpty() && nowMs - times.first() >= m_window)
        times.removeFirst();
    if (times.size() < m_limit)
        return 0;
    // In that example, at 950: 0 + 1000 - 950 = 50 ms.
    return times.first() + m_window - nowMs;
}

void RateLimiter::forgetQuiet(qint64 nowMs)
{
    m_lastSweep = nowMs;
    for (auto it = m_events.begin(); it != m_events.end();) {
        if (it.value().isEmpty() || nowMs - it.value().last() >= m_window)
            it = m_events.erase(it);
        else
            ++it;
    }
}
