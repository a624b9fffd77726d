/*
 * Tests the seeded choice of winners and the JSON record that lets a draw be re-checked.
 * DrawChance turns a seed, a winner number and an attempt into an index from 1 to n.
 * DrawRecorder.start() writes the participant list and a record with the hashes of seed and list,
 * addWinner() puts each winner on disk, and finish() or abandon() ends the record and only then
 * writes the seed. DrawRecord::fromJson() reads it back, reporting an edited body through intact
 * and an unusable one through why.
 */
#include "TestEnv.h"

#include "platform/DrawChance.h"
#include "records/DrawRecord.h"
#include "records/DrawRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Bytes 0 to 31, which is the 32-byte length a record's seed must have. The pinned numbers and the
// hash below hold for exactly these bytes.
QByteArray countingSeed()
{
    QByteArray seed;
    for (int i = 0; i < 32; ++i)
        seed.append(char(i));
    return seed;
}

// Records made today must verify in years to come: the chance is pinned to SHA-256(seed ‖ w ‖ a ‖ block)
// read as big-endian words (values worked out independently of this code).
TEST(DrawChanceTest, ChoicesArePinnedToTheSeedAndTheWinnerNumber)
{
    const DrawChance chance(countingSeed());
    // Results count from 1: with n = 3 the index can be 3 itself, and with n = 1 it can only be 1.
    const struct
    {
        std::uint32_t winner, attempt;
        int n, expected;
    } cases[] = {{1, 0, 1000000, 452164},
                 {2, 0, 1000000, 353153},
                 {3, 0, 1000000, 940794},
                 {1, 5, 7, 6},
                 {7, 0, 3, 3},
                 {9, 9, 1, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(chance.index(c.winner, c.attempt, c.n), c.expected) << c.winner << "/" << c.attempt << "/" << c.n;
    EXPECT_EQ(DrawChance::sha256Hex(countingSeed()),
              "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
}

TEST(DrawChanceTest, EveryCandidateComesUpAndNoneOutsideTheRange)
{
    // n = 3 skips the top words of 2^64 (2^64 mod 3 = 1); every value stays in 1..3 and all three appear
    // about equally often.
    const DrawChance chance(QByteArray(32, 'x'));
    // Slot 0 stays unused, so that an index from 1 to 3 can be used directly.
    int seen[4] = {};
    for (std::uint32_t w = 1; w <= 3000; ++w) {
        const int i = chance.index(w, 0, 3);
        ASSERT_GE(i, 1);
        ASSERT_LE(i, 3);
        ++seen[i];
    }
    // 3000 draws over 3 values give 1000 each on average, with a standard deviation of about 26,
    // so 120 leaves wide room. The seed is fixed, so the counts are the same on every run.
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(seen[i], 1000, 120) << i;
}

class DrawRecordFiles : public TestEnv
{
protected:
    // The start time is fixed, which makes the file names predictable and lets a second call
    // collide with the first. EXPECT is used because ASSERT cannot return from a function with a
    // result.
    DrawRecorder startRecorder()
    {
        DrawRecorder recorder;
        const QStringList entries{"13900000001", "张三13900000002", "A3"};
        // listBytes() asks for entries by number from 1 while QStringList counts from 0, hence i -
        // 1: three entries are asked for as 1, 2, 3.
        const QByteArray list =
            DrawRecord::listBytes(entries.size(), [&entries](qsizetype i) { return entries.at(i - 1); });
        EXPECT_TRUE(
            recorder.start(dir.path(), DrawRecord::Kind::Number, QDateTime(QDate(2026, 12, 15), QTime(13, 45, 7)),
                           {{"四等奖", "扑克", "2"}, {"一等奖", "咖啡", "1"}}, list, entries.size(), countingSeed()));
        return recorder;
    }
};

TEST_F(DrawRecordFiles, TheListAndTheRecordAreWrittenBesideTheDailyLogsAndGrowWithEachWinner)
{
    DrawRecorder recorder = startRecorder();
    EXPECT_EQ(recorder.path(), path("draw-records/2026-12-15_134507_number.json"));
    EXPECT_EQ(recorder.listPath(), path("draw-records/2026-12-15_134507_number.list.txt"));
    QFile list(recorder.listPath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray listBytes = list.readAll();
    // The list is UTF-8 with a CRLF after every entry, the last one included. The record's
    // listSha256 is taken over exactly these bytes, so any change to the format changes the hash.
    EXPECT_EQ(listBytes, QStringLiteral("13900000001\r\n张三13900000002\r\nA3\r\n").toUtf8());

    // Reads the file anew each time, so the checks see what a crash at that moment would leave. An
    // unreadable record becomes an empty one, and the checks after it fail without touching an
    // empty optional.
    auto onDisk = [&] {
        QFile f(recorder.path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QString why;
        bool intact = false;
        auto record = DrawRecord::fromJson(f.readAll(), &why, &intact);
        EXPECT_TRUE(record) << why.toStdString();
        EXPECT_TRUE(intact);
        return record.value_or(DrawRecord{});
    };
    auto bytesOnDisk = [&] {
        QFile f(recorder.path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // Searches the raw bytes for the seed both as hex and as plain bytes, so it would be found
    // under whatever field it was written.
    auto seedOnDisk = [&] {
        const QByteArray bytes = bytesOnDisk();
        return bytes.contains(countingSeed().toHex()) || bytes.contains(countingSeed());
    };
    DrawRecord first = onDisk();
    EXPECT_TRUE(first.winners.isEmpty());
    EXPECT_EQ(first.state, DrawRecord::State::Drawing);
    EXPECT_TRUE(first.seed.isEmpty());
    // The choice depends only on the seed, the winner number, the attempt and n, so whoever knew
    // the seed could work out the winners still to come.
    EXPECT_FALSE(seedOnDisk()) << "the seed stays secret while the draw runs";
    // A record left so by a crash says why it cannot be re-checked.
    EXPECT_TRUE(
        QJsonDocument::fromJson(bytesOnDisk()).object().value("note").toString().contains("cannot be re-checked"));
    // The hash is fixed before the first winner, so the seed written at the end can be held
    // against it.
    EXPECT_EQ(first.seedSha256, DrawChance::sha256Hex(countingSeed()));
    EXPECT_EQ(first.listSha256, DrawChance::sha256Hex(listBytes));
    EXPECT_EQ(first.listEntries, 3);
    EXPECT_EQ(first.listFile, "2026-12-15_134507_number.list.txt");

    // Each winner is on disk as soon as it is drawn: a crash later keeps it.
    recorder.addWinner("四等奖", "A3");
    DrawRecord second = onDisk();
    ASSERT_EQ(second.winners.size(), 1);
    EXPECT_EQ(second.winners[0].entry, "A3");
    EXPECT_EQ(second.winners[0].number, 1);
    EXPECT_EQ(second.winnerCount, 1);
    EXPECT_FALSE(seedOnDisk());
    recorder.addWinner("一等奖", "张三13900000002");
    recorder.finish();
    DrawRecord last = onDisk();
    EXPECT_EQ(last.state, DrawRecord::State::Complete);
    EXPECT_EQ(last.seed, countingSeed()) << "written once the draw has ended";
    EXPECT_EQ(last.started, QDateTime(QDate(2026, 12, 15), QTime(13, 45, 7)));
    ASSERT_EQ(last.prizes.size(), 2);
    EXPECT_EQ(last.prizes[1].name, "咖啡");
    EXPECT_EQ(last.winners[1].entry, "张三13900000002");
    EXPECT_FALSE(recorder.abandon()) << "an ended record stays as it ended";

    // A second draw in the same second gets its own pair of files.
    DrawRecorder again = startRecorder();
    EXPECT_EQ(QFileInfo(again.path()).fileName(), "2026-12-15_134507_number_2.json");
    EXPECT_EQ(again.record().listFile, "2026-12-15_134507_number_2.list.txt");
}

TEST_F(DrawRecordFiles, AnEditedBodyOrGarbageIsNoticed)
{
    DrawRecorder recorder = startRecorder();
    recorder.addWinner("四等奖", "A3");
    // Ending the record writes the seed and the state "stopped"; the altered copies below need
    // both in the text, or their replacements would change nothing.
    recorder.abandon();
    QFile f(recorder.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    QJsonObject edited = QJsonDocument::fromJson(bytes).object();
    edited.insert("started", "2026-12-15 09:00:00");
    // Starts as true, so the false expected below has to come from fromJson(). The edited time is
    // still a valid one, which is why the record parses and only intact gives the edit away.
    bool intact = true;
    QString why;
    ASSERT_TRUE(DrawRecord::fromJson(QJsonDocument(edited).toJson(), &why, &intact));
    EXPECT_FALSE(intact);

    // Each reason is the exact text expected in why. "[1,2]" is valid JSON but not an object and
    // counts as "not JSON"; "zz" before the hex digits makes the seed unreadable, the same as
    // null; "../../" would lead to a list outside the record's folder.
    const struct
    {
        QByteArray bytes;
        const char *reason;
    } bad[] = {{"", "not JSON"},
               {"\x89PNG\r\n\x1a\n", "not JSON"},
               {"[1,2]", "not JSON"},
               {R"({"format":"something else"})", "not a draw record"},
               {bytes.left(bytes.size() / 2), "not JSON"},
               {QByteArray(bytes).replace("\"seed\": \"", "\"seed\": \"zz"), "no seed"},
               {QByteArray(bytes).replace(countingSeed().toHex(), countingSeed().left(16).toHex()),
                "the seed is 16 bytes, not 32"},
               {QByteArray(bytes).replace("\"seed\": \"" + countingSeed().toHex() + "\"", "\"seed\": null"), "no seed"},
               {QByteArray(bytes).replace("\"stopped\"", "\"paused\""), "unknown state"},
               {QByteArray(bytes).replace("\"file\": \"", "\"file\": \"../../"),
                "the participant list is not named as a file beside the record"}};
    for (const auto &b : bad) {
        // Cleared so that a reason left by the case before cannot satisfy this one.
        why.clear();
        EXPECT_FALSE(DrawRecord::fromJson(b.bytes, &why, &intact)) << b.reason;
        EXPECT_EQ(why, QString::fromUtf8(b.reason));
    }
}

TEST_F(DrawRecordFiles, AFolderThatCannotBeMadeIsReportedNotFatal)
{
    // A file where the folder should be.
    QFile blocker(path("draw-records"));
    // Opening for writing creates the file, and a folder of the same name can then not be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DrawRecorder recorder;
    EXPECT_FALSE(recorder.start(dir.path(), DrawRecord::Kind::Photo, QDateTime::currentDateTime(), {}, "1\r\n", 1,
                                countingSeed()));
    EXPECT_FALSE(recorder.ok());
    // After a failed start, addWinner() reports false as well, so a caller can notice at each
    // winner that nothing is being recorded.
    EXPECT_FALSE(recorder.addWinner("三等奖", "1"));
    EXPECT_EQ(recorder.record().seedSha256, DrawChance::sha256Hex(countingSeed())) << "the commitment still shows";
}

} // namespace
