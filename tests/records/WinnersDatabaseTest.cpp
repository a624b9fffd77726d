#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/TableStore.h"
#include "formats/TextFile.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersJournal.h"
#include "records/WinnersList.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WinnersSave : public TestEnv
{
protected:
    void SetUp() override { Clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30))); }

    // A list as the console makes it: restored from the journal of the run directory.
    std::unique_ptr<WinnersList> startList()
    {
        auto list = std::make_unique<WinnersList>();
        WinnersDatabase::resumeRun(*list, dir.path());
        return list;
    }

    bool save(WinnersList &list) { return WinnersDatabase::saveWinnersAtExit(nullptr, list, dir.path()); }

    QList<TableRecord> saved()
    {
        TableStore store(dir.path());
        if (!store.openTable(QStringLiteral("Winrecord")))
            return {};
        return store.readAll();
    }

    QStringList savedNumbers()
    {
        QStringList out;
        for (const TableRecord &r : saved())
            out << r.at(0).toString();
        return out;
    }

    QString dbPath() const { return path(QStringLiteral("Winrecord.edb")); }
    QString journalPath() const { return path(QStringLiteral("Winrecord.journal")); }

    void expectMessage(const QString &text)
    {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, text);
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
        dialogs.clear();
    }

    const QString cannotOpen = QStringLiteral("无法打开中奖记录数据库“Winrecord.edb”！");
};

TEST_F(WinnersSave, ListHasTheFiveColumnsAndAppendsReturnTheRowIndex)
{
    WinnersList list;
    const QStringList headers{QStringLiteral("    手机号"), QStringLiteral("奖  项"), QStringLiteral("奖品名"),
                              QStringLiteral("领取否"), QStringLiteral("领取人姓名")};
    const int widths[] = {160, 120, 242, 100, 176};
    ASSERT_EQ(list.columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list.headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(WinnersList::columnWidth(c), widths[c]);
    }
    EXPECT_EQ(list.appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("转盘奖"), QStringLiteral("电饭煲")),
              0);
    EXPECT_EQ(list.appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("转盘奖"), QStringLiteral("雨伞")), 1);
    EXPECT_EQ(list.data(list.index(1, 3)).toString(), QStringLiteral("否"));
    EXPECT_EQ(list.data(list.index(1, 4)).toString(), QString());
}

TEST_F(WinnersSave, ARunWithoutWinsCreatesNoFile)
{
    auto list = startList();
    EXPECT_TRUE(save(*list));
    EXPECT_FALSE(QFile::exists(dbPath()));
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WinnersSave, SaveWritesEveryRowWithTheDateOfTheSaveAtMidnight)
{
    auto list = startList();
    list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("一等奖"), QStringLiteral("笔记本电脑"));
    list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("转盘奖"),
                          QStringLiteral("一二三四五六七八九十"));
    list->setClaim(0, QStringLiteral("是"), QStringLiteral("张三"));
    Clock::advance(60 * 1000); // the run goes on past midnight
    ASSERT_TRUE(save(*list));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    TableStore store(dir.path());
    ASSERT_TRUE(store.openTable(QStringLiteral("Winrecord")));
    const QList<TableField> fields = store.fields();
    ASSERT_EQ(fields.size(), 6);
    const QStringList names{QStringLiteral("手机"), QStringLiteral("奖类"), QStringLiteral("奖名"),
                            QStringLiteral("领取"), QStringLiteral("姓名"), QStringLiteral("日期")};
    const int lengths[] = {11, 6, 16, 2, 8};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fields[i].name, names[i]);
        EXPECT_EQ(fields[i].type, i < 5 ? TableField::Type::Text : TableField::Type::DateTime);
        if (i < 5)
            EXPECT_EQ(fields[i].maxLength, lengths[i]);
    }
    const QDateTime midnight(QDate(2024, 3, 6), QTime(0, 0));
    const QList<TableRecord> records = store.readAll();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0],
              (TableRecord{QStringLiteral("13900000001"), QStringLiteral("一等奖"), QStringLiteral("笔记本电脑"),
                           QStringLiteral("是"), QStringLiteral("张三"), midnight}));
    // Two wins of one number stay two records; the long name is cut to 16 bytes in the file only.
    EXPECT_EQ(records[1], (TableRecord{QStringLiteral("13900000001"), QStringLiteral("转盘奖"),
                                       QStringLiteral("一二三四五六七八"), QStringLiteral("否"), QString(), midnight}));
    EXPECT_EQ(list->row(1).prizeName, QStringLiteral("一二三四五六七八九十"));
    EXPECT_FALSE(QFile::exists(journalPath()));
}

TEST_F(WinnersSave, RecordsOfEarlierRunsStayAndTheNewOnesFollow)
{
    for (const char *number : {"1", "2"}) {
        auto list = startList();
        list->appendWinnerRow(QString::fromLatin1(number) + QStringLiteral("a"), QStringLiteral("色子奖"),
                              QStringLiteral("杯"));
        list->appendWinnerRow(QString::fromLatin1(number) + QStringLiteral("b"), QStringLiteral("色子奖"),
                              QStringLiteral("杯"));
        ASSERT_TRUE(save(*list));
    }
    EXPECT_EQ(savedNumbers(),
              (QStringList{QStringLiteral("1a"), QStringLiteral("1b"), QStringLiteral("2a"), QStringLiteral("2b")}));
}

TEST_F(WinnersSave, ABadDatabaseFileFailsWithTheOpenMessageKeepsEveryRowAndIsLeftUntouched)
{
    QByteArray random(3000, Qt::Uninitialized);
    QRandomGenerator rng(11);
    for (char &c : random)
        c = static_cast<char>(rng.bounded(256));
    QByteArray sqliteHeaderOnly("SQLite format 3\0", 16);
    sqliteHeaderOnly += QByteArray(84, '\0');
    for (const QByteArray &bad : {random, sqliteHeaderOnly}) {
        TextFile::writeBytes(dbPath(), bad);
        auto list = startList();
        list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("砸蛋奖"), QStringLiteral("茶杯"));
        EXPECT_FALSE(save(*list));
        expectMessage(cannotOpen);
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(TextFile::readBytes(dbPath()), bad);

        // The operator moves the bad file away; the next close saves the run once.
        QFile::remove(dbPath());
        EXPECT_TRUE(save(*list));
        EXPECT_EQ(savedNumbers(), QStringList{QStringLiteral("13900000001")});
        QFile::remove(dbPath());
    }
}

TEST_F(WinnersSave, AnEmptyFileIsAnEmptyDatabaseAndGetsTheTable)
{
    // What a database tool leaves behind when the operator looks before the first save.
    TextFile::writeBytes(dbPath(), QByteArray());
    auto list = startList();
    list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("转盘奖"), QStringLiteral("雨伞"));
    EXPECT_TRUE(save(*list));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(savedNumbers(), QStringList{QStringLiteral("13900000001")});
    EXPECT_FALSE(QFile::exists(journalPath()));
}

TEST_F(WinnersSave, ARunAlreadyInTheDatabaseCountsAsSaved)
{
    auto list = startList();
    list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("一等奖"), QStringLiteral("电视"));
    // Another save of the same journal got there first.
    {
        auto other = startList();
        ASSERT_EQ(other->count(), 1);
        ASSERT_TRUE(save(*other));
    }
    EXPECT_TRUE(save(*list));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(savedNumbers(), QStringList{QStringLiteral("13900000001")});
}

TEST_F(WinnersSave, AFailedSaveAsksWhetherToLeaveAndTheJournalKeepsTheWinners)
{
    const QByteArray bad("not a table file at all", 23);
    TextFile::writeBytes(dbPath(), bad);
    const QString question = QStringLiteral("中奖记录未能保存到“Winrecord.edb”。\n"
                                            "本次的中奖记录保留在“Winrecord.journal”中，下次启动时会恢复。仍要退出吗？");
    {
        AppState state(dir.path(), QSize(1366, 768));
        ConsoleWindow console(state);
        console.show();
        QSignalSpy done(&console, &ConsoleWindow::shutdownCompleted);
        console.winnersList()->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("扑克奖"),
                                               QStringLiteral("茶具"));

        // Staying: the console stays open with every row.
        dialogs.queueAnswer(MessageAnswer::Ok);
        dialogs.queueAnswer(MessageAnswer::No);
        EXPECT_FALSE(console.close());
        ASSERT_EQ(dialogs.messages.size(), 2);
        EXPECT_EQ(dialogs.messages[0].text, cannotOpen);
        EXPECT_EQ(dialogs.messages[1].text, question);
        EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::YesNo);
        EXPECT_TRUE(console.isVisible());
        EXPECT_EQ(done.count(), 0);
        EXPECT_EQ(console.winnersList()->count(), 1);
        dialogs.clear();

        // Leaving: the program ends and the journal stays.
        dialogs.queueAnswer(MessageAnswer::Ok);
        dialogs.queueAnswer(MessageAnswer::Yes);
        EXPECT_TRUE(console.close());
        EXPECT_EQ(dialogs.messages.size(), 2);
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(TextFile::readBytes(dbPath()), bad);
        EXPECT_EQ(WinnersJournal::read(journalPath()).rows.size(), 1);
    }

    // The next start brings the winner back, and once the bad file is gone the close saves it.
    QFile::remove(dbPath());
    dialogs.clear();
    AppState state(dir.path(), QSize(1366, 768));
    ConsoleWindow console(state);
    ASSERT_EQ(console.winnersList()->count(), 1);
    EXPECT_TRUE(console.close());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(savedNumbers(), QStringList{QStringLiteral("13900000001")});
}

// The question whether to leave without a save stands without a loop of its own: the console stays while it
// stands, a second close asks nothing more, and Yes then ends the program without trying the save again.
TEST_F(WinnersSave, TheLeaveQuestionStandsAndItsYesClosesTheConsoleLater)
{
    const QByteArray bad("not a table file at all", 23);
    TextFile::writeBytes(dbPath(), bad);
    AppState state(dir.path(), QSize(1366, 768));
    ConsoleWindow console(state);
    console.show();
    QSignalSpy done(&console, &ConsoleWindow::shutdownCompleted);
    console.winnersList()->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("扑克奖"),
                                           QStringLiteral("茶具"));
    dialogs.queueAnswer(MessageAnswer::Ok);
    dialogs.leaveStanding();
    EXPECT_FALSE(console.close());
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(dialogs.messages[1].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(dialogs.standingCount(), 1);
    EXPECT_FALSE(console.close());
    EXPECT_EQ(dialogs.messages.size(), 2) << "asked once";
    EXPECT_TRUE(console.isVisible());
    ASSERT_TRUE(dialogs.answerStanding(MessageAnswer::Yes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }));
    EXPECT_FALSE(console.isVisible());
    EXPECT_EQ(dialogs.messages.size(), 2) << "no second save, no second question";
    EXPECT_EQ(WinnersJournal::read(journalPath()).rows.size(), 1);
}

TEST_F(WinnersSave, RestoredRowsKeepTheDayTheyWereWon)
{
    {
        auto list = startList();
        list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("转盘奖"), QStringLiteral("雨伞"));
    } // the power went at 23:59:30 on 5 March
    Clock::setNow(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
    auto list = startList();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->row(0).wonAt, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)));
    list->appendWinnerRow(QStringLiteral("13900000002"), QStringLiteral("转盘奖"), QStringLiteral("扇子"));
    ASSERT_TRUE(save(*list));
    const QList<TableRecord> records = saved();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].at(5).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(records[1].at(5).toDateTime(), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
}

TEST_F(WinnersSave, ATableThatCannotBeCreatedGivesTheCreateMessage)
{
    WinnersList list;
    list.appendWinnerRow(QStringLiteral("1"), QStringLiteral("扑克奖"), QStringLiteral("x"));
    EXPECT_FALSE(WinnersDatabase::saveWinnersAtExit(nullptr, list, path(QStringLiteral("no/such/folder"))));
    expectMessage(QStringLiteral("创建中奖记录数据库“Winrecord.edb”失败！"));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(WinnersSave, AFailedWriteSavesNothingAndTheNextCloseSavesEveryRowOnce)
{
    auto list = startList();
    for (int i = 0; i < 5; ++i)
        list->appendWinnerRow(QString::number(i), QStringLiteral("照片奖"), QStringLiteral("奖"));
    ASSERT_TRUE(TableStore(dir.path()).createTable(QStringLiteral("Winrecord"), WinnersDatabase::fields()));
    // A trigger that refuses the fourth row stands for a disk that fills up half way through.
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dbPath()).constData(), &db);
    sqlite3_exec(
        db, "CREATE TRIGGER full BEFORE INSERT ON Winrecord WHEN NEW.手机 = '3' BEGIN SELECT RAISE(ABORT, 'full'); END",
        nullptr, nullptr, nullptr);
    EXPECT_FALSE(save(*list));
    expectMessage(cannotOpen);
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_TRUE(QFile::exists(journalPath()));

    sqlite3_exec(db, "DROP TRIGGER full", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_TRUE(save(*list));
    EXPECT_EQ(savedNumbers().size(), 5);
    EXPECT_TRUE(save(*list)); // a repeated close does not save the run again
    EXPECT_EQ(savedNumbers().size(), 5);
    // A row won after a save is a run of its own: saved once, and durable until then.
    list->appendWinnerRow(QStringLiteral("9"), QStringLiteral("照片奖"), QStringLiteral("奖"));
    list->setClaim(5, QStringLiteral("是"), QStringLiteral("赵六"));
    EXPECT_EQ(WinnersJournal::read(journalPath()).rows.size(), 1);
    EXPECT_EQ(WinnersJournal::read(journalPath()).rows.value(0).claimant, QStringLiteral("赵六"));
    EXPECT_TRUE(save(*list));
    EXPECT_EQ(savedNumbers(), (QStringList{"0", "1", "2", "3", "4", "9"}));
}

TEST_F(WinnersSave, RowsAndClaimsOfAnUnsavedRunComeBackAndAreSavedOnce)
{
    {
        auto list = startList();
        list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("转盘奖"), QStringLiteral("雨伞"));
        list->appendWinnerRow(QStringLiteral("13900000002"), QStringLiteral("转盘奖"), QStringLiteral("水杯"));
        list->setClaim(1, QStringLiteral("是"), QStringLiteral("李四"));
    } // gone without a save, as in a crash
    {
        auto list = startList();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->row(0).prizeName, QStringLiteral("雨伞"));
        EXPECT_EQ(list->row(1).claimed, QStringLiteral("是"));
        EXPECT_EQ(list->row(1).claimant, QStringLiteral("李四"));
        list->appendWinnerRow(QStringLiteral("13900000003"), QStringLiteral("转盘奖"), QStringLiteral("扇子"));
        list->setClaim(0, QStringLiteral("是"), QStringLiteral("张三"));
    }
    auto list = startList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->row(0).claimant, QStringLiteral("张三"));
    ASSERT_TRUE(save(*list));
    EXPECT_EQ(savedNumbers(), (QStringList{QStringLiteral("13900000001"), QStringLiteral("13900000002"),
                                           QStringLiteral("13900000003")}));
    EXPECT_EQ(startList()->count(), 0);
}

TEST_F(WinnersSave, ACrashBetweenTheSaveAndClearingTheJournalDoesNotSaveTwice)
{
    auto list = startList();
    list->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("一等奖"), QStringLiteral("电视"));
    const QByteArray journal = TextFile::readBytes(journalPath());
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_TRUE(save(*list));
    TextFile::writeBytes(journalPath(), journal); // as if the process died before the journal went

    auto next = startList();
    EXPECT_EQ(next->count(), 0);
    EXPECT_FALSE(QFile::exists(journalPath()));
    next->appendWinnerRow(QStringLiteral("13900000009"), QStringLiteral("二等奖"), QStringLiteral("灯"));
    ASSERT_TRUE(save(*next));
    EXPECT_EQ(savedNumbers(), (QStringList{QStringLiteral("13900000001"), QStringLiteral("13900000009")}));
}

TEST_F(WinnersSave, AJournalEntryCutShortByAPowerCutIsDroppedAndTheJournalStaysUsable)
{
    {
        auto list = startList();
        list->appendWinnerRow(QStringLiteral("1"), QStringLiteral("色子奖"), QStringLiteral("a"));
        list->appendWinnerRow(QStringLiteral("2"), QStringLiteral("色子奖"), QStringLiteral("b"));
    }
    QFile f(journalPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("[\"R\",\"3\",\"色");
    f.close();
    {
        auto list = startList();
        ASSERT_EQ(list->count(), 2);
        list->appendWinnerRow(QStringLiteral("4"), QStringLiteral("色子奖"), QStringLiteral("d"));
    }
    auto list = startList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->row(2).number, QStringLiteral("4"));
}

TEST_F(WinnersSave, AKilledProcessLosesNoWinnerAndTheConsoleSavesThemOnce)
{
    // The child appends rows the way a draw screen does and is then killed outright.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WinnersList list;
        WinnersDatabase::resumeRun(list, dir.path());
        for (int i = 0; i < 3; ++i)
            list.appendWinnerRow(QStringLiteral("1390000000%1").arg(i), QStringLiteral("砸蛋奖"), QStringLiteral("锅"));
        list.setClaim(2, QStringLiteral("是"), QStringLiteral("王五"));
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    AppState state(dir.path(), QSize(1366, 768));
    {
        ConsoleWindow console(state);
        WinnersList *list = console.winnersList();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->row(2).claimant, QStringLiteral("王五"));
        EXPECT_TRUE(console.shutdown());
    }
    EXPECT_EQ(savedNumbers(), (QStringList{QStringLiteral("13900000000"), QStringLiteral("13900000001"),
                                           QStringLiteral("13900000002")}));
    ConsoleWindow again(state);
    EXPECT_EQ(again.winnersList()->count(), 0);
}

} // namespace
