#pragma once
#include <QHash>
#include <QList>
#include <QString>

// At most `events` events per key within any window of `windowMs` milliseconds (a sliding window). The
// caller supplies the time, so the rule can be checked without waiting. Keys that have been quiet for a
// window are forgotten, so a stream of new keys cannot grow the table without end.
class RateLimiter
{
public:
    RateLimiter(int events, qint64 windowMs);

    // Counts an event of this key at nowMs when the key is within its limit and answers true; answers
    // false and counts nothing when the key has used up its window.
    bool allow(const QString &key, qint64 nowMs);
    // Milliseconds until the key may have its next event (0 when it may now).
    qint64 waitFor(const QString &key, qint64 nowMs) const;
    qsizetype keys() const { return m_events.size(); }

private:
    void forgetQuiet(qint64 nowMs);

    int m_limit;
    qint64 m_window;
    QHash<QString, QList<qint64>> m_events; // times within the window, oldest first
    qint64 m_lastSweep = 0;
};
