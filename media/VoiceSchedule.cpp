/*
 * Turns play times into texts and finds due and missed playlist rows by them. A time exists as
 * text to the minute, so a row is due when its text equals that of the current moment. Missed rows
 * are found by comparing the moments the texts stand for.
 */
#include "media/VoiceSchedule.h"

#include "platform/Clock.h"
#include "records/ListSort.h"

#include <algorithm>
#include <cmath>

QString VoiceSchedule::playTimeText(const QDate &date, int hour, int minute)
{
    // Hour and minute carry no leading zero: 9:05 gives 9时5分. Times written any other way would
    // never match in dueRow.
    return Clock::dateText(date) + QString::number(hour) + QStringLiteral("时") + QString::number(minute) +
           QStringLiteral("分");
}

QString VoiceSchedule::playTimeText(const QDateTime &moment)
{
    return playTimeText(moment.date(), moment.time().hour(), moment.time().minute());
}

QString VoiceSchedule::lengthText(int seconds)
{
    if (seconds >= 60)
        return QStringLiteral("%1m%2s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1s").arg(seconds);
}

int VoiceSchedule::wholeNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // Cuts towards zero, so 2.9 gives 2; the limits keep the value within int.
    return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

bool VoiceSchedule::repeatAllowed(int intervalMinutes, int plays)
{
    // A single play needs no interval.
    if (plays <= 1)
        return true;
    return intervalMinutes >= 1 && plays <= kMaxPlays;
}

QStringList VoiceSchedule::repeatTimes(const QDateTime &first, int intervalMinutes, int plays)
{
    QStringList out;
    QDateTime moment = first;
    for (int play = 2; play <= plays; ++play) {
        moment = moment.addSecs(static_cast<qint64>(intervalMinutes) * 60);
        out << playTimeText(moment);
    }
    return out;
}

int VoiceSchedule::dueRow(const QStringList &playTimes, const QDateTime &now)
{
    return playTimes.indexOf(playTimeText(now));
}

QList<int> VoiceSchedule::rowsToRemove(const QStringList &playTimes, int due, const QDateTime &now)
{
    QList<int> out;
    if (due < 0 || due >= playTimes.size())
        return out;
    const double present = ListSort::dateTimeValue(playTimeText(now));
    // With 9:58, an empty time and 10:03 due at 10:03, rows 0 and 2 are returned; the untimed row
    // stays.
    for (int row = 0; row < due; ++row) {
        const QString &time = playTimes[row];
        if (!time.trimmed().isEmpty() && ListSort::compareMoments(ListSort::dateTimeValue(time), present) < 0)
            out << row;
    }
    out << due;
    return out;
}
