/*
 * Gives the program's date and time from the system clock, or from one fixed moment shared by the
 * whole process, and writes them as Chinese text. An invalid g_fixed stands for the system clock,
 * so setting an invalid moment has the same effect as reset().
 */
#include "platform/Clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setNow(const QDateTime &moment)
{
    g_fixed = moment;
}

void Clock::advance(qint64 ms)
{
    // The system clock cannot be moved: without a fixed moment nothing happens.
    if (g_fixed.isValid())
        g_fixed = g_fixed.addMSecs(ms);
}

void Clock::reset()
{
    g_fixed = QDateTime();
}

bool Clock::isFixed()
{
    return g_fixed.isValid();
}

QString Clock::dateText(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString Clock::dateTimeText(const QDateTime &moment)
{
    if (!moment.isValid())
        return QString();
    QString text = dateText(moment.date());
    const QTime t = moment.time();
    // 10:00:05 becomes "10时0分5秒": a zero minute stays when seconds follow it.
    if (t.second() != 0)
        text += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
    else if (t.minute() != 0)
        text += QStringLiteral("%1时%2分").arg(t.hour()).arg(t.minute());
    else if (t.hour() != 0)
        text += QStringLiteral("%1时").arg(t.hour());
    return text;
}
