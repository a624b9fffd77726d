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
    // A moment as the winners lists show it: the date, then the time with its zero tail left out
    // ("2010年12月30日9时5分", "2010年12月30日" at midnight); an invalid moment is empty.
    static QString dateTimeText(const QDateTime &moment);
};
