#include "records/WinnersDatabase.h"

#include "components/TableStore.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/WinnersJournal.h"
#include "records/WinnersList.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

QList<TableField> WinnersDatabase::fields()
{
    using T = TableField::Type;
    return {
        {QStringLiteral("手机"), T::Text, 11}, {QStringLiteral("奖类"), T::Text, 6},
        {QStringLiteral("奖名"), T::Text, 16}, {QStringLiteral("领取"), T::Text, 2},
        {QStringLiteral("姓名"), T::Text, 8},  {QStringLiteral("日期"), T::DateTime, 0},
    };
}

void WinnersDatabase::resumeRun(WinnersList &list, const QString &runDirectory)
{
    const QString path = QDir(runDirectory).filePath(WinnersJournal::fileName());
    auto journal = std::make_unique<WinnersJournal>(path);
    const WinnersJournal::Contents kept = WinnersJournal::read(path);
    if (!kept.runId.isEmpty() && !kept.rows.isEmpty() && list.count() == 0) {
        // A crash after the rows went into the database but before the journal was cleared leaves a
        // journal of a saved run: its run id in the database says so.
        TableStore store(runDirectory);
        const bool saved = store.openTable(tableName()) && store.hasBatch(kept.runId);
        store.closeAllTables();
        if (saved) {
            journal->clear();
        } else {
            list.restoreRows(kept.rows);
            journal->resume(kept);
        }
    } else if (kept.exists) {
        // A journal without a whole row holds nothing to bring back.
        journal->clear();
    }
    list.attachJournal(std::move(journal));
}

bool WinnersDatabase::saveWinnersAtExit(QWidget *parent, WinnersList &list, const QString &runDirectory)
{
    if (list.firstUnsavedRow() >= list.count())
        return true;
    const QString title = QStringLiteral("错误");
    TableStore store(runDirectory);
    // A file of no bytes (left by a database tool that only looked) is an empty database: the table is
    // made in it.
    if (!TableStore::hasTableFile(runDirectory, tableName()) && !store.createTable(tableName(), fields())) {
        Dialogs::message(parent, QStringLiteral("创建中奖记录数据库“Winrecord.edb”失败！"), title, MessageIcon::Error);
        return false;
    }
    const QString cannotOpen = QStringLiteral("无法打开中奖记录数据库“Winrecord.edb”！");
    if (!store.openTable(tableName())) {
        Dialogs::message(parent, cannotOpen, title, MessageIcon::Error);
        return false;
    }

    // The run id goes in with the rows: a journal left behind by a crash right after the commit is then
    // known as saved at the next start.
    const QString runId = list.journal() ? list.journal()->runId() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The run is in the database already (another save of the same journal got there first): saved.
    if (store.hasBatch(runId)) {
        store.closeAllTables();
        list.markRunSaved();
        return true;
    }
    const QDateTime midnight = Clock::today().startOfDay();
    QList<TableRecord> records;
    records.reserve(list.count() - list.firstUnsavedRow());
    for (int i = list.firstUnsavedRow(); i < list.count(); ++i) {
        const WinnerRow &r = list.row(i);
        // Rows brought back from a run that ended without a save keep the day they were won.
        const QDateTime day = r.restored && r.wonAt.isValid() ? r.wonAt.date().startOfDay() : midnight;
        records.append({r.number, r.prizeClass, r.prizeName, r.claimed, r.claimant, day});
    }
    // A table that opens but takes no records (a read-only file or folder, a full disk) cannot be used
    // for the save either: the operator sees the open message and every row stays for another close.
    if (!store.appendRecords(records, runId)) {
        Dialogs::message(parent, cannotOpen, title, MessageIcon::Error);
        return false;
    }
    store.closeAllTables();
    list.markRunSaved();
    return true;
}
