#pragma once
#include <QDate>
#include <QDateTime>

// The local date and time. Tests set it (the draw minute, midnight for the daily logs).
class Clock
{
public:
    static QDateTime now();
    static QDate today();

    // Fixes the clock at this moment until advance() or reset().
    static void setNow(const QDateTime &moment);
    static void advance(qint64 ms);
    // Back to the real clock.
    static void reset();
    static bool isFixed();

    // "%d年%d月%d日" without leading zeros: names the daily logs, the sign-in export and play times.
    static QString dateText(const QDate &date);
};
