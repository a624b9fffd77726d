// The draw rules organisers ask for, through the real number screen and in their plain classes: earlier
// winners kept out, and every rule re-checked by the verifier from the record.
#include "NumberTestSupport.h"
#include "PhotoTestSupport.h"
#include "PgTestDatabase.h"

#include "draws/audit/DrawVerifier.h"
#include "draws/number/EarlierWinners.h"
#include "platform/Clock.h"
#include "records/DrawRecord.h"
#include "records/TodaysWinners.h"
#include "records/WinnersDatabase.h"

#include <QCheckBox>
#include <QFile>
#include <QSet>

namespace {

DrawRecord recordAt(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QString why;
    bool intact = false;
    const auto record = DrawRecord::fromJson(f.readAll(), &why, &intact);
    EXPECT_TRUE(record && intact) << why.toStdString();
    return record.value_or(DrawRecord{});
}

class DrawRulesTest : public NumberDrawFixture
{
protected:
    // One automatic, muted draw through the screen; the record's path is kept.
    void runDraw(const QStringList &pool, const QStringList &firstToFourth, bool exclude)
    {
        confirmWithPool(pool);
        if (!panel->voiceMuted())
            button("语音自动按钮")->click();
        auto *box = panel->findChild<QCheckBox *>(QStringLiteral("排除已中奖复选框"));
        ASSERT_TRUE(box);
        box->setChecked(exclude);
        setQuantities(firstToFourth);
        openScreenAtDrawMinute();
        QString record;
        QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [this, &record] {
            if (record.isEmpty() && screen->drawRecord().isStarted())
                record = screen->drawRecord().path();
            if (auto *label = screenLabel("排除人数标签"); label && label->isVisible())
                leftOutText = label->text();
        });
        ASSERT_TRUE(waitUntilGone());
        records << record;
    }

    void expectVerifies(const QString &record)
    {
        const DrawVerifier::Verdict verdict = DrawVerifier::verify(record);
        EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
    }

    // Saves rows won on a day into the local winners database, as a console closing that day does.
    void saveDay(const QDate &day, const QStringList &numbers)
    {
        Clock::setNow(QDateTime(day, QTime(9, 0)));
        WinnersList list;
        for (const QString &n : numbers)
            list.appendWinnerRow(n, QStringLiteral("一等奖"), QStringLiteral("咖啡"));
        ASSERT_TRUE(WinnersDatabase::saveWinnersAtExit(nullptr, list, dir.path()));
    }

    QStringList records;
    QString leftOutText;
};

TEST_F(DrawRulesTest, TwoDrawsWithEarlierWinnersExcludedNeverRepeatAWinnerAndBothVerify)
{
    // Twelve entries and six prizes a draw: the second draw can only give the six the first did not.
    const QStringList pool = phoneNumbers(12);
    runDraw(pool, {"1", "1", "2", "2"}, true);
    runDraw(pool, {"1", "1", "2", "2"}, true);
    const QStringList won = winnerNumbers();
    ASSERT_EQ(won.size(), 12);
    EXPECT_EQ(QSet<QString>(won.cbegin(), won.cend()).size(), 12) << won.join(',').toStdString();
    EXPECT_EQ(recordAt(records[0]).excluded, QStringList());
    const DrawRecord second = recordAt(records[1]);
    EXPECT_EQ(QSet<QString>(second.excluded.cbegin(), second.excluded.cend()),
              QSet<QString>(won.cbegin(), won.cbegin() + 6));
    EXPECT_EQ(second.listEntries, 12) << "the record's list is the whole list";
    EXPECT_TRUE(leftOutText.contains("排除 6 人")) << leftOutText.toStdString();
    for (const QString &r : records)
        expectVerifies(r);

    // The verifier applies the rule: the same record without its exclusion draws other winners.
    DrawRecord edited = second;
    edited.excluded.clear();
    QFile f(records[1]);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(edited.toJson());
    f.close();
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(records[1]);
    EXPECT_FALSE(verdict.match) << verdict.line.toStdString();
}

TEST_F(DrawRulesTest, TodaysRowsOfTheWinnersDatabaseAreKeptOutAndEarlierDaysAreNot)
{
    const QStringList pool = phoneNumbers(10);
    saveDay(QDate(2024, 5, 5), pool.mid(0, 4)); // yesterday's winners may win again
    saveDay(QDate(2024, 5, 6), pool.mid(4, 4)); // today's may not
    runDraw(pool, {"1", "1", "0", "0"}, true);
    const DrawRecord record = recordAt(records[0]);
    EXPECT_EQ(QSet<QString>(record.excluded.cbegin(), record.excluded.cend()),
              QSet<QString>(pool.cbegin() + 4, pool.cbegin() + 8));
    for (const QString &w : winnerNumbers())
        EXPECT_FALSE(record.excluded.contains(w)) << w.toStdString();
    EXPECT_TRUE(leftOutText.contains("排除 4 人")) << leftOutText.toStdString();
    expectVerifies(records[0]);
}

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

class PhotoDrawRulesTest : public PhotoFixture
{
};

TEST_F(PhotoDrawRulesTest, ThePhotoDrawKeepsOutGuestsWhoWonTodayAndVerifies)
{
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(15, 0)));
    panel->findChild<QCheckBox *>(QStringLiteral("排除已中奖复选框"))->setChecked(true);
    ASSERT_TRUE(openScreen());
    QStringList phones;
    for (int i = 1; i <= 7; ++i) {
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
    for (int i = 3; i < 7; ++i)
        photoWinners << winners->row(i).number;
    std::sort(photoWinners.begin(), photoWinners.end());
    EXPECT_EQ(photoWinners, phones.mid(3)) << "only the four who had not won";
    const DrawRecord record = recordAt(recordPath);
    EXPECT_EQ(record.excluded, phones.mid(0, 3));
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(recordPath);
    EXPECT_TRUE(verdict.match) << verdict.line.toStdString();
}

TEST(EarlierWinnersRule, KeepsOutExactTextsOfTodaysRowsOnlyAndNamesEachOnce)
{
    WinnerRow today{QStringLiteral("A1")};
    today.wonAt = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    WinnerRow yesterday{QStringLiteral("B2")};
    yesterday.wonAt = QDateTime(QDate(2024, 5, 5), QTime(23, 59));
    WinnerRow untimed{QStringLiteral("C3")};
    const QSet<QString> run = EarlierWinners::ofRun({today, yesterday, untimed}, QDate(2024, 5, 6));
    EXPECT_EQ(run, (QSet<QString>{"A1", "C3"}));

    const ParticipantPool pool(QStringList{"A1", "B2", "A1", "A", "C3", "D4", "E5"});
    const EarlierWinners::Applied applied = EarlierWinners::apply(pool, run, {"E5", "Z9"});
    // "A" is a part of "A1", not equal to it: it stays. Duplicates go each time, named once.
    EXPECT_EQ(applied.pool.entries(), (QStringList{"B2", "A", "D4"}));
    EXPECT_EQ(applied.leftOut, 4);
    EXPECT_EQ(applied.excluded, (QStringList{"A1", "C3", "E5"}));
    EXPECT_EQ(EarlierWinners::apply(pool, {}, {}).pool.entries(), pool.entries());
}

TEST(TodaysWinnersLookUp, ReadsTheDaysNumbersFromTheSharedServer)
{
    if (PgTestDatabase::serverUri().isEmpty())
        GTEST_SKIP() << "PRIZEDRAW_TEST_PG_URI is not set: the test command starts the server";
    PgTestDatabase db;
    ASSERT_TRUE(db.isReady());
    QString why;
    // A server no station has used yet has no table: no winners, no failure.
    auto none = TodaysWinners::readShared(db.uri(), QDate(2024, 5, 6), &why);
    ASSERT_TRUE(none) << why.toStdString();
    EXPECT_TRUE(none->isEmpty());

    db.query("CREATE TABLE winrecord (\"手机\" text, \"日期\" timestamp, won_at timestamp)");
    db.query("INSERT INTO winrecord VALUES ('111', NULL, '2024-05-06 10:00'), ('222', '2024-05-06 00:00', NULL),"
             " ('333', '2024-05-05 00:00', '2024-05-05 23:59'), ('111', NULL, '2024-05-06 11:00'),"
             " ('444', NULL, '2024-05-07 00:00')");
    const auto found = TodaysWinners::readShared(db.uri(), QDate(2024, 5, 6), &why);
    ASSERT_TRUE(found) << why.toStdString();
    EXPECT_EQ(*found, (QSet<QString>{"111", "222"}));

    // Through the worker, as the draw screen asks; a server that is not there is a failure with a reason.
    TodaysWinners lookUp(QString(), db.uri(), QDate(2024, 5, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookUp.isDone(); }, 10000));
    EXPECT_TRUE(lookUp.ok());
    EXPECT_EQ(lookUp.numbers().size(), 2);
    TodaysWinners away(QString(), QStringLiteral("postgresql://127.0.0.1:1/none?connect_timeout=2"), QDate(2024, 5, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return away.isDone(); }, 10000));
    EXPECT_FALSE(away.ok());
    EXPECT_FALSE(away.error().isEmpty());
}

} // namespace
