#pragma once
#include "draws/number/ParticipantPool.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>

struct WinnerRow;

// The earlier-winners rule of the number and photo draws: an entry that won earlier the same day (in this
// run's winners list or in the day's rows of the winners database) is not in the pool of the draw. An entry
// is kept out when its text equals a winner's number exactly; the record keeps the entries left out, and the
// re-check takes them out of the list the same way.
class EarlierWinners
{
public:
    struct Applied
    {
        ParticipantPool pool; // the pool drawn from
        int leftOut = 0;      // entries of the list kept out (a duplicate each time)
        QStringList excluded; // each text kept out once, in list order: what the record holds
    };

    // The numbers of the run's rows won on day; a row without a time counts as today's, a forfeited one not at all.
    static QSet<QString> ofRun(const QList<WinnerRow> &rows, const QDate &day);
    static Applied apply(const ParticipantPool &pool, const QSet<QString> &runWinners,
                         const QSet<QString> &databaseWinners);

    // What the draw screen says.
    static QString leftOutText(int count, bool databaseRead);
};
