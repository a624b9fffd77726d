// The draw rules organisers ask for, through the real number screen and in their plain classes: earlier
// winners kept out, and every rule re-checked by the verifier from the record.
#include "NumberTestSupport.h"
#include "PhotoTestSupport.h"
#include "PgTestDatabase.h"

#include "draws/audit/DrawVerifier.h"
#include "draws/game/PrizePacing.h"
#include "draws/number/EarlierWinners.h"
#include "draws/number/NumberRules.h"
#include "draws/number/WallLayout.h"
#include "draws/number/WinnerWall.h"
#include "platform/Clock.h"
#include "records/DrawRecord.h"
#include "records/RedemptionPage.h"
#include "records/TodaysWinners.h"
#include "records/WinnersDatabase.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QTimer>
#include <QPushButton>
#include <QSet>

namespace {

// Reads a record back from disk, so the tests check what was written and not the screen's own
// copy. It returns a value, which rules out ASSERT, so failures are noted with EXPECT; a file that
// cannot be parsed gives a default record instead of dereferencing an empty optional.
DrawRecord recordAt(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QString why;
    // Starts false, so a parse that never reports on the file's condition counts as not intact.
    bool intact = false;
    const auto record = DrawRecord::fromJson(f.readAll(), &why, &intact);
    EXPECT_TRUE(record && intact) << why.toStdString();
    return record.value_or(DrawRecord{});
}

// Runs whole draws on one panel and one winners list, so the winners of several draws in a test
// pile up in order. What a test needs from the screen is copied while it lives, because the screen
// is gone when runDraw returns.
class DrawRulesTest : public NumberDrawFixture
{
protected:
    // One automatic, muted draw through the screen; the record's path is kept.
    void runDraw(const QStringList &pool, const QStringList &firstToFourth, bool exclude)
    {
        confirmWithPool(pool);
        // The button is a toggle: clicking it when the voice is already muted, as on the second
        // runDraw of a test, would turn the voice back on.
        if (!panel->voiceMuted())
            button("语音自动按钮")->click();
        auto *box = panel->findChild<QCheckBox *>(QStringLiteral("排除已中奖复选框"));
        ASSERT_TRUE(box);
        box->setChecked(exclude);
        setQuantities(firstToFourth);
        openScreenAtDrawMinute();
        // Captured by reference in a connection that ends with the screen; waitUntilGone below
        // keeps this local alive until then.
        QString record;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [this, &record] {
            // The path is read only once the record has started, and the first one is kept. It
            // cannot be asked for after the draw, since the screen is gone by then.
            if (record.isEmpty() && screen->drawRecord().isStarted())
                record = screen->drawRecord().path();
            // Overwritten on each frame that shows the label, so the last visible text remains; a
            // label that never appears leaves the text as it was.
            if (auto *label = screenLabel("排除人数标签"); label && label->isVisible())
                leftOutText = label->text();
        });
        ASSERT_TRUE(waitUntilGone());
        // Added even if no path was seen, so records[n] belongs to the n-th draw of the test.
        records << record;
    }

    // The re-check works from the file alone; the verdict's line is printed to tell why a record
    // did not match.
    void expectVerifies(const QString &record)
    {
        const DrawVerifier::Verdict verdict = DrawVerifier::verify(record);
        EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
    }

    // Saves rows won on a day into the local winners database, as a console closing that day does.
    void saveDay(const QDate &day, const QStringList &numbers, const QStringList &forfeited = {})
    {
        // The rows below take no date, so the clock is moved to the day they are to be won on
        // before they are appended.
        Clock::setNow(QDateTime(day, QTime(9, 0)));
        // A list of its own, not the fixture's: the draw can then learn of these winners only
        // through the database, and winnerNumbers() stays free of them.
        WinnersList list;
        for (const QString &n : numbers)
            list.appendWinnerRow(n, QStringLiteral("一等奖"), QStringLiteral("咖啡"));
        // appendWinnerRow gives back the index of the new row, which is the row marked as
        // forfeited.
        for (const QString &n : forfeited)
            list.setForfeited(list.appendWinnerRow(n, QStringLiteral("一等奖"), QStringLiteral("咖啡")), true);
        ASSERT_TRUE(WinnersDatabase::saveWinnersAtExit(nullptr, list, dir.path()));
    }

    // One path per runDraw, in the order of the draws.
    QStringList records;
    // Still empty at the end of a test if the label was not visible on a frame.
    QString leftOutText;
};

// Each draw gives 1 + 1 + 2 + 2 = 6 prizes, so two draws use up all twelve entries. One repeated
// winner would bring the set of distinct numbers below 12.
TEST_F(DrawRulesTest, TwoDrawsWithEarlierWinnersExcludedNeverRepeatAWinnerAndBothVerify)
{
    // Twelve entries and six prizes a draw: the second draw can only give the six the first did not.
    const QStringList pool = phoneNumbers(12);
    runDraw(pool, {"1", "1", "2", "2"}, true);
    runDraw(pool, {"1", "1", "2", "2"}, true);
    const QStringList won = winnerNumbers();
    ASSERT_EQ(won.size(), 12);
    EXPECT_EQ(QSet<QString>(won.cbegin(), won.cend()).size(), 12) << won.join(',').toStdString();
    // Nobody has won before the first draw, so the box is ticked but the record has nobody to
    // name.
    EXPECT_EQ(recordAt(records[0]).excluded, QStringList());
    const DrawRecord second = recordAt(records[1]);
    // Rows are appended in drawing order, so the first six of the twelve are the first draw's
    // winners. Compared as sets, as the order of the names is not the point here.
    EXPECT_EQ(QSet<QString>(second.excluded.cbegin(), second.excluded.cend()),
              QSet<QString>(won.cbegin(), won.cbegin() + 6));
    EXPECT_EQ(second.listEntries, 12) << "the record's list is the whole list";
    EXPECT_TRUE(leftOutText.contains("排除 6 人")) << leftOutText.toStdString();
    for (const QString &r : records)
        expectVerifies(r);

    // The verifier applies the rule: the same record without its exclusion draws other winners.
    DrawRecord edited = second;
    // Only the exclusion is taken out; list, winners and the rest stay, so the verifier draws from
    // twelve entries where the screen drew from six.
    edited.excluded.clear();
    QFile f(records[1]);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(edited.toJson());
    // Closing flushes the buffered text; the verifier opens the file by its path and would
    // otherwise read it incomplete.
    f.close();
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(records[1]);
    EXPECT_FALSE(verdict.match) << verdict.line.toStdString();
}

// The ten entries split by index: 0 to 3 won yesterday, 4 to 7 won today, 8 forfeited today, 9
// never won. Six may still win and two prizes are drawn.
TEST_F(DrawRulesTest, TodaysRowsOfTheWinnersDatabaseAreKeptOutAndEarlierDaysAreNot)
{
    const QStringList pool = phoneNumbers(10);
    saveDay(QDate(2024, 5, 5), pool.mid(0, 4)); // yesterday's winners may win again
    saveDay(QDate(2024, 5, 6), pool.mid(4, 4), {pool.at(8)}); // today's may not; a forfeit was not won
    runDraw(pool, {"1", "1", "0", "0"}, true);
    const DrawRecord record = recordAt(records[0]);
    // The end iterator is exclusive: from 4 up to 8 means entries 4, 5, 6 and 7, without the
    // forfeited entry 8.
    EXPECT_EQ(QSet<QString>(record.excluded.cbegin(), record.excluded.cend()),
              QSet<QString>(pool.cbegin() + 4, pool.cbegin() + 8));
    // saveDay used lists of its own, so the fixture's list holds just the two winners of this
    // draw.
    for (const QString &w : winnerNumbers())
        EXPECT_FALSE(record.excluded.contains(w)) << w.toStdString();
    EXPECT_TRUE(leftOutText.contains("排除 4 人")) << leftOutText.toStdString();
    expectVerifies(records[0]);
}

TEST_F(DrawRulesTest, AWinnersDatabaseThatCannotBeReadLeavesOutThisRunsWinnersAndSaysSo)
{
    // Points the database at a local port where no server is expected, with a one-second limit so
    // the failed connection does not hold up the test. It has to be set before the draw starts its
    // look-up.
    qputenv("PRIZEDRAW_WINNERS_DB", "postgresql://127.0.0.1:1/none?connect_timeout=1");
    const QStringList pool = phoneNumbers(8);
    // These rows go into the fixture's own list, the winners of this run, which is the source that
    // is left when the database cannot be read.
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(9, 0))); // won this morning
    for (const QString &n : pool.mid(0, 3))
        winners->appendWinnerRow(n, QStringLiteral("一等奖"), QStringLiteral("咖啡"));
    // The five prizes equal the five entries left of eight, so the draw completes only if each of
    // those five wins once.
    runDraw(pool, {"1", "1", "1", "2"}, true);
    // The environment belongs to the whole process; left set, it would reach the tests that run
    // after this one.
    qunsetenv("PRIZEDRAW_WINNERS_DB");
    EXPECT_TRUE(leftOutText.contains("排除 3 人")) << leftOutText.toStdString();
    EXPECT_TRUE(leftOutText.contains("中奖数据库未能读取")) << leftOutText.toStdString();
    // The first three rows were put in by hand above; the draw's own winners start at index 3.
    const QStringList drawn = winnerNumbers().mid(3);
    ASSERT_EQ(drawn.size(), 5);
    for (const QString &w : drawn)
        EXPECT_FALSE(pool.mid(0, 3).contains(w)) << w.toStdString();
    expectVerifies(records[0]);
}

// Every entry has already won today, so if the rule were applied with the box clear, the pool
// would be empty and there would be no four winners.
TEST_F(DrawRulesTest, WithoutTheBoxEarlierWinnersStayInAndNothingIsSaidOrRecorded)
{
    const QStringList pool = phoneNumbers(6);
    saveDay(QDate(2024, 5, 6), pool);
    runDraw(pool, {"1", "1", "1", "1"}, false);
    EXPECT_EQ(winnerNumbers().size(), 4);
    EXPECT_TRUE(recordAt(records[0]).excluded.isEmpty());
    EXPECT_TRUE(leftOutText.isEmpty());
    expectVerifies(records[0]);
}

// Follows the steps by hand instead of calling runDraw, which waits for the screen to go: here the
// stopped screen is still needed, for its pool and its label.
TEST_F(DrawRulesTest, EveryEntryExcludedLeavesAnEmptyPoolAndNoWinner)
{
    const QStringList pool = phoneNumbers(3);
    saveDay(QDate(2024, 5, 6), pool);
    confirmWithPool(pool);
    panel->findChild<QCheckBox *>(QStringLiteral("排除已中奖复选框"))->setChecked(true);
    openScreenAtDrawMinute();
    ASSERT_TRUE(waitForPhase(NumberDrawScreen::Phase::Stopped));
    EXPECT_EQ(winners->count(), 0);
    EXPECT_TRUE(screen->pool().isEmpty());
    EXPECT_TRUE(screenLabel("排除人数标签")->text().contains("排除 3 人"));
}

// Forfeits: the winner shown is absent, the place is drawn again.
class ForfeitTest : public DrawRulesTest
{
protected:
    // Sets up a draw that waits for the space bar. Both buttons are toggles, so each is clicked
    // only if its setting is on. It returns once the screen is in the Drawing phase, so that the
    // first drawOne meets a running draw.
    void startManual(const QStringList &pool, const QStringList &firstToFourth)
    {
        confirmWithPool(pool);
        if (!panel->voiceMuted())
            button("语音自动按钮")->click();
        if (panel->autoDraw())
            button("开奖自动按钮")->click();
        setQuantities(firstToFourth);
        openScreenAtDrawMinute();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen && screen->phase() == NumberDrawScreen::Phase::Drawing; }));
    }
    // One press of the space bar and its winner.
    void drawOne()
    {
        // Counted before the press, because the tests call this again and again on a growing list.
        const int before = winners->count();
        QTest::keyClick(screen.data(), Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return winners->count() == before + 1; }, 10000));
        // The winner's row comes first and the toggle drops later. Waiting for both lets the next
        // press start a new round instead of falling into this one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->spaceToggle(); }, 10000));
    }
    QString column(const char *name) { return screenLabel(name)->text(); }
    // Asks the living screen, otherwise falls back to the saved path; a test therefore copies it
    // into recordPath before it waits for the screen to go.
    QString record() const { return screen ? screen->drawRecord().path() : recordPath; }
    QString recordPath;
};

// Drawing starts with the fourth prize, which has two places. With one forfeit the five prizes
// take six rows: the forfeited fourth, two fourths that stand, then one each of the third, second
// and first.
TEST_F(ForfeitTest, DeleteForfeitsTheWinnerShownAndUndoesItUntilTheNextWinnerIsDrawn)
{
    startManual(phoneNumbers(20), {"1", "1", "1", "2"});
    drawOne();
    const QString absent = winners->row(0).number;
    // The box counts the places left in the class: two before the first winner, one after, two
    // again on the forfeit and one again when it is undone.
    EXPECT_EQ(box("编辑框8")->text(), "1");
    QTest::keyClick(screen.data(), Qt::Key_Delete);
    EXPECT_TRUE(winners->isForfeited(0));
    EXPECT_EQ(winners->row(0).claimant, WinnersList::forfeitedClaimant());
    EXPECT_EQ(box("编辑框8")->text(), "2") << "the place is given back";
    EXPECT_EQ(column("透明标签2"), "弃奖\n") << "the mark stands over the winner's place";
    EXPECT_TRUE(screen->drawRecord().record().winners[0].forfeited);
    // The same key undoes it, and forfeits again.
    QTest::keyClick(screen.data(), Qt::Key_Delete);
    EXPECT_FALSE(winners->isForfeited(0));
    EXPECT_EQ(winners->row(0).claimed, "否");
    EXPECT_EQ(box("编辑框8")->text(), "1");
    EXPECT_EQ(column("透明标签2"), NumberRules::maskNumber(absent) + "\n");
    EXPECT_FALSE(screen->drawRecord().record().winners[0].forfeited);
    // This third press leaves the forfeit standing, so the rest of the test runs with row 0 given
    // up.
    QTest::keyClick(screen.data(), Qt::Key_Delete);
    ASSERT_TRUE(winners->isForfeited(0));

    // The next winner closes the forfeit: Delete now forfeits that one only.
    drawOne();
    QTest::keyClick(screen.data(), Qt::Key_Delete);
    QTest::keyClick(screen.data(), Qt::Key_Delete); // and undoes it
    // The two presses cancel out on row 1. Had either reached row 0, its forfeit would have been
    // undone or marked anew; it is still in force, and row 1 stands.
    EXPECT_TRUE(winners->isForfeited(0));
    EXPECT_FALSE(winners->isForfeited(1));
    EXPECT_EQ(column("透明标签2"), NumberRules::maskNumber(winners->row(1).number) + "\n")
        << "the mark left as the place was drawn again";
    drawOne(); // the fourth prize's second place
    for (int i = 0; i < 3; ++i)
        drawOne();
    // Copied while the screen still exists; record() has nothing else to ask afterwards.
    recordPath = record();
    ASSERT_TRUE(waitUntilGone());

    const QStringList won = winnerNumbers();
    ASSERT_EQ(won.size(), 6);
    EXPECT_FALSE(won.mid(1).contains(absent)) << "a forfeited entry is out for the rest of the draw";
    // Rows 0, 1 and 2 are all fourth prizes although the quantity is two, since the forfeited row
    // does not use up a place.
    const QStringList classes = {winners->row(1).prizeClass, winners->row(2).prizeClass};
    EXPECT_EQ(classes, (QStringList{"四等奖", "四等奖"}));
    EXPECT_EQ(winners->row(0).prizeClass, "四等奖");
    const DrawRecord r = recordAt(recordPath);
    ASSERT_EQ(r.winners.size(), 6);
    EXPECT_TRUE(r.winners[0].forfeited);
    EXPECT_EQ(r.winners[2].prizeClass, "四等奖");
    EXPECT_EQ(r.state, DrawRecord::State::Complete);
    expectVerifies(recordPath);
    // The re-check follows the forfeits: without it the record gives one fourth prize too many.
    DrawRecord edited = r;
    edited.winners[0].forfeited = false;
    QFile f(recordPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(edited.toJson());
    f.close();
    EXPECT_FALSE(DrawVerifier::verify(recordPath).match);
}

// Drawing runs from the fourth prize up to the first, so row 3 is the last winner and holds the
// first prize. Forfeiting it must keep the draw open for a fifth row of the same class.
TEST_F(ForfeitTest, TheLastWinnersForfeitFromTheConsoleDrawsThePlaceAgainBeforeTheEnd)
{
    // Automatic: the console's button forfeits the last winner the moment it is shown.
    confirmWithPool(phoneNumbers(6));
    if (!panel->voiceMuted())
        button("语音自动按钮")->click();
    setQuantities({"1", "1", "1", "1"});
    bool asked = false;
    bool stampShown = false;
    // Connected before the screen opens so that the last winner is not missed: in an automatic
    // draw no key press marks the moment. The request is made inside the signal, while that winner
    // is still on show.
    QObject::connect(winners, &WinnersList::forfeitableChanged, winners, [&] {
        if (!asked && winners->forfeitableRow() == 3 && !winners->forfeitableIsForfeited()) {
            // Set before the request, because forfeiting can raise this same signal again; the
            // flag keeps the handler from asking twice.
            asked = true;
            winners->requestForfeit(3);
            // Read on the spot, as the stamp belongs to a winner who is shown only for a while and
            // the screen is gone by the time of the checks.
            stampShown = screenLabel("弃奖标签")->isVisible() && screenLabel("弃奖标签")->text() == "弃奖";
        }
    });
    openScreenAtDrawMinute();
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
        if (recordPath.isEmpty() && screen->drawRecord().isStarted())
            recordPath = screen->drawRecord().path();
    });
    ASSERT_TRUE(waitUntilGone());
    ASSERT_TRUE(asked);
    EXPECT_TRUE(stampShown) << "弃奖 over the winner on the banner";
    // Four places and one drawn again make five rows.
    ASSERT_EQ(winners->count(), 5);
    EXPECT_TRUE(winners->isForfeited(3));
    EXPECT_EQ(winners->row(3).prizeClass, "一等奖");
    EXPECT_EQ(winners->row(4).prizeClass, "一等奖");
    EXPECT_EQ(winners->forfeitableRow(), -1) << "nothing is left to forfeit once the draw has ended";
    const DrawRecord r = recordAt(recordPath);
    EXPECT_EQ(r.state, DrawRecord::State::Complete);
    ASSERT_EQ(r.winners.size(), 5);
    EXPECT_TRUE(r.winners[3].forfeited);
    expectVerifies(recordPath);
}

// Four entries for four prizes: once the last is drawn, the pool holds nobody who could take a
// place given back. A forfeit must then leave the row, the record and the count as they were.
TEST_F(ForfeitTest, AForfeitWithNobodyLeftToDrawIsRefusedWithAMessageAndChangesNothing)
{
    startManual(phoneNumbers(4), {"1", "1", "1", "1"});
    QStringList refusals;
    QObject::connect(winners, &WinnersList::forfeitRefused, winners, [&](const QString &why) { refusals << why; });
    for (int i = 0; i < 3; ++i)
        drawOne();
    // The fourth and last entry wins; nobody else could take the place.
    const int before = winners->count();
    // Connected after the first three winners, as only the fourth matters. The first refusal fills
    // the list and so stops further requests.
    QObject::connect(winners, &WinnersList::forfeitableChanged, winners, [&] {
        if (refusals.isEmpty() && winners->forfeitableRow() == 3)
            winners->requestForfeit(3);
    });
    // drawOne is not used here: the last winner ends the draw and the screen may close by itself,
    // which is also why the record is looked at only if the screen still exists.
    QTest::keyClick(screen.data(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return winners->count() == before + 1; }, 10000));
    EXPECT_EQ(refusals, QStringList{NumberDrawScreen::noneLeftToRedrawText()});
    EXPECT_FALSE(winners->isForfeited(3));
    if (screen)
        EXPECT_FALSE(screen->drawRecord().record().winners.value(3).forfeited);
    ASSERT_TRUE(waitUntilGone());
    EXPECT_EQ(winners->count(), 4);
}

// Four places but three entries, so the pool runs out before the quantity does. The first two
// winners leave somebody to take a place; after the third a forfeit is refused, and one more press
// brings the draw to a stop.
TEST_F(ForfeitTest, TheWinnersPageOffersItsButtonOnlyForTheRunningDrawsWinnerShown)
{
    RedemptionPage page(winners);
    auto *forfeit = page.findChild<QPushButton *>(QStringLiteral("弃奖按钮"));
    ASSERT_TRUE(forfeit);
    // isHidden and not isVisible: the page itself is never shown, and a child of a window that is
    // not shown counts as not visible whatever its own state.
    EXPECT_TRUE(forfeit->isHidden());
    startManual(phoneNumbers(3), {"0", "0", "0", "4"});
    drawOne();
    EXPECT_FALSE(forfeit->isHidden());
    EXPECT_EQ(forfeit->text(), "弃奖");
    QTest::mouseClick(forfeit, Qt::LeftButton);
    EXPECT_TRUE(winners->isForfeited(0));
    // The button's text follows the row's state, so the same button undoes the forfeit on the next
    // click.
    EXPECT_EQ(forfeit->text(), "撤销弃奖");
    QTest::mouseClick(forfeit, Qt::LeftButton);
    EXPECT_FALSE(winners->isForfeited(0));
    drawOne();
    drawOne(); // the last entry: nobody is left to take its place
    QTest::mouseClick(forfeit, Qt::LeftButton);
    EXPECT_FALSE(winners->isForfeited(2));
    EXPECT_TRUE(dialogs.messageTexts().contains(NumberDrawScreen::noneLeftToRedrawText()));
    QTest::keyClick(screen.data(), Qt::Key_Space);
    ASSERT_TRUE(waitForPhase(NumberDrawScreen::Phase::Stopped));
    EXPECT_TRUE(forfeit->isHidden()) << "the draw is over";
}

// Many winners per press: a wall (the forfeit fixture's manual presses serve it too).
class WallTest : public ForfeitTest
{
};

// One press has to append a hundred rows yet count as one reveal. Three more presses give the
// single prizes of the other classes, so the record ends with 103 winners. The voice is left on
// here, since the sounds are part of what is checked.
TEST_F(WallTest, AHundredWinnerClassOnOnePressIsOneWallOneRevealAndVerifies)
{
    confirmWithPool(phoneNumbers(300));
    if (panel->autoDraw())
        button("开奖自动按钮")->click();
    setQuantities({"1", "1", "1", "100"});
    // The per-press box of the fourth class; the classes without a count draw one winner a press.
    box("每次抽出编辑框4")->setText("100");
    openScreenAtDrawMinute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen && screen->phase() == NumberDrawScreen::Phase::Drawing; }));
    int walls = 0;
    QStringList onWall;
    int pagesOfWall = 0;
    auto *wall = screen->findChild<WinnerWall *>(QStringLiteral("中奖号码墙"));
    ASSERT_TRUE(wall);
    // Row 99 is the hundredth. The zero timer puts the look at the wall off until control is back
    // in the event loop, after the code that appended the rows has gone on to fill the wall.
    QObject::connect(winners, &WinnersList::rowAppended, winners, [&](int row) {
        if (row == 99) // the wall's last row: the wall is about to show
            QTimer::singleShot(0, winners, [&] {
                ++walls;
                onWall = wall->winners();
                pagesOfWall = wall->pages();
            });
    });
    // Where the sound log stands before the press, so that only sounds started by this press are
    // searched.
    const int soundsBefore = static_cast<int>(sounds.log.size());
    QTest::keyClick(screen.data(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return winners->count() == 100; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return walls == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->spaceToggle(); }, 10000));
    EXPECT_EQ(box("编辑框8")->text(), "0");
    // One voice for the wall: the class, no number read out.
    QStringList said;
    // Keeps the spoken files only and cuts each entry to what follows its last slash, so the
    // comparison does not depend on the sound folder's path.
    for (const QString &entry : sounds.log.mid(soundsBefore))
        if (entry.contains("say_"))
            said << entry.section('/', -1);
    EXPECT_EQ(said, QStringList{"say_class_4.wav"});
    QStringList masked;
    // The wall shows masked numbers, so the rows are masked in the same way and compared in order.
    for (int i = 0; i < 100; ++i)
        masked << NumberRules::maskNumber(winners->row(i).number);
    EXPECT_EQ(onWall, masked) << "the wall in drawing order";
    EXPECT_GE(pagesOfWall, 1);
    for (int i = 0; i < 3; ++i)
        drawOne();
    // Taken before the wait, as the screen cannot be asked once it is gone.
    const QString recordPath = screen->drawRecord().path();
    ASSERT_TRUE(waitUntilGone());
    const DrawRecord r = recordAt(recordPath);
    ASSERT_EQ(r.winners.size(), 103);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(r.winners[i].entry, winners->row(i).number);
        EXPECT_EQ(r.winners[i].prizeClass, "四等奖");
    }
    const QStringList all = winnerNumbers();
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), 103);
    expectVerifies(recordPath);
}

// Nine rows come out of it: the wall's five, the one place drawn again, and one each for the other
// three classes.
TEST_F(WallTest, AWallsAbsentWinnerIsChosenOnTheWinnersPageAndThePlaceDrawnAgain)
{
    RedemptionPage page(winners);
    auto *forfeit = page.findChild<QPushButton *>(QStringLiteral("弃奖按钮"));
    confirmWithPool(phoneNumbers(20));
    if (!panel->voiceMuted())
        button("语音自动按钮")->click();
    if (panel->autoDraw())
        button("开奖自动按钮")->click();
    setQuantities({"1", "1", "1", "5"});
    box("每次抽出编辑框4")->setText("5");
    openScreenAtDrawMinute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen && screen->phase() == NumberDrawScreen::Phase::Drawing; }));
    auto *wall = screen->findChild<WinnerWall *>();
    // While the wall is on show (at once: the time scale makes its hold instant) the operator acts on the page.
    bool deleteDidNothing = false, enabledBeforeChoice = true, stamped = false;
    QString columnThen, quantityThen;
    QObject::connect(winners, &WinnersList::forfeitableChanged, winners, [&] {
        // Lets in only the full wall of five before row 2 is forfeited. The click below changes
        // that state, so the signal it raises returns here and does not run the steps a second
        // time.
        if (winners->forfeitableCount() != 5 || winners->isForfeited(2))
            return;
        // Delete cannot tell which of five is absent; the button waits for a row to be chosen.
        QTest::keyClick(screen.data(), Qt::Key_Delete);
        deleteDidNothing = true;
        for (int i = 0; i < 5; ++i)
            deleteDidNothing = deleteDidNothing && !winners->isForfeited(i);
        enabledBeforeChoice = !forfeit->isHidden() && forfeit->isEnabled();
        // The button acts on the chosen row; index 2 is the third winner of the wall.
        page.winnersView()->selectRow(2);
        QTest::mouseClick(forfeit, Qt::LeftButton);
        stamped = wall->isForfeited(2);
        // Four of the five still stand, and the column gives their number instead of a masked
        // winner.
        columnThen = column("透明标签2");
        quantityThen = box("编辑框8")->text();
    });
    QTest::keyClick(screen.data(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return winners->count() == 5 && !panel->spaceToggle(); }, 10000));
    EXPECT_TRUE(deleteDidNothing);
    EXPECT_FALSE(enabledBeforeChoice);
    EXPECT_TRUE(winners->isForfeited(2));
    EXPECT_TRUE(stamped);
    EXPECT_EQ(quantityThen, "1") << "one place given back";
    EXPECT_EQ(columnThen, "4 人\n");
    const QString absent = winners->row(2).number;
    // The per-press count is still five, but only one place of the class is open, so the smaller
    // number decides.
    drawOne(); // the place again: one winner, not a wall of five
    ASSERT_EQ(winners->count(), 6);
    EXPECT_EQ(winners->row(5).prizeClass, "四等奖");
    EXPECT_NE(winners->row(5).number, absent);
    for (int i = 0; i < 3; ++i)
        drawOne();
    const QString recordPath = screen->drawRecord().path();
    ASSERT_TRUE(waitUntilGone());
    const DrawRecord r = recordAt(recordPath);
    ASSERT_EQ(r.winners.size(), 9);
    EXPECT_TRUE(r.winners[2].forfeited);
    expectVerifies(recordPath);
}

// The ten rows are seven fourth prizes and one of each other class. A round with a single winner
// shows no wall, so just two sizes are collected.
TEST_F(WallTest, AutomaticRoundsDrawThePerPressCountAndTheRestOfTheClass)
{
    // Seven fourth prizes, three a round: walls of 3 and 3, then a single winner.
    confirmWithPool(phoneNumbers(40));
    if (!panel->voiceMuted())
        button("语音自动按钮")->click();
    setQuantities({"1", "1", "1", "7"});
    box("每次抽出编辑框4")->setText("3");
    QList<int> wallSizes;
    openScreenAtDrawMinute();
    auto *wall = screen->findChild<WinnerWall *>(QStringLiteral("中奖号码墙"));
    QString recordPath;
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
        if (recordPath.isEmpty() && screen->drawRecord().isStarted())
            recordPath = screen->drawRecord().path();
    });
    QStringList wallHeads;
    // Fires for each row, so one wall of three starts three delayed looks; the list of first
    // numbers keeps each wall from being counted more than once.
    QObject::connect(winners, &WinnersList::rowAppended, winners, [&] {
        // The wall is the timer's context: if it is destroyed with the screen, a look still
        // pending is dropped and does not touch a dead widget.
        QTimer::singleShot(0, wall, [&] {
            if (wall->isVisible() && !wallHeads.contains(wall->winners().value(0))) {
                wallHeads << wall->winners().value(0);
                wallSizes << static_cast<int>(wall->winners().size());
            }
        });
    });
    ASSERT_TRUE(waitUntilGone());
    ASSERT_EQ(winners->count(), 10);
    EXPECT_EQ(wallSizes, (QList<int>{3, 3})) << "the seventh fourth prize and the others one at a time";
    const DrawRecord r = recordAt(recordPath);
    EXPECT_EQ(r.winners.size(), 10);
    expectVerifies(recordPath);
}

// One text typed into a per-press box and whether the panel takes it.
struct PerPressCase
{
    const char *text;
    bool accepted;
};

TEST_F(DrawRulesTest, ThePanelRefusesAPerPressCountOutsideOneToAHundred)
{
    // The limits are tried from both sides: 0 and 101 are refused, 1 and 100 taken. Spaces around
    // a number do no harm, and an empty box is allowed.
    const PerPressCase cases[] = {{"0", false}, {"101", false}, {"-3", false},  {"2.5", false}, {"abc", false},
                                  {"1", true},  {"100", true},  {" 50 ", true}, {"", true}};
    TextFile::writeText(path("pool.txt"), phoneNumbers(5).join("\r\n") + "\r\n");
    dialogs.queueFiles({path("pool.txt")});
    button("单选框7")->click();
    for (const PerPressCase &c : cases) {
        // An accepted case leaves the mode at 1; without going back to 0, the next refused case
        // would look accepted.
        state->setDrawMode(0);
        // The messages add up over the loop, so each case looks only at those that came after its
        // own click.
        const int messages = static_cast<int>(dialogs.messageTexts().size());
        box("每次抽出编辑框2")->setText(QString::fromUtf8(c.text));
        button("号码抽奖设置正确")->click();
        EXPECT_EQ(state->drawMode() == 1, c.accepted) << c.text;
        const QStringList said = dialogs.messageTexts().mid(messages);
        if (c.accepted)
            EXPECT_TRUE(said.isEmpty()) << c.text;
        else
            EXPECT_EQ(said, QStringList{NumberPanel::perPressErrorText()}) << c.text;
    }
}

// Checks the layout by its numbers alone, without a screen: digits tall enough for the screen's
// height, cells inside the area and clear of the title, and no two cells of a page overlapping.
TEST(WallLayoutRule, AHundredWinnersStayLegibleInsideTheWallWithoutOverlapping)
{
    struct Screen
    {
        QSize screen;
        int count;
    };
    for (const Screen s : {Screen{{1920, 1080}, 100}, Screen{{1024, 768}, 100}, Screen{{1920, 1080}, 7},
                           Screen{{1920, 1080}, 2}, Screen{{1366, 768}, 64}}) {
        // The wall's share of a 1024 by 768 design, scaled in whole numbers: 1920 by 1080 gives
        // 1920 * 1004 / 1024 = 1882 across and 1080 * 510 / 768 = 717 down.
        const QSize area(s.screen.width() * 1004 / 1024, s.screen.height() * 510 / 768);
        const WallLayout layout(area, s.count, s.screen.height());
        const QString what = QStringLiteral("%1x%2, %3").arg(s.screen.width()).arg(s.screen.height()).arg(s.count);
        EXPECT_GE(WallLayout::digitHeight(layout.fontPixels()), WallLayout::minimumDigitPixelsFor(s.screen.height()))
            << what.toStdString();
        if (s.screen.height() == 1080)
            EXPECT_GE(WallLayout::digitHeight(layout.fontPixels()), 28) << what.toStdString();
        // Together with the next check this pins the page count to the rounded-up quotient. With
        // 60 cells a page, 100 winners need two pages: 120 is enough, and 60 is not. A third page
        // would fail, as two already hold 120.
        EXPECT_GE(layout.pages() * layout.perPage(), s.count);
        EXPECT_LT((layout.pages() - 1) * layout.perPage(), s.count) << "no empty page";
        QList<QRect> cells;
        for (int i = 0; i < s.count; ++i) {
            const QRect cell = layout.cell(i);
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(cell)) << what.toStdString() << " cell " << i;
            EXPECT_FALSE(cell.intersects(layout.titleRect()));
            // Only cells of the same page are compared; pages are shown one after another, so they
            // may use the same places.
            for (int j = 0; j < cells.size(); ++j)
                if (layout.pageOf(j) == layout.pageOf(i))
                    EXPECT_FALSE(cells[j].intersects(cell)) << what.toStdString() << " " << i << "/" << j;
            cells << cell;
        }
        // The sample fits its cell.
        QFont font;
        font.setBold(true);
        // Measured bold and at the layout's own pixel size, since the width of the text depends on
        // both.
        font.setPixelSize(layout.fontPixels());
        EXPECT_LT(QFontMetrics(font).horizontalAdvance("139****4149"), layout.cell(0).width());
    }
}

class PhotoDrawRulesTest : public PhotoFixture
{
};

// Seven guests, three of whom have already won, and 1 + 1 + 2 = 4 prizes: the draw can be
// completed only with exactly the other four.
TEST_F(PhotoDrawRulesTest, ThePhotoDrawKeepsOutGuestsWhoWonTodayAndVerifies)
{
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(15, 0)));
    panel->findChild<QCheckBox *>(QStringLiteral("排除已中奖复选框"))->setChecked(true);
    ASSERT_TRUE(openScreen());
    QStringList phones;
    for (int i = 1; i <= 7; ++i) {
        // The number is padded to eight digits, so guest 1 gets 139 followed by 00001111. The
        // texts are distinct and rise with i, which the sorted comparison further down relies on.
        phones << QStringLiteral("139%1").arg(i * 1111, 8, 10, QLatin1Char('0'));
        signIn(QStringLiteral("来宾%1").arg(i), phones.last());
    }
    // Three of them won in the number draw earlier in this run.
    for (const QString &p : phones.mid(0, 3))
        winners->appendWinnerRow(p, QStringLiteral("一等奖"), QStringLiteral("咖啡"));
    panel->quantityBox(1)->setText("1");
    panel->quantityBox(2)->setText("1");
    panel->quantityBox(3)->setText("2");
    click(QStringLiteral("照片抽奖按钮"));
    QString recordPath;
    QObject::connect(screen.data(), &PhotoSignInScreen::rollFrameShown, screen.data(), [&] {
        if (recordPath.isEmpty())
            recordPath = screen->drawRecord().path();
    });
    click(QStringLiteral("图形按钮1"));
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    ASSERT_EQ(winners->count(), 7);
    QStringList photoWinners;
    // Rows 0 to 2 are the earlier wins appended by hand; the photo draw's own winners are rows 3
    // to 6.
    for (int i = 3; i < 7; ++i)
        photoWinners << winners->row(i).number;
    // The winners come in random order; sorted, they can be compared with the guests' numbers,
    // which were made in rising order.
    std::sort(photoWinners.begin(), photoWinners.end());
    EXPECT_EQ(photoWinners, phones.mid(3)) << "only the four who had not won";
    const DrawRecord record = recordAt(recordPath);
    EXPECT_EQ(record.excluded, phones.mid(0, 3));
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
}

// Three prizes for five guests leave two people to spare, so the forfeited place can be filled.
// The three prizes then take four rows.
TEST_F(PhotoDrawRulesTest, AForfeitedPhotoWinnersPlaceIsDrawnAgainAndTheDrawVerifies)
{
    ASSERT_TRUE(openScreen());
    for (int i = 1; i <= 5; ++i)
        signIn(QStringLiteral("来宾%1").arg(i), QStringLiteral("139%1").arg(i * 1111, 8, 10, QLatin1Char('0')));
    panel->quantityBox(1)->setText("1");
    panel->quantityBox(2)->setText("1");
    panel->quantityBox(3)->setText("1");
    click(QStringLiteral("照片抽奖按钮"));
    QString recordPath;
    bool stamp = false;
    QObject::connect(screen.data(), &PhotoSignInScreen::rollFrameShown, screen.data(), [&] {
        if (recordPath.isEmpty())
            recordPath = screen->drawRecord().path();
    });
    // The second winner (the second prize) is absent: Delete while the photo is shown.
    QObject::connect(winners, &WinnersList::forfeitableChanged, winners, [&] {
        // Row 1 is the second winner. Once it is forfeited, the state check turns away the signal
        // that the key press raises; the stamp flag then keeps the handler from acting again.
        if (winners->forfeitableRow() == 1 && !winners->forfeitableIsForfeited() && !stamp) {
            QTest::keyClick(screen.data(), Qt::Key_Delete);
            // Looked at straight after the key, while the photo is still up.
            stamp = control<QLabel>(QStringLiteral("弃奖标签"))->isVisible();
        }
    });
    click(QStringLiteral("图形按钮1"));
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    EXPECT_TRUE(stamp);
    ASSERT_EQ(winners->count(), 4);
    EXPECT_TRUE(winners->isForfeited(1));
    EXPECT_EQ(winners->row(1).prizeName, winners->row(2).prizeName) << "the same prize drawn again";
    QSet<QString> distinct;
    for (const WinnerRow &row : winners->rows())
        distinct.insert(row.number);
    // Four different numbers in four rows: the guest who forfeited was not drawn again for the
    // same place.
    EXPECT_EQ(distinct.size(), 4);
    const DrawRecord record = recordAt(recordPath);
    ASSERT_EQ(record.winners.size(), 4);
    EXPECT_TRUE(record.winners[1].forfeited);
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
}

// Covers the share alone first, then the share together with the wins already counted, and last
// the check of the end time.
TEST(PrizePacingRule, AShareIsTheQuantityTimesTheTimeSoFarRoundedUp)
{
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 0));
    // A window of two hours, 7,200,000 ms, with 3, 0 and 100 pieces. One first prize falls due
    // every 2,400,000 ms and one third prize every 72,000 ms.
    const PrizePacing pacing(start, start.addSecs(7200), {3, 0, 100});
    struct Case
    {
        int prize;
        qint64 afterMs;
        qint64 share;
    };
    // Rounding up makes the first piece due after 1 ms, and the second at 2,400,001 ms, not at
    // 2,400,000. Before the start the share is 0, long after the end it stays at the full 3, and
    // prize 4, which has no quantity, gets 0.
    const Case cases[] = {{1, 0, 0},       {1, 1, 1},        {1, 2400000, 1},   {1, 2400001, 2}, {1, 4800000, 2},
                          {1, 4800001, 3}, {1, 7200000, 3},  {1, 99999999, 3},  {2, 3600000, 0}, {3, 72000, 1},
                          {3, 72001, 2},   {3, 3600000, 50}, {3, 7199999, 100}, {1, -60000, 0},  {4, 3600000, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(pacing.share(c.prize, start.addMSecs(c.afterMs)), c.share) << c.prize << " after " << c.afterMs;
    // A copy to count wins on: after one win the share of 1 at 60 seconds is used up, while at
    // 2,401 seconds the share is 2 and another win is allowed.
    PrizePacing counted = pacing;
    EXPECT_TRUE(counted.allows(1, start.addSecs(1)));
    counted.recordWin(1);
    EXPECT_FALSE(counted.allows(1, start.addSecs(60))) << "one of three in the first 40 minutes";
    EXPECT_TRUE(counted.allows(1, start.addSecs(2401)));
    EXPECT_TRUE(PrizePacing().allows(1, start)) << "off: everything allowed";

    // An end before the start or equal to it is a problem; one minute later is accepted.
    EXPECT_FALSE(PrizePacing::problemWith(QTime(9, 59), start).isEmpty());
    EXPECT_FALSE(PrizePacing::problemWith(QTime(10, 0), start).isEmpty());
    EXPECT_TRUE(PrizePacing::problemWith(QTime(10, 1), start).isEmpty());
}

// Goes through both steps: choosing the numbers from this run's rows, then taking them, along with
// a second set from elsewhere, out of the pool.
TEST(EarlierWinnersRule, KeepsOutExactTextsOfTodaysRowsOnlyAndNamesEachOnce)
{
    WinnerRow today{QStringLiteral("A1")};
    today.wonAt = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    WinnerRow yesterday{QStringLiteral("B2")};
    yesterday.wonAt = QDateTime(QDate(2024, 5, 5), QTime(23, 59));
    // Has no time of winning, and is still kept out as a winner of this run.
    WinnerRow untimed{QStringLiteral("C3")};
    WinnerRow forfeited{QStringLiteral("D4")};
    forfeited.wonAt = today.wonAt;
    forfeited.claimed = WinnersList::forfeitedMark();
    const QSet<QString> run = EarlierWinners::ofRun({today, yesterday, untimed, forfeited}, QDate(2024, 5, 6));
    EXPECT_EQ(run, (QSet<QString>{"A1", "C3"}));

    const ParticipantPool pool(QStringList{"A1", "B2", "A1", "A", "C3", "D4", "E5"});
    // From the seven entries A1 goes twice, C3 once and E5 once, which makes four. Z9 is not in
    // the pool, so it is neither counted nor named.
    const EarlierWinners::Applied applied = EarlierWinners::apply(pool, run, {"E5", "Z9"});
    // "A" is a part of "A1", not equal to it: it stays. Duplicates go each time, named once.
    EXPECT_EQ(applied.pool.entries(), (QStringList{"B2", "A", "D4"}));
    EXPECT_EQ(applied.leftOut, 4);
    // Named in the order in which they first stand in the pool.
    EXPECT_EQ(applied.excluded, (QStringList{"A1", "C3", "E5"}));
    // With nobody to keep out, the pool comes back unchanged, the double A1 included.
    EXPECT_EQ(EarlierWinners::apply(pool, {}, {}).pool.entries(), pool.entries());
}

TEST(TodaysWinnersLookUp, ReadsTheDaysNumbersFromTheSharedServer)
{
    // Skips rather than fails where no test server has been set up, so the other tests can run
    // without one.
    if (PgTestDatabase::serverUri().isEmpty())
        GTEST_SKIP() << "PRIZEDRAW_TEST_PG_URI is not set: the test command starts the server";
    PgTestDatabase db;
    ASSERT_TRUE(db.isReady());
    QString why;
    // A server no station has used yet has no table: no winners, no failure.
    auto none = TodaysWinners::readShared(db.uri(), QDate(2024, 5, 6), &why);
    ASSERT_TRUE(none) << why.toStdString();
    EXPECT_TRUE(none->isEmpty());

    db.query("CREATE TABLE winrecord (\"手机\" text, \"日期\" timestamp, won_at timestamp, \"领取\" text)");
    // 111 won twice on the day and is returned once. 222 has no won_at, so its other date counts.
    // 333 has a won_at on the day before. 444 stands at the next midnight, which already belongs
    // to the next day. That leaves 111 and 222.
    db.query("INSERT INTO winrecord VALUES ('111', NULL, '2024-05-06 10:00', '否'),"
             " ('222', '2024-05-06 00:00', NULL, '是'), ('333', '2024-05-05 00:00', '2024-05-05 23:59', '否'),"
             " ('111', NULL, '2024-05-06 11:00', '否'), ('444', NULL, '2024-05-07 00:00', '否'),"
             " ('555', NULL, '2024-05-06 12:00', '弃')"); // a forfeit was not won
    const auto found = TodaysWinners::readShared(db.uri(), QDate(2024, 5, 6), &why);
    ASSERT_TRUE(found) << why.toStdString();
    EXPECT_EQ(*found, (QSet<QString>{"111", "222"}));

    // Through the worker, as the draw screen asks; a server that is not there is a failure with a reason.
    TodaysWinners lookUp(QString(), db.uri(), QDate(2024, 5, 6));
    // The look-up answers later, so the test waits for isDone with the event loop running before
    // it reads the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookUp.isDone(); }, 10000));
    EXPECT_TRUE(lookUp.ok());
    EXPECT_EQ(lookUp.numbers().size(), 2);
    // The connection limit of two seconds lies well inside the ten-second wait, so a server that
    // does not answer still ends as a finished look-up with an error.
    TodaysWinners away(QString(), QStringLiteral("postgresql://127.0.0.1:1/none?connect_timeout=2"), QDate(2024, 5, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return away.isDone(); }, 10000));
    EXPECT_FALSE(away.ok());
    EXPECT_FALSE(away.error().isEmpty());
}

} // namespace
