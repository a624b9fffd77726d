#include "records/WinnersDatabase.h"

#include "records/WinnersList.h"

bool WinnersDatabase::saveWinnersAtExit(QWidget *parent, const WinnersList &list, const QString &runDirectory)
{
    Q_UNUSED(parent);
    Q_UNUSED(runDirectory);
    // The table store arrives with the records work; until then a run cannot hold wins.
    return list.count() == 0;
}
