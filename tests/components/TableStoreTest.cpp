/*
 * Runs a table store on real files and checks both what the store reports and what the files hold.
 * The fixture creates one table named photo without opening it; fill() opens it and appends
 * numbered sample records, which names() lists back in stored order. Several tests go behind the
 * store's back with SQLite or raw bytes, so they close the tables first to have everything in the
 * file. Damage and crashes are staged by overwriting pages or by killing a forked child in the
 * middle of its work.
 */
#include "TestEnv.h"

#include "components/TableStore.h"
#include "formats/Gbk.h"
#include "formats/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using T = TableField::Type;

// The order matters to the tests: readField() counts fields from 1 while a TableRecord is indexed
// from 0, so 照片 is field 5 but r[4]. The length applies to texts and counts GBK bytes.
QList<TableField> sampleFields()
{
    return {{QStringLiteral("姓名"), T::Text, 8},
            {QStringLiteral("手机"), T::Text, 11},
            {QStringLiteral("次数"), T::Integer, 0},
            {QStringLiteral("日期"), T::DateTime, 0},
            {QStringLiteral("照片"), T::Bytes, 0}};
}

// Each value but the name depends on n, so a mixed-up record shows. For n = 2 the phone is
// 13900000002, exactly the 11 bytes of its field, the time ends in .125 and the bytes are 00 01 ff
// followed by "2". Keep n at 876 or less, or the milliseconds pass 999 and the time is invalid.
TableRecord sample(const QString &name, int n)
{
    return {name, QStringLiteral("1390000%1").arg(n, 4, 10, QLatin1Char('0')), n,
            QDateTime(QDate(2024, 2, 10), QTime(9, 30, 15, 123 + n)),
            QByteArray("\x00\x01\xff", 3) + QByteArray::number(n)};
}

// Runs a query on the file with SQLite itself and returns the first column of every row as text.
QStringList query(const QString &file, const QString &sql)
{
    QStringList out;
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails instead of leaving a new empty file behind.
    // SQLITE_OPEN_URI lets a caller pass a file: address with options such as immutable.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            // The first step also carries out statements that return no rows, such as CREATE
            // TRIGGER, so those run here too and give an empty list. A failed query gives an empty
            // list as well.
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        // Must come before the close, which refuses while a statement is alive. After a failed
        // prepare st is null and this does nothing.
        sqlite3_finalize(st);
    }
    // Outside the condition because SQLite normally hands out a connection even when opening
    // fails, and that one has to be released too.
    sqlite3_close(db);
    return out;
}

class TableStoreTest : public TestEnv
{
protected:
    // A fatal failure here keeps the test body from running on a table that was never made.
    void SetUp() override { ASSERT_TRUE(store.createTable(QStringLiteral("photo"), sampleFields())); }

    // The nth name is stored with sample number n, counted from 1. A failed ASSERT leaves this
    // helper only; the calling test goes on.
    void fill(std::initializer_list<QString> names)
    {
        ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
        int n = 0;
        for (const QString &name : names)
            ASSERT_TRUE(store.appendRecord(sample(name, ++n)));
    }

    QStringList names()
    {
        QStringList out;
        for (const TableRecord &r : store.readAll())
            out << r.at(0).toString();
        return out;
    }

    // The base class is constructed before this member, so dir is ready when the store takes its
    // path.
    TableStore store{dir.path()};
};

TEST_F(TableStoreTest, ValuesOfEveryTypeReadBackExactlyAfterReopening)
{
    fill({QStringLiteral("张三"), QStringLiteral("李四")});
    store.closeAllTables();

    // A second store on the same directory has nothing in memory from the first, so its values
    // must come from the file.
    TableStore again(dir.path());
    ASSERT_TRUE(again.openTable(QStringLiteral("photo")));
    const QList<TableField> fields = again.fields();
    ASSERT_EQ(fields.size(), 5);
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, sampleFields()[i].name);
        EXPECT_EQ(fields[i].type, sampleFields()[i].type);
    }
    EXPECT_EQ(fields[0].maxLength, 8);
    EXPECT_EQ(again.recordCount(), 2);
    // Opening a table that has records makes the first one current, without a goToRecord().
    EXPECT_EQ(again.currentRecord(), 1);
    EXPECT_EQ(again.readRecord(), sample(QStringLiteral("张三"), 1));
    ASSERT_TRUE(again.goToRecord(2));
    EXPECT_EQ(again.readField(QStringLiteral("次数")), QVariant(2));
    // Sample 2 was built with 123 + 2 milliseconds, so the fraction of a second has to survive as
    // well.
    EXPECT_EQ(again.readField(4).toDateTime(), QDateTime(QDate(2024, 2, 10), QTime(9, 30, 15, 125)));
    // The literal is split because \xff followed directly by 2 would be read as one longer hex
    // escape. The length 4 is given because the leading zero byte would otherwise end the string
    // at once.
    EXPECT_EQ(again.readField(5).toByteArray(), QByteArray("\x00\x01\xff"
                                                           "2",
                                                           4));
    EXPECT_FALSE(again.readField(QStringLiteral("无此字段")).isValid());
    // Records are numbered from 1 to 2 here, so both neighbours of that range are refused.
    EXPECT_FALSE(again.goToRecord(3));
    EXPECT_FALSE(again.goToRecord(0));
}

TEST_F(TableStoreTest, FileIsPlainSqliteWithTypedColumnsAndSortableDates)
{
    fill({QStringLiteral("王五")});
    store.closeAllTables();
    const QString file = path(QStringLiteral("photo.edb"));
    EXPECT_EQ(query(file, QStringLiteral("SELECT 姓名 FROM photo")), QStringList{QStringLiteral("王五")});
    EXPECT_EQ(query(file, QStringLiteral("SELECT typeof(次数) || typeof(姓名) || typeof(照片) FROM photo")),
              QStringList{QStringLiteral("integertextblob")});
    // Year first and fixed width, so sorting the column as text sorts it by time. The 124 is 123 +
    // 1 from the first sample.
    EXPECT_EQ(query(file, QStringLiteral("SELECT 日期 FROM photo")),
              QStringList{QStringLiteral("2024-02-10 09:30:15.124")});
}

TEST_F(TableStoreTest, TextsAreCutToTheFieldLengthInGbkBytesNeverInsideACharacter)
{
    ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
    TableRecord r = sample(QStringLiteral("ab一二三四"), 1); // 2 + 8 bytes into 8
    r[1] = QStringLiteral("139123456789999");
    ASSERT_TRUE(store.appendRecord(r));
    // "ab" takes 2 bytes and each Chinese character 2, so three of them fill the 8 bytes and 四 is
    // dropped.
    EXPECT_EQ(store.readField(1).toString(), QStringLiteral("ab一二三"));
    EXPECT_EQ(store.readField(2).toString(), QStringLiteral("13912345678"));
    EXPECT_EQ(Gbk::byteLength(store.readField(1).toString()), 8);
}

TEST_F(TableStoreTest, ValuesAreBoundNotSpliced)
{
    ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
    // Seven bytes, so it fits the field of 8 uncut. Put straight into the SQL text, its quote
    // would end the value and the rest would be run as a statement.
    const QString sly = QStringLiteral("');DROP");
    ASSERT_TRUE(store.appendRecord(sample(sly, 1)));
    EXPECT_EQ(store.readField(1).toString(), sly);
    EXPECT_EQ(store.recordCount(), 1);
}

TEST_F(TableStoreTest, FindSearchesForwardFromTheCurrentRecord)
{
    fill({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")});
    const auto isJia = [](const TableRecord &r) { return r.at(0).toString() == QStringLiteral("甲"); };
    // The current record is still 1: the first append into the empty table made it current and the
    // later ones did not move it. The search starts with the current record itself, so it stops at
    // 1.
    ASSERT_TRUE(store.findRecord(isJia));
    EXPECT_EQ(store.currentRecord(), 1);
    ASSERT_TRUE(store.goToRecord(2));
    ASSERT_TRUE(store.findRecord(isJia));
    EXPECT_EQ(store.currentRecord(), 3);
    EXPECT_EQ(store.readField(3).toInt(), 3);
    ASSERT_TRUE(store.goToRecord(4));
    // From record 4 there is no 甲 ahead and the search does not wrap round; a miss leaves the
    // current record where it was.
    EXPECT_FALSE(store.findRecord(isJia));
    EXPECT_EQ(store.currentRecord(), 4);
}

TEST_F(TableStoreTest, DeletedRecordsStayUntilCompactThenTheRestIsRenumberedAndGoneFromTheFile)
{
    // 乙乙乙乙 is 8 GBK bytes, the full field, so it is stored whole and can be looked for in the raw
    // file below.
    fill({QStringLiteral("甲"), QStringLiteral("乙乙乙乙"), QStringLiteral("丙"), QStringLiteral("乙乙乙乙")});
    EXPECT_EQ(store.deleteWhere([](const TableRecord &r) { return r.at(0).toString() == QStringLiteral("乙乙乙乙"); }),
              2);
    // Marked records still count and can still be visited until compact() takes them out.
    EXPECT_EQ(store.recordCount(), 4);
    ASSERT_TRUE(store.goToRecord(2));
    EXPECT_TRUE(store.isDeleted());

    ASSERT_TRUE(store.compact());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
    // 丙 was record 3 of four; with 2 and 4 gone it is now number 2.
    ASSERT_TRUE(store.goToRecord(2));
    EXPECT_EQ(store.readField(1).toString(), QStringLiteral("丙"));
    EXPECT_FALSE(store.isDeleted());
    store.closeAllTables();
    // Freed space in an SQLite file can keep old content, which a query would not show, so the raw
    // bytes are searched.
    EXPECT_FALSE(TextFile::readBytes(path(QStringLiteral("photo.edb"))).contains(QStringLiteral("乙乙乙乙").toUtf8()));

    ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
}

// Removing a record of a large table costs in proportion to that record, never a rewrite of the file: a table
// made here gives the space back at once; an older file without incremental vacuum keeps it for later records.
// In both the removed bytes are gone from the file.
TEST_F(TableStoreTest, CompactGivesTheSpaceOfARemovedRecordBackWithoutRewritingTheFile)
{
    // The marker sits behind 300 KiB of filler, so finding it later would mean that the tail of
    // the removed photo is still in the file.
    const QByteArray photo = QByteArray(300 * 1024, 'p') + "GUEST-TWO";
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older file" : "a file made here");
        // Clears the file made by SetUp() or by the previous round, since createTable() refuses a
        // file that already holds the table.
        QFile::remove(path(QStringLiteral("photo.edb")));
        TableStore tables(dir.path());
        ASSERT_TRUE(tables.createTable(QStringLiteral("photo"), sampleFields()));
        if (older) {
            sqlite3 *db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path(QStringLiteral("photo.edb"))).constData(), &db), SQLITE_OK);
            // On a database that already has tables the new auto_vacuum setting takes effect only
            // with the VACUUM after it.
            EXPECT_EQ(sqlite3_exec(db, "PRAGMA auto_vacuum = NONE; VACUUM", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            ASSERT_EQ(query(path(QStringLiteral("photo.edb")), QStringLiteral("PRAGMA auto_vacuum")), QStringList{"0"});
        }
        ASSERT_TRUE(tables.openTable(QStringLiteral("photo")));
        for (int n = 1; n <= 3; ++n) {
            TableRecord r = sample(QStringLiteral("甲%1").arg(n), n);
            r[4] = n == 2 ? photo : QByteArray(300 * 1024, char('a' + n));
            ASSERT_TRUE(tables.appendRecord(r));
        }
        // Taken after the appends and before the deletion, so the comparison below sees just what
        // compact() does to the size.
        const qint64 before = QFileInfo(path(QStringLiteral("photo.edb"))).size();
        ASSERT_TRUE(tables.deleteRecord(2));
        // There are three records, so number 4 cannot be marked.
        EXPECT_FALSE(tables.deleteRecord(4));
        ASSERT_TRUE(tables.compact());
        EXPECT_EQ(tables.recordCount(), 2);
        ASSERT_TRUE(tables.goToRecord(2));
        EXPECT_EQ(tables.readField(1).toString(), QStringLiteral("甲3"));
        const qint64 after = QFileInfo(path(QStringLiteral("photo.edb"))).size();
        if (older)
            EXPECT_EQ(after, before);
        else
            EXPECT_LT(after, before - 250 * 1024);
        // Marked and removed in one write.
        ASSERT_TRUE(tables.removeRecord(1));
        // The count drops with no compact() call, unlike after deleteRecord(). 甲3 has now moved
        // from number 3 to 2 and then to 1.
        EXPECT_EQ(tables.recordCount(), 1);
        ASSERT_TRUE(tables.goToFirst());
        EXPECT_EQ(tables.readField(1).toString(), QStringLiteral("甲3"));
        tables.closeAllTables();
        EXPECT_FALSE(TextFile::readBytes(path(QStringLiteral("photo.edb"))).contains("GUEST-TWO"));
    }
}

// A file whose pages are damaged past its header and schema: the full check finds it at every open, the bounded
// check only after the table was left open (a crash), which the mark beside the file tells.
TEST_F(TableStoreTest, TheFullCheckRunsAfterAnUncleanEndOnly)
{
    fill({QStringLiteral("甲"), QStringLiteral("乙")});
    // Adds 38 photos of 8000 bytes, each too big for one page of 4096, so photo data makes up most
    // of the file and its middle is well away from the header and schema.
    for (int n = 3; n <= 40; ++n) {
        TableRecord r = sample(QStringLiteral("丙"), n);
        r[4] = QByteArray(8000, char(n));
        ASSERT_TRUE(store.appendRecord(r));
    }
    store.closeAllTables();
    const QString file = path(QStringLiteral("photo.edb"));
    const QString mark = file + QStringLiteral("-open");
    QByteArray bytes = TextFile::readBytes(file);
    // Garbage over a page in the middle of the photos.
    const int pageSize = 4096;
    // Half the number of pages, rounded down; multiplied by the page size again it gives an offset
    // on a page boundary, so exactly one page is overwritten.
    const qsizetype page = bytes.size() / pageSize / 2;
    for (int i = 0; i < pageSize; ++i)
        bytes[page * pageSize + i] = char(0xA5 ^ i);
    ASSERT_TRUE(TextFile::writeBytes(file, bytes));

    // No check is chosen here, and the default one finds the damaged page.
    EXPECT_FALSE(TableStore(dir.path()).openTable(QStringLiteral("photo")));
    {
        TableStore bounded(dir.path());
        bounded.setIntegrityCheck(TableStore::IntegrityCheck::AfterUncleanEnd);
        // The earlier close left no mark, so the bounded check is enough for this open, and it
        // does not reach the damaged page.
        ASSERT_TRUE(bounded.openTable(QStringLiteral("photo")));
        // The mark exists while the table is open and goes with an orderly close. One that is
        // found before opening therefore tells of an unclean end.
        EXPECT_TRUE(QFile::exists(mark));
        bounded.closeAllTables();
        EXPECT_FALSE(QFile::exists(mark));
    }
    // Left open by a process that died: the mark stays, and the next open checks every page.
    ASSERT_TRUE(TextFile::writeBytes(mark, QByteArray()));
    TableStore afterCrash(dir.path());
    afterCrash.setIntegrityCheck(TableStore::IntegrityCheck::AfterUncleanEnd);
    EXPECT_FALSE(afterCrash.openTable(QStringLiteral("photo")));
    // A failed open must not clear the mark, or the next one would take the file for cleanly
    // closed and skip the full check.
    EXPECT_TRUE(QFile::exists(mark));
    TableStore second(dir.path());
    second.setIntegrityCheck(TableStore::IntegrityCheck::HeaderAndSchema);
    // This mode opens the table in spite of both the mark and the damage.
    EXPECT_TRUE(second.openTable(QStringLiteral("photo")));
}

TEST_F(TableStoreTest, ReadRangeGivesSlicesInStoredOrderAlsoWhenRecordsWereRemoved)
{
    fill(
        {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("戊")});
    store.deleteWhere([](const TableRecord &r) { return r.at(0).toString() == QStringLiteral("乙"); });
    // Four records remain: 甲 1, 丙 2, 丁 3, 戊 4.
    ASSERT_TRUE(store.compact());
    // Numbered again from 1 after the gap: record 2 is 丙.
    const auto slice = [&](int first, int count) {
        QStringList out;
        for (const TableRecord &r : store.readRange(first, count))
            out << r.at(0).toString();
        return out;
    };
    EXPECT_EQ(slice(1, 2), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
    // Asking for 10 from record 3 gives the two that exist; a count past the end is cut, not
    // refused.
    EXPECT_EQ(slice(3, 10), (QStringList{QStringLiteral("丁"), QStringLiteral("戊")}));
    // A start beyond the last record, 4, or below 1 gives an empty list.
    EXPECT_TRUE(slice(5, 1).isEmpty());
    EXPECT_TRUE(slice(0, 1).isEmpty());
    // Only the record number changed: 丙 keeps the values it was stored with as sample 3. value(0)
    // gives an empty record instead of asserting if the range came back empty.
    EXPECT_EQ(store.readRange(2, 1).value(0), sample(QStringLiteral("丙"), 3));
}

TEST_F(TableStoreTest, AppendingSeveralRecordsIsAllOrNothingAndRecordsItsBatch)
{
    fill({QStringLiteral("甲")});
    // A trigger that refuses one record stands for a write that fails half way through.
    query(
        path(QStringLiteral("photo.edb")),
        QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON photo WHEN NEW.姓名 = '坏' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // 乙 comes before the refused 坏, so a count still at 1 shows that it was taken back too. The
    // batch name must go with the records, or a repeat of the run would look already done.
    EXPECT_FALSE(store.appendRecords({sample(QStringLiteral("乙"), 2), sample(QStringLiteral("坏"), 3)},
                                     QStringLiteral("run-1")));
    EXPECT_EQ(store.recordCount(), 1);
    EXPECT_FALSE(store.hasBatch(QStringLiteral("run-1")));

    // The same batch name is accepted after the failure. The trigger is still in place but refuses
    // only 坏.
    ASSERT_TRUE(store.appendRecords({sample(QStringLiteral("乙"), 2), sample(QStringLiteral("丁"), 3)},
                                    QStringLiteral("run-1")));
    store.closeAllTables();
    // Opened again so that both the records and the batch name have to come from the file.
    ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丁")}));
    EXPECT_TRUE(store.hasBatch(QStringLiteral("run-1")));
    EXPECT_FALSE(store.hasBatch(QStringLiteral("run-2")));
}

TEST_F(TableStoreTest, CreateRefusesAnExistingFileAndBadFieldLists)
{
    EXPECT_FALSE(store.createTable(QStringLiteral("photo"), sampleFields()));
    // SQLite compares column names without regard to ASCII case, so these two would be the same
    // column.
    EXPECT_FALSE(store.createTable(QStringLiteral("a"),
                                   {{QStringLiteral("Name"), T::Text, 4}, {QStringLiteral("NAME"), T::Integer, 0}}));
    EXPECT_FALSE(
        store.createTable(QStringLiteral("b"), {{QStringLiteral("一二三四五六七八九"), T::Text, 4}})); // 18 bytes
    EXPECT_FALSE(store.createTable(QStringLiteral("c"), {{QStringLiteral("x"), T::Text, 1025}}));
    EXPECT_FALSE(store.createTable(QStringLiteral("d"), {}));
    // A refused field list must not leave a file behind, which would stand in the way of a later
    // attempt.
    for (const char *name : {"a.edb", "b.edb", "c.edb", "d.edb"})
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(name))));
}

TEST_F(TableStoreTest, AnEmptyFileIsAnEmptyDatabaseInWhichTheTableIsCreated)
{
    const QString file = path(QStringLiteral("Winrecord.edb"));
    ASSERT_TRUE(TextFile::writeBytes(file, QByteArray()));
    // The file exists but is empty, so existence alone does not make it a table file.
    EXPECT_FALSE(TableStore::hasTableFile(dir.path(), QStringLiteral("Winrecord")));
    EXPECT_TRUE(TableStore::hasTableFile(dir.path(), QStringLiteral("photo")));
    EXPECT_FALSE(store.openTable(QStringLiteral("Winrecord")));
    // Unlike a file that already holds the table, an empty one does not make createTable() refuse.
    ASSERT_TRUE(store.createTable(QStringLiteral("Winrecord"), sampleFields()));
    EXPECT_TRUE(TableStore::hasTableFile(dir.path(), QStringLiteral("Winrecord")));
    ASSERT_TRUE(store.openTable(QStringLiteral("Winrecord")));
    ASSERT_TRUE(store.appendRecord(sample(QStringLiteral("甲"), 1)));
    EXPECT_EQ(store.recordCount(), 1);
    // Once it holds the table it is never made again.
    EXPECT_FALSE(store.createTable(QStringLiteral("Winrecord"), sampleFields()));
}

TEST_F(TableStoreTest, OpeningSomethingThatIsNotOurTableFailsAndLeavesTheFileUntouched)
{
    fill({QStringLiteral("甲"), QStringLiteral("乙")});
    store.closeAllTables();
    const QByteArray good = TextFile::readBytes(path(QStringLiteral("photo.edb")));
    // Makes sure that the half copy and the 100 bytes below, the length of SQLite's header, really
    // are cut short.
    ASSERT_GT(good.size(), 2048);

    QByteArray random(4096, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (char &c : random)
        c = static_cast<char>(rng.bounded(256));

    const QString foreign = path(QStringLiteral("foreign.db"));
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(foreign).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE photo(x); INSERT INTO photo VALUES(1)", nullptr, nullptr, nullptr);
        // Closed before its bytes are read below, so that they are a complete database.
        sqlite3_close(db);
    }

    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"random bytes", random},
        {"empty file", QByteArray()},
        {"truncated copy", good.left(good.size() / 2)},
        {"header only", good.left(100)},
        {"another program's SQLite file", TextFile::readBytes(foreign)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("Winrecord.edb"));
        ASSERT_TRUE(TextFile::writeBytes(file, c.bytes));
        // A new store for each case, gone again before the next one overwrites the file.
        TableStore other(dir.path());
        EXPECT_FALSE(other.openTable(QStringLiteral("Winrecord")));
        EXPECT_FALSE(other.isOpen(QStringLiteral("Winrecord")));
        // The file must be byte for byte as it was, with no journal or log beside it: a refused
        // open may not repair, convert or start writing.
        EXPECT_EQ(TextFile::readBytes(file), c.bytes);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")));
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    }

    // One of our files under another table's name does not hold that table.
    QFile::remove(path(QStringLiteral("Winrecord.edb")));
    // QFile::copy() does not overwrite, which is why the last case's file is removed first.
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("photo.edb")), path(QStringLiteral("Winrecord.edb"))));
    EXPECT_FALSE(store.openTable(QStringLiteral("Winrecord")));
    EXPECT_EQ(TextFile::readBytes(path(QStringLiteral("Winrecord.edb"))), good);
    EXPECT_FALSE(store.openTable(QStringLiteral("missing")));
}

TEST_F(TableStoreTest, AnAppendCutShortByAKillIsRolledBackAtTheNextOpen)
{
    fill({QStringLiteral("甲"), QStringLiteral("乙")});
    // An SQLite connection must not be carried over a fork, so the parent has none open when the
    // child starts.
    store.closeAllTables();
    const QString file = path(QStringLiteral("photo.edb"));
    // The child writes far more than its page cache holds, so pages reach the file before the commit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        // A cache of two pages forces changed pages out to the file while the transaction is still
        // open. The DELETE belongs to it, so the original records come back only if the rollback
        // works.
        sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; DELETE FROM photo;", nullptr, nullptr, nullptr);
        for (int i = 0; i < 2000; ++i)
            sqlite3_exec(db, "INSERT INTO photo(姓名, 照片) VALUES('丙', zeroblob(2000))", nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves that the child died by the signal and did not reach _exit(), and the journal checked
    // next proves that there is something to roll back.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(QFileInfo(file + QStringLiteral("-journal")).size(), 0);

    ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    ASSERT_TRUE(store.appendRecord(sample(QStringLiteral("丁"), 3)));
    EXPECT_EQ(store.recordCount(), 3);
}

// Written ahead, the writes go to a log that the store's worker folds into the file soon after; a second
// connection reads them meanwhile, a closed table is a file of its own again, and a program killed after its
// writes loses none of them. The file was made without a log, as every table before it was.
TEST_F(TableStoreTest, WritesAheadAreFoldedInSurviveAKillAndLeaveThePlainFileWhenClosed)
{
    fill({QStringLiteral("甲")});
    store.closeAllTables();
    const QString file = path(QStringLiteral("photo.edb"));
    const QString log = file + QStringLiteral("-wal");
    // What the file holds by itself, without its log.
    const auto namesInFileAlone = [&] {
        // With immutable=1 SQLite reads the file as it stands and ignores the log, so a record
        // shows up here only once it has been folded in. The path is encoded because it becomes
        // part of a URI.
        return query(QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()) + QStringLiteral("?immutable=1"),
                     QStringLiteral("SELECT 姓名 FROM photo"));
    };
    {
        TableStore ahead(dir.path());
        ahead.setWriteAhead(true);
        ASSERT_TRUE(ahead.openTable(QStringLiteral("photo")));
        for (int n = 2; n <= 3; ++n) {
            TableRecord r = sample(n == 2 ? QStringLiteral("乙") : QStringLiteral("丙"), n);
            r[4] = QByteArray(300000, char(n));
            ASSERT_TRUE(ahead.appendRecord(r));
        }
        EXPECT_GT(QFileInfo(log).size(), 0);
        // The folding happens in the background, so this polls for up to 10 seconds and goes on as
        // soon as all three names are in the file.
        EXPECT_TRUE(QTest::qWaitFor([&] { return namesInFileAlone().size() == 3; }, 10000));
        // Opened while the first store still has the table, so it reads next to a live writer. It
        // is also destroyed first, which leaves the last close to the store that wrote.
        TableStore second(dir.path());
        second.setIntegrityCheck(TableStore::IntegrityCheck::HeaderAndSchema);
        ASSERT_TRUE(second.openTable(QStringLiteral("photo")));
        EXPECT_EQ(second.recordCount(), 3);
    }
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_EQ(namesInFileAlone(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));

    // A writer of the log killed after its commit, before anything was folded in.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        // With wal_autocheckpoint at 0 the commit stays in the log. The child does not ask for a
        // log itself: the file is still set to use one.
        sqlite3_exec(db,
                     "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0; "
                     "INSERT INTO photo(姓名, 照片) VALUES('丁', zeroblob(100000));",
                     nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(QFileInfo(log).size(), 0);
    // Opened without setWriteAhead(), yet the record that was only in the log must appear.
    TableStore afterKill(dir.path());
    afterKill.setIntegrityCheck(TableStore::IntegrityCheck::AfterUncleanEnd);
    ASSERT_TRUE(afterKill.openTable(QStringLiteral("photo")));
    QStringList kept;
    for (const TableRecord &r : afterKill.readAll())
        kept << r.at(0).toString();
    EXPECT_EQ(kept,
              (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
}

TEST_F(TableStoreTest, TheLastTableOpenedIsCurrentAndClosingItLeavesNone)
{
    ASSERT_TRUE(store.createTable(QStringLiteral("other"), {{QStringLiteral("n"), T::Integer, 0}}));
    fill({QStringLiteral("甲")});
    ASSERT_TRUE(store.openTable(QStringLiteral("other")));
    // The new table is empty, so there is no current record and the number is 0; the first append
    // makes it 1.
    EXPECT_EQ(store.recordCount(), 0);
    EXPECT_EQ(store.currentRecord(), 0);
    ASSERT_TRUE(store.appendRecord({42}));
    EXPECT_EQ(store.currentRecord(), 1);
    EXPECT_TRUE(store.isOpen(QStringLiteral("photo")));
    // photo is still open but does not become current in its place, so the store then counts 0
    // records and refuses to append. Closing a name that was never opened changes nothing.
    store.closeTable(QStringLiteral("other"));
    store.closeTable(QStringLiteral("never opened"));
    EXPECT_EQ(store.recordCount(), 0);
    EXPECT_FALSE(store.appendRecord({1}));
    // Opening a table that is already open succeeds and makes it current again.
    ASSERT_TRUE(store.openTable(QStringLiteral("photo")));
    EXPECT_EQ(store.recordCount(), 1);
}

} // namespace
