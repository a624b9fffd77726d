#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The rules of the voice schedule, apart from the page that shows it. Play times are texts such as
// "2010年12月30日9时5分" (no zero padding); the schedule compares them as texts, so the time panel and the
// tick build them here, in one place.
class VoiceSchedule
{
public:
    static QString playTimeText(const QDate &date, int hour, int minute);
    // The minute of a moment; its seconds do not count.
    static QString playTimeText(const QDateTime &moment);

    // "2m5s" for 125 seconds, "45s" below a minute.
    static QString lengthText(int seconds);

    // A typed number cut to a whole number; a text that is not a number reads as 0.
    static int wholeNumber(const QString &text);

    // Repeated entries: at most this many plays, at least one minute apart.
    static constexpr int kMaxPlays = 1440;
    static bool repeatAllowed(int intervalMinutes, int plays);

    // The play times of plays 2 to `plays`, each `intervalMinutes` after the one before, from `first`.
    static QStringList repeatTimes(const QDateTime &first, int intervalMinutes, int plays);

    // The row that is due at `now`: the first whose play time equals the minute of now, or -1.
    static int dueRow(const QStringList &playTimes, const QDateTime &now);

    // The rows that leave the playlist when row `due` fires: the row itself and the rows above it whose
    // play time has passed. Rows above it that lie in the future (added after the start) or have no time
    // yet stay. Ascending.
    static QList<int> rowsToRemove(const QStringList &playTimes, int due, const QDateTime &now);
};
