#pragma once
#include <QString>

class QWidget;
class WinnersList;

// The winners database "Winrecord.edb": the rows of each run are appended to it when the console closes.
class WinnersDatabase
{
public:
    static QString fileName() { return QStringLiteral("Winrecord.edb"); }

    // Appends every row of the list to the database in the run directory, stamped with today's date.
    // Nothing is created for an empty list. On failure the operator sees why and false is returned.
    static bool saveWinnersAtExit(QWidget *parent, const WinnersList &list, const QString &runDirectory);
};
