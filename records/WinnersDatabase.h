#pragma once
#include <QList>
#include <QString>

class QWidget;
class WinnersList;
struct TableField;

// The winners database "Winrecord.edb": the rows of each run are appended to it when the console closes.
// Until then the rows of the run live in the list and, durably, in the list's journal; the journal is
// cleared once the rows are in the database.
class WinnersDatabase
{
public:
    static QString fileName() { return QStringLiteral("Winrecord.edb"); }
    static QString tableName() { return QStringLiteral("Winrecord"); }
    // 手机, 奖类, 奖名, 领取, 姓名 (texts of 11, 6, 16, 2 and 8 bytes) and 日期.
    static QList<TableField> fields();

    // At start: brings back the rows of an earlier run that was not saved (its journal is in the run
    // directory and its run id is not in the database) and attaches the journal to the (empty) list.
    // A journal whose run is already in the database is removed.
    static void resumeRun(WinnersList &list, const QString &runDirectory);

    // Appends every row of the list to the database in the run directory, stamped with today's date at
    // midnight (rows brought back from an earlier run: the day they were won), all in one transaction,
    // and marks the run saved. Nothing is created for an empty list, rows already saved are not saved
    // again, and a run whose id is in the database already counts as saved. On failure the operator sees why, nothing is written
    // and false is returned.
    static bool saveWinnersAtExit(QWidget *parent, WinnersList &list, const QString &runDirectory);
};
