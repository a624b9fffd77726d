/*
 * Runs number and photo draws through their screens, then gives the record each draw leaves on
 * disk to DrawVerifier and checks its verdict. Most tests connect to the screen's frame signal and
 * copy the record's path while the screen lives, since they go on only once it is gone. The files
 * are then read back, and some tests damage them first. One helper edits the raw JSON and another
 * rewrites it through DrawRecord, so that checks behind the body hash are reached too. The photo
 * draw follows the same path at the end.
 */
#include "NumberTestSupport.h"
#include "PhotoTestSupport.h"

#include "draws/audit/DrawVerifier.h"
#include "draws/audit/SeedCommitmentLabel.h"
#include "platform/DrawChance.h"
#include "formats/Gbk.h"
#include "records/DrawRecord.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// A file that cannot be opened gives empty bytes, just as an empty file does. A missing record
// therefore shows up later, when the bytes fail to parse or to match.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that; a failure ends this helper only, not the calling
// test. Truncate keeps the tail of a longer old file from surviving, and the file closes on
// return, so the verifier can read the new bytes straight away.
void writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Uses EXPECT and not ASSERT because the function returns a value. An unreadable record fails the
// test but still yields a default DrawRecord, so callers check the number of winners before they
// index them.
DrawRecord recordAt(const QString &file)
{
    QString why;
    bool intact = false;
    const auto record = DrawRecord::fromJson(readAll(file), &why, &intact);
    EXPECT_TRUE(record) << why.toStdString();
    return record.value_or(DrawRecord{});
}

// A record edited by hand through its JSON.
void editRecord(const QString &file, const std::function<void(QJsonObject &)> &edit)
{
    // Works on the raw JSON object, so each field that the edit does not touch, stored hashes
    // included, keeps its old value.
    QJsonObject object = QJsonDocument::fromJson(readAll(file)).object();
    edit(object);
    writeAll(file, QJsonDocument(object).toJson());
}

// A record changed and signed again, as someone who knows the body hash's rule would.
void resign(const QString &file, const std::function<void(DrawRecord &)> &edit)
{
    // DrawRecord serialises the changed struct itself. A verdict that still fails must then come
    // from a check other than the body hash, such as winners against prizes.
    DrawRecord record = recordAt(file);
    edit(record);
    writeAll(file, record.toJson());
}

// The seed of the draws that look for it in the data folder: every byte different.
QByteArray knownSeed()
{
    QByteArray seed;
    // The step 37 is odd, so the low eight bits do not repeat within 256 steps: 11, 48, 85 and so
    // on, with i = 7 giving 270, kept as 14. Distinct bytes make a chance match in some other file
    // very unlikely.
    for (int i = 0; i < 32; ++i)
        seed.append(char(i * 37 + 11));
    return seed;
}

// Every file below the folder that holds the seed, as bytes or as hexadecimal text.
QStringList filesHolding(const QString &folder, const QByteArray &seed)
{
    QStringList found;
    // Hidden and system files are asked for explicitly because the iterator leaves them out by
    // default, and a temporary file could be one of them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QByteArray bytes = readAll(file);
        // toHex gives lower-case digits and the search is case-sensitive, so the upper-case form
        // needs its own test.
        if (bytes.contains(seed) || bytes.contains(seed.toHex()) || bytes.contains(seed.toHex().toUpper()))
            found << QFileInfo(file).fileName();
    }
    return found;
}

// Adds one complete automatic draw to the number fixture and keeps what can be seen only while it
// runs: the label and the winner count at the first frame, and the paths of the two files.
class NumberDrawRecordTest : public NumberDrawFixture
{
protected:
    // Runs a whole automatic draw through the screen; the commitment label as it stood at the first roll
    // frame (before any winner) is kept. The record is written with the first winner.
    void runDraw(const QStringList &pool)
    {
        // A click switches the voice over, so it is made only while the voice is on. Without the
        // check, a second runDraw in the same test would turn the voice on again.
        confirmWithPool(pool);
        if (!panel->voiceMuted())
            button("语音自动按钮")->click(); // muted: no read-out slots
        // Gives 1 + 1 + 2 + 2 = 6 winners, a total many expectations below rely on. The first
        // number belongs to the first prize, which is drawn last.
        setQuantities({"1", "1", "2", "2"});
        openScreenAtDrawMinute();
        // Emptied so that a second draw in the same test picks up its own files. The commitment is
        // not reset here; a test that draws twice clears it itself.
        recordPath.clear();
        listPath.clear();
        // The screen is also the context object, so the connection ends with it and no later frame
        // can reach this lambda.
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [this] {
            // A null string means that no frame has been seen yet. A missing or hidden label is
            // stored as "-", which is not null, so the first frame is captured once even when the
            // label is not there.
            if (commitmentAtFirstFrame.isNull()) {
                auto *label = screen->findChild<QLabel *>(QStringLiteral("种子承诺标签"));
                commitmentAtFirstFrame = label && label->isVisible() ? label->text() : QStringLiteral("-");
                winnersAtFirstFrame = winners->count();
            }
            // The paths are taken at the first frame that finds the record started, and then left
            // alone.
            if (recordPath.isEmpty() && screen->drawRecord().isStarted()) {
                recordPath = screen->drawRecord().path();
                listPath = screen->drawRecord().listPath();
            }
        });
        ASSERT_TRUE(waitUntilGone());
    }

    QString recordPath;
    QString listPath;
    QString commitmentAtFirstFrame;
    // Starts at -1 so that an expected 0 also proves that a roll frame was seen.
    int winnersAtFirstFrame = -1;
};

// Follows one draw from screen to verdict: the record must agree with the winners list, the label
// shown early must match the seed revealed later, and the verifier must accept the files.
TEST_F(NumberDrawRecordTest, ARealDrawVerifiesAndShowsItsCommitmentBeforeTheFirstWinner)
{
    runDraw(phoneNumbers(40));
    const DrawRecord record = recordAt(recordPath);
    EXPECT_EQ(record.state, DrawRecord::State::Complete);
    EXPECT_EQ(record.kind, DrawRecord::Kind::Number);
    EXPECT_EQ(record.listEntries, 40);
    // Asserted, not just expected, because the loop below indexes six winners.
    ASSERT_EQ(record.winners.size(), 6);
    // The record's winners are the screen's, in order, with their prize classes.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(record.winners[i].entry, winners->row(i).number);
        EXPECT_EQ(record.winners[i].prizeClass, winners->row(i).prizeClass);
    }
    EXPECT_EQ(winnersAtFirstFrame, 0);
    // The label was read at the first frame, while the seed comes from the finished record. Equal
    // hashes show that the seed was settled before a winner was known.
    EXPECT_EQ(commitmentAtFirstFrame, SeedCommitmentLabel::caption() + DrawChance::sha256Hex(record.seed));

    const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
    EXPECT_TRUE(verdict.line.startsWith("OK: 6 winner(s) and their prizes in the number draw"))
        << verdict.line.toStdString();
    // The line names what the audience can hold it against: the commitment and the list's hash.
    EXPECT_TRUE(verdict.line.contains("seedSha256 " + record.seedSha256)) << verdict.line.toStdString();
    // The hash is taken over the bytes of the list file as they lie on disk, line ends included.
    EXPECT_TRUE(verdict.line.contains("list SHA-256 " + DrawChance::sha256Hex(readAll(listPath))))
        << verdict.line.toStdString();
    // The list given by hand, and the program's own "phonenum"-style GBK list with the same entries.
    EXPECT_TRUE(DrawVerifier::verify(recordPath, listPath).match);
    EXPECT_TRUE(DrawVerifier::verify(recordPath, path("pool.txt")).match);
}

TEST_F(NumberDrawRecordTest, AFixedSeedDrawsTheSameWinnersTwice)
{
    // Set once for both draws. The winners repeat because the seed and the pool are the same in
    // each.
    Random::fixDrawSeed(QByteArray(32, 'k'));
    runDraw(phoneNumbers(30));
    const QStringList first = winnerNumbers();
    const QString firstRecord = recordPath;
    // Back to null, so the frame handler captures the second draw's label as well.
    commitmentAtFirstFrame.clear();
    runDraw(phoneNumbers(30));
    // The winners list keeps the first draw's six rows, so the second draw's winners begin at
    // index 6.
    EXPECT_EQ(winnerNumbers().mid(6), first);
    EXPECT_EQ(first.size(), 6);
    EXPECT_NE(recordPath, firstRecord) << "each draw has its own record";
    EXPECT_EQ(recordAt(recordPath).winners.size(), 6);
}

// Each case damages a good record or its list in one way and names the start of the verdict it
// must cause. The reasons differ, so a case caught by the wrong check fails as well.
TEST_F(NumberDrawRecordTest, EditedRecordsListsAndGarbageFailWithTheirReason)
{
    runDraw(phoneNumbers(25));
    // Both files are kept as bytes, because each case starts from them and some cases delete a
    // file.
    const QByteArray original = readAll(recordPath);
    const QByteArray originalList = readAll(listPath);
    const DrawRecord record = recordAt(recordPath);

    const struct
    {
        const char *what;
        std::function<void()> damage;
        const char *reason;
    } cases[] = {
        {"winner 3 changed",
         [&] {
             editRecord(recordPath, [&](QJsonObject &o) {
                 QJsonArray w = o["winners"].toArray();
                 QJsonObject third = w[2].toObject();
                 // Picks the last number of the pool, or the first if winner 3 already is the
                 // last. The edit is therefore a real change, and the false winner is still an
                 // entry of the list.
                 const QString other = phoneNumbers(25).last() == record.winners[2].entry ? phoneNumbers(25).first()
                                                                                          : phoneNumbers(25).last();
                 third["entry"] = other;
                 w[2] = third;
                 o["winners"] = w;
             });
         },
         "FAIL: winner 3 differs: the record has \""},
        {"one number of the list changed",
         [&] { writeAll(listPath, QByteArray(originalList).replace(phoneNumbers(25)[7].toLatin1(), "13999999999")); },
         "FAIL: list hash mismatch"},
        {"another seed",
         [&] { editRecord(recordPath, [](QJsonObject &o) { o["seed"] = QString(64, QLatin1Char('1')); }); },
         "FAIL: wrong seed commitment"},
        {"a commitment made up",
         [&] { editRecord(recordPath, [](QJsonObject &o) { o["seedSha256"] = DrawChance::sha256Hex("another"); }); },
         "FAIL: wrong seed commitment"},
        {"winner 4 taken out",
         [&] {
             // Index 3 is winner 4. Winners 5 and 6 move up into the gap, yet the verdict must
             // call number 4 missing and not merely different.
             editRecord(recordPath, [](QJsonObject &o) {
                 QJsonArray w = o["winners"].toArray();
                 w.removeAt(3);
                 o["winners"] = w;
             });
         },
         "FAIL: winner 4 missing"},
        {"the last winner taken out",
         [&] {
             // Nothing else in the record changes, so what it says about six winners still stands.
             // A case further down lowers winnerCount as well and is then caught by the prize
             // total.
             editRecord(recordPath, [](QJsonObject &o) {
                 QJsonArray w = o["winners"].toArray();
                 w.removeLast();
                 o["winners"] = w;
             });
         },
         "FAIL: winner 6 missing"},
        {"a prize name edited", [&] { writeAll(recordPath, QByteArray(original).replace("扑克", "电视")); },
         "FAIL: record edited"},
        // Winners 1-2 have the fourth prize, 3-4 the third, 5 the second, 6 the first.
        {"the first and the last winner swap their prizes, signed again",
         [&] {
             // Each class still has the right number of winners, so only the order gives the swap
             // away. The record's prizes run from the fourth at index 0 to the first at index 3.
             // In the next case index 0 drops from 2 to 1, the order becomes fourth, third, third,
             // second, first, and winner 2 is the first to differ.
             resign(recordPath, [](DrawRecord &r) { std::swap(r.winners[0].prizeClass, r.winners[5].prizeClass); });
         },
         "FAIL: winner 1's prize differs: the record has \"一等奖\", the prize list gives \"四等奖\""},
        {"one fourth prize fewer in the prize list, signed again",
         [&] { resign(recordPath, [](DrawRecord &r) { r.prizes[0].quantity = "1"; }); },
         "FAIL: winner 2's prize differs: the record has \"四等奖\", the prize list gives \"三等奖\""},
        {"no first prize in the prize list, signed again",
         [&] { resign(recordPath, [](DrawRecord &r) { r.prizes[3].quantity = "0"; }); },
         "FAIL: winner 6 has no prize: the prize list gives 5 winner(s)"},
        {"one first prize more in the prize list, signed again",
         [&] { resign(recordPath, [](DrawRecord &r) { r.prizes[3].quantity = "2"; }); },
         "FAIL: the record ends complete after 6 winner(s), its prize list gives 7"},
        {"the last winner and its count taken out, signed again",
         [&] {
             // The winners and their count now agree on five. What remains to contradict them is
             // the prize list, whose quantities still add up to six.
             resign(recordPath, [](DrawRecord &r) {
                 r.winners.removeLast();
                 r.winnerCount = 5;
             });
         },
         "FAIL: the record ends complete after 5 winner(s), its prize list gives 6"},
        {"the prizes in another order, signed again",
         [&] { resign(recordPath, [](DrawRecord &r) { std::reverse(r.prizes.begin(), r.prizes.end()); }); },
         "FAIL: the prize list is not the number draw's"},
        {"garbage", [&] { writeAll(recordPath, "\x00\x01 not a record \xff"); }, "FAIL: unreadable record"},
        {"a truncated record", [&] { writeAll(recordPath, original.left(original.size() / 3)); },
         "FAIL: unreadable record"},
        {"no record at all", [&] { QFile::remove(recordPath); }, "FAIL: unreadable record"},
        {"no list beside it", [&] { QFile::remove(listPath); }, "FAIL: participant list"},
    };
    for (const auto &c : cases) {
        // Writing both files back also recreates one that the case before removed. The check that
        // follows proves that the pair verifies, so a later failure comes from this case's damage
        // alone.
        writeAll(recordPath, original);
        writeAll(listPath, originalList);
        ASSERT_TRUE(DrawVerifier::verify(recordPath).match);
        c.damage();
        const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
        EXPECT_FALSE(verdict.match) << c.what;
        // Only the beginning is compared, since some messages go on with values that depend on the
        // draw.
        EXPECT_TRUE(verdict.line.startsWith(QString::fromUtf8(c.reason)))
            << c.what << ": " << verdict.line.toStdString();
        EXPECT_FALSE(verdict.line.contains('\n')) << c.what;
    }
}

// Looks into the data folder twice, once in the middle of the draw and once after it, with a seed
// whose bytes are known and can be searched for.
TEST_F(NumberDrawRecordTest, TheSeedIsInNoFileOfTheDataFolderUntilTheDrawEnds)
{
    Random::fixDrawSeed(knownSeed());
    confirmWithPool(phoneNumbers(30));
    button("语音自动按钮")->click();
    setQuantities({"1", "1", "2", "2"});
    openScreenAtDrawMinute();
    QString record;
    // The placeholder is not empty, so the empty list expected later can come only from a search
    // that really ran.
    QStringList holdersMidDraw{"-"};
    QString verdictMidDraw;
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
        // Three winners are known, three (the first prize among them) are still to come.
        if (winners->count() == 3 && verdictMidDraw.isEmpty()) {
            record = screen->drawRecord().path();
            // Runs inside the frame signal, so the draw stands still while the folder is searched
            // and the unfinished record is verified.
            holdersMidDraw = filesHolding(dir.path(), knownSeed());
            // What a crash at this moment would leave.
            verdictMidDraw = DrawVerifier::verify(record).line;
        }
    });
    ASSERT_TRUE(waitUntilGone());
    EXPECT_EQ(holdersMidDraw, QStringList());
    EXPECT_TRUE(verdictMidDraw.startsWith("FAIL: the draw did not reach its end: its seed (committed as " +
                                          DrawChance::sha256Hex(knownSeed()) + ") was never written"))
        << verdictMidDraw.toStdString();
    // At the end the seed must be in the record and nowhere else, so a copy in a log or a leftover
    // temporary file would fail here.
    EXPECT_EQ(filesHolding(dir.path(), knownSeed()), QStringList{QFileInfo(record).fileName()});
    EXPECT_TRUE(DrawVerifier::verify(record).match);
}

TEST_F(NumberDrawRecordTest, AnEntryThatBeginsWithAByteOrderMarkVerifiesAsWritten)
{
    QStringList pool = phoneNumbers(6);
    // In UTF-8 this character is EF BB BF, the same bytes as a byte order mark. As the first entry
    // it stands at the very start of the list file, where a reader that skips such a mark would
    // change the entry and break the match.
    pool[0].prepend(QChar(0xFEFF));
    runDraw(pool); // six prizes for six entries: the first entry wins too
    EXPECT_TRUE(readAll(listPath).startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(winnerNumbers().contains(pool[0]));
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
}

TEST_F(NumberDrawRecordTest, AManualDrawLeftInTheMiddleKeepsAVerifiableRecordOfWhatWasDrawn)
{
    confirmWithPool(phoneNumbers(15));
    button("开奖自动按钮")->click(); // manual: one winner per space-bar press
    // Six prizes are on offer, but the operator leaves after two. Both come from the last class,
    // whose quantity falls from 3 to 1, which is the value read from the box after the draw.
    setQuantities({"1", "1", "1", "3"});
    openScreenAtDrawMinute();
    QString record;
    int frames = 0;
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
        record = screen->drawRecord().path();
        // The space bar picks a winner after a few frames; after two winners the operator leaves.
        if (++frames % 5 == 0) {
            // The count is checked before the key is chosen, so a third winner is not asked for.
            // Until there are two, the space bar is pressed on every fifth frame.
            if (winners->count() == 2)
                QTest::keyClick(screen.data(), Qt::Key_Escape);
            else
                QTest::keyClick(screen.data(), Qt::Key_Space);
        }
    });
    ASSERT_TRUE(waitUntilGone());
    ASSERT_EQ(winners->count(), 2);
    EXPECT_EQ(box("编辑框8")->text(), "1");
    const DrawRecord drawn = recordAt(record);
    // A draw left by the operator has its own state, apart from a complete one. It verifies for
    // the winners it has, and the verdict says that it was stopped.
    EXPECT_EQ(drawn.state, DrawRecord::State::Stopped);
    ASSERT_EQ(drawn.winners.size(), 2);
    EXPECT_EQ(drawn.winners[1].entry, winners->row(1).number);
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(record);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
    EXPECT_TRUE(verdict.line.endsWith("(the draw was stopped before its end)")) << verdict.line.toStdString();
}

// The pool comes from the panel's number generator here and not from a file, so the list beside
// the record is compared with the file the generator wrote.
TEST_F(NumberDrawRecordTest, AGeneratedPoolVerifiesAgainstTheListBesideTheRecordAndItsOwnFile)
{
    button("单选框6")->click();
    box("号码式前缀编辑框")->setText("NO");
    box("号码式小数编辑框")->setText("1");
    box("号码式大数编辑框")->setText("500");
    button("生成抽奖号")->click();
    box("编辑框9")->setText("10");
    box("编辑框10")->setText("30");
    setQuantities({"1", "1", "1", "1"});
    button("号码抽奖设置正确")->click();
    openScreenAtDrawMinute();
    QString record, list;
    // Both paths are simply overwritten at each frame; the last values remain when the screen has
    // gone.
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
        record = screen->drawRecord().path();
        list = screen->drawRecord().listPath();
    });
    ASSERT_TRUE(waitUntilGone());
    // The bounds 1 and 500 both count, which makes 500 entries.
    EXPECT_EQ(recordAt(record).listEntries, 500);
    EXPECT_TRUE(DrawVerifier::verify(record).match);
    // "phonenumauto.txt" (GBK, CRLF, a zero byte at its end) is the same list.
    EXPECT_TRUE(DrawVerifier::verify(record, path("phonenumauto.txt")).match);
    // A copy saved with LF line ends by an editor holds the same entries.
    writeAll(path("lf.txt"), readAll(list).replace("\r\n", "\n"));
    EXPECT_TRUE(DrawVerifier::verify(record, path("lf.txt")).match);
}

TEST_F(NumberDrawRecordTest, TheProgramVerifiesWithoutADisplay)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../prizedraw");
    // Skips instead of failing, so the tests can also be run where only they were built.
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built beside the tests";
    runDraw(phoneNumbers(12));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the program finds no display and no chosen platform plugin, so it
    // can succeed only if verifying needs no window.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    // The intact run must come first, because the damage to the list is not undone.
    for (const bool damaged : {false, true}) {
        if (damaged)
            writeAll(listPath, readAll(listPath).replace("\r\n", "\r\n0\r\n"));
        process.start(program, {"--verify", recordPath});
        // Gives the program 20 seconds; a process that hangs or does not start makes this false.
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // The exit code carries the verdict for scripts: 0 for a match, 1 for a failure. The
        // printed text must agree with it and be a single line.
        EXPECT_EQ(process.exitCode(), damaged ? 1 : 0) << out.toStdString();
        EXPECT_TRUE(out.startsWith(damaged ? "FAIL: list hash mismatch" : "OK: ")) << out.toStdString();
        EXPECT_EQ(out.count('\n'), 1);
    }
}

// Adds nothing to the photo fixture; it only gives these tests a suite name of their own.
class PhotoDrawRecordTest : public PhotoFixture
{
};

TEST_F(PhotoDrawRecordTest, APhotoDrawVerifiesAndShowsItsCommitmentBeforeTheFirstWinner)
{
    ASSERT_TRUE(openScreen());
    // The number is padded to eight digits after the prefix: guest 1 gets 13900001111 and guest 7
    // gets 13900007777, so all seven differ.
    for (int i = 1; i <= 7; ++i)
        signIn(QStringLiteral("来宾%1").arg(i), QStringLiteral("139%1").arg(i * 1111, 8, 10, QLatin1Char('0')));
    // Makes 1 + 1 + 2 = 4 winners out of seven guests, which leaves three who did not win for the
    // swap at the end.
    panel->quantityBox(1)->setText("1");
    panel->quantityBox(2)->setText("1");
    panel->quantityBox(3)->setText("2");
    click(QStringLiteral("照片抽奖按钮"));
    ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
    // Must come before the click that starts the roll, since that draw's commitment is already on
    // show at its first frame.
    Random::fixDrawSeed(knownSeed());
    QString commitment;
    int winnersThen = -1;
    QString recordPath;
    QStringList holdersMidDraw{"-"};
    QObject::connect(screen.data(), &PhotoSignInScreen::rollFrameShown, screen.data(), [&] {
        if (commitment.isNull()) {
            auto *label = screen->findChild<QLabel *>(QStringLiteral("种子承诺标签"));
            commitment = label && label->isVisible() ? label->text() : QStringLiteral("-");
            winnersThen = winners->count();
            recordPath = screen->drawRecord().path();
        }
        // The record and the list are on disk from the start; the seed only once the draw has ended.
        if (winners->count() == 2 && holdersMidDraw == QStringList{"-"})
            holdersMidDraw = filesHolding(dir.path(), knownSeed());
    });
    click(QStringLiteral("图形按钮1"));
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    ASSERT_EQ(winners->count(), 4);

    const DrawRecord record = recordAt(recordPath);
    EXPECT_EQ(record.kind, DrawRecord::Kind::Photo);
    EXPECT_EQ(record.state, DrawRecord::State::Complete);
    EXPECT_EQ(winnersThen, 0);
    EXPECT_EQ(commitment, SeedCommitmentLabel::caption() + DrawChance::sha256Hex(record.seed));
    ASSERT_EQ(record.winners.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(record.winners[i].entry, winners->row(i).number);
    // The draw goes from the lowest prize to the highest: winners 1 and 2 take the third prize,
    // winner 3 the second and winner 4 the first.
    EXPECT_EQ(record.winners[0].prizeClass, "三等奖");
    EXPECT_EQ(record.winners[3].prizeClass, "一等奖");
    EXPECT_EQ(holdersMidDraw, QStringList());
    EXPECT_EQ(filesHolding(dir.path(), knownSeed()), QStringList{QFileInfo(recordPath).fileName()});

    const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
    EXPECT_TRUE(verdict.line.startsWith("OK: 4 winner(s) and their prizes in the photo draw"))
        << verdict.line.toStdString();

    // The second winner swapped for a guest who did not win.
    editRecord(recordPath, [&](QJsonObject &o) {
        // Works out the guests' numbers again and takes one that is not among the winners. The
        // loop does not stop at the first, so the last of the three remaining guests is used.
        QJsonArray w = o["winners"].toArray();
        QJsonObject second = w[1].toObject();
        QStringList won;
        for (const DrawRecord::Winner &winner : record.winners)
            won << winner.entry;
        for (int i = 1; i <= 7; ++i) {
            const QString phone = QStringLiteral("139%1").arg(i * 1111, 8, 10, QLatin1Char('0'));
            if (!won.contains(phone))
                second["entry"] = phone;
        }
        w[1] = second;
        o["winners"] = w;
    });
    EXPECT_TRUE(DrawVerifier::verify(recordPath).line.startsWith("FAIL: winner 2 differs")) << "edited";
}

} // namespace
