/*
 * Tests the daily counts of plays and wins, kept in one GBK ini file per day and log, and the seal
 * file beside it that shows whether the ini was changed. The seal is the ini's bytes put through
 * RC4 with sealKey(), so both files have the same length and must be written together. The fixture
 * fixes the clock, because the file names carry today's date, and shortens the calls for the dice
 * log. Tests bump counters, alter the files directly, then read back the count or the seal state.
 */
#include "TestEnv.h"

#include "platform/Clock.h"
#include "formats/Gbk.h"
#include "formats/TextFile.h"
#include "records/DailyDrawLog.h"
#include "records/Rc4.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace {

class DailyLog : public TestEnv
{
protected:
    // ini() and seal() work out today's name anew on each call; with a fixed date they keep
    // pointing at the files bump() wrote, even if the run passes midnight.
    void SetUp() override { Clock::setNow(QDateTime(QDate(2010, 12, 30), QTime(10, 0))); }

    // Without an argument this is the dice log's file, the one bump(), check() and count() work
    // on.
    QString ini(const QString &log = QString()) const
    {
        return DailyDrawLog::counterFilePath(dir.path(), log.isEmpty() ? name : log, Clock::today());
    }
    QString seal(const QString &log = QString()) const
    {
        return DailyDrawLog::sealFilePath(dir.path(), log.isEmpty() ? name : log, Clock::today());
    }
    void bump(DailyCounter counter, int amount = 1) { DailyDrawLog::bumpDailyCount(dir.path(), name, counter, amount); }
    SealState check() const { return DailyDrawLog::checkDailyLogSeal(dir.path(), name); }
    int count(DailyCounter counter) const { return DailyDrawLog::dailyCount(dir.path(), name, counter); }

    const QString name = DailyDrawLog::diceLogName();
};

TEST_F(DailyLog, FilesAreNamedByDateTextAndLogName)
{
    EXPECT_EQ(QFileInfo(DailyDrawLog::counterFilePath(dir.path(), DailyDrawLog::wheelLogName(1), QDate(2010, 12, 30)))
                  .fileName(),
              QStringLiteral("2010年12月30日转盘1开奖记录.ini"));
    // Month and day have no leading zeros: 2 January 2011 gives 2011年1月2日.
    EXPECT_EQ(
        QFileInfo(DailyDrawLog::sealFilePath(dir.path(), DailyDrawLog::eggLogName(), QDate(2011, 1, 2))).fileName(),
        QStringLiteral("2011年1月2日砸蛋方式开奖记录.txt"));
    EXPECT_EQ(DailyDrawLog::pokerLogName(), QStringLiteral("扑克方式开奖记录"));
    EXPECT_EQ(DailyDrawLog::diceLogName(), QStringLiteral("骰子方式开奖记录"));
}

TEST_F(DailyLog, FirstPlayCreatesOnlyThePlaysSectionAndASealOfTheSameLength)
{
    bump(DailyCounter::Plays);
    const QByteArray bytes = TextFile::readBytes(ini());
    // Compared as bytes, because encoding, CRLF line ends and the lack of a wins section before
    // the first win are all part of the format.
    EXPECT_EQ(bytes, Gbk::encode(QStringLiteral("[参与人数]\r\n人数=1\r\n")));
    EXPECT_EQ(TextFile::readBytes(seal()).size(), bytes.size());
    // RC4 XORs the data with a key stream, so the call that seals also unseals.
    EXPECT_EQ(Rc4::apply(DailyDrawLog::sealKey(), TextFile::readBytes(seal())), bytes);
    EXPECT_EQ(check(), SealState::Intact);

    bump(DailyCounter::Plays);
    bump(DailyCounter::Wins, 3);
    // Amounts add up within a section: plays 1 + 1 = 2, while wins start from nothing at 3.
    EXPECT_EQ(TextFile::readText(ini()), QStringLiteral("[参与人数]\r\n人数=2\r\n[中奖人数]\r\n人数=3\r\n"));
    EXPECT_EQ(count(DailyCounter::Plays), 2);
    EXPECT_EQ(count(DailyCounter::Wins), 3);
    EXPECT_EQ(check(), SealState::Intact);
}

TEST_F(DailyLog, AWinOnADayWithoutPlaysCreatesTheWinsSectionFirst)
{
    bump(DailyCounter::Wins);
    bump(DailyCounter::Plays);
    // Sections stand in the order of their first bump, not in a fixed order, so readers must find
    // them by name.
    EXPECT_EQ(TextFile::readText(ini()), QStringLiteral("[中奖人数]\r\n人数=1\r\n[参与人数]\r\n人数=1\r\n"));
    EXPECT_EQ(check(), SealState::Intact);
}

TEST_F(DailyLog, SealCheckCases)
{
    EXPECT_EQ(check(), SealState::NoSeal);

    bump(DailyCounter::Plays, 5);
    const QByteArray original = TextFile::readBytes(ini());
    TextFile::writeText(ini(), QStringLiteral("[参与人数]\r\n人数=9\r\n")); // same length, other count
    // The length still matches, so only comparing the contents can notice the change.
    EXPECT_EQ(check(), SealState::Tampered);
    TextFile::writeBytes(ini(), original);
    // Putting the old bytes back is enough: the check depends on contents, not on when the file
    // was written.
    EXPECT_EQ(check(), SealState::Intact);

    // A trailing space leaves the count as it was, yet the seal covers every byte of the file.
    TextFile::writeBytes(ini(), original + ' ');
    EXPECT_EQ(check(), SealState::Tampered);

    QFile::remove(ini());
    EXPECT_EQ(check(), SealState::Tampered); // a missing counter file with a non-empty seal

    TextFile::writeBytes(ini(), QByteArray());
    TextFile::writeBytes(seal(), QByteArray());
    // Two empty files match, so an empty seal is not the same as no seal.
    EXPECT_EQ(check(), SealState::Intact);

    QFile::remove(seal());
    // Without a seal file the answer is NoSeal, whatever the ini holds.
    EXPECT_EQ(check(), SealState::NoSeal);
}

TEST_F(DailyLog, DamagedCounterFilesCountAsZeroAndAreRewrittenCleanly)
{
    // Here after is the whole ini text expected once a single play has been added to the damaged
    // bytes.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString after;
    } cases[] = {
        {"not a number", Gbk::encode(QStringLiteral("[参与人数]\r\n人数=abc\r\n")),
         QStringLiteral("[参与人数]\r\n人数=1\r\n")},
        {"negative", Gbk::encode(QStringLiteral("[参与人数]\r\n人数=-4\r\n")),
         QStringLiteral("[参与人数]\r\n人数=1\r\n")},
        {"missing section", Gbk::encode(QStringLiteral("[别的]\r\n人数=7\r\n")),
         QStringLiteral("[参与人数]\r\n人数=1\r\n")},
        {"wins kept, junk dropped", Gbk::encode(QStringLiteral("[中奖人数]\r\n人数=4\r\n垃圾\r\n")),
         QStringLiteral("[中奖人数]\r\n人数=4\r\n[参与人数]\r\n人数=1\r\n")},
        {"1 MB of junk", QByteArray(1 << 20, '\x8f'), QStringLiteral("[参与人数]\r\n人数=1\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TextFile::writeBytes(ini(), c.bytes);
        // With the old seal gone, the Intact below can only come from a seal that bump() wrote
        // anew.
        QFile::remove(seal());
        EXPECT_EQ(count(DailyCounter::Plays), 0);
        // Damage counts as 0 and not as its face value: from -4 the next play gives 1, not -3. The
        // rewrite keeps a readable wins section and drops unknown sections and stray lines.
        bump(DailyCounter::Plays);
        EXPECT_EQ(TextFile::readText(ini()), c.after);
        EXPECT_EQ(check(), SealState::Intact);
    }
}

TEST_F(DailyLog, MidnightStartsNewFilesAndLeavesTheOldDayAlone)
{
    Clock::setNow(QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59, 900)));
    bump(DailyCounter::Plays);
    bump(DailyCounter::Wins);
    // Paths are taken before the clock moves, since ini() and seal() will name the new day's files
    // afterwards.
    const QString oldIni = ini(), oldSeal = seal();
    const QByteArray oldIniBytes = TextFile::readBytes(oldIni), oldSealBytes = TextFile::readBytes(oldSeal);
    const QDateTime oldSealTime = QFileInfo(oldSeal).lastModified();

    // 23:59:59.900 plus 200 ms is 00:00:00.100 on the next day, here also in a new month and year.
    Clock::advance(200);
    ASSERT_EQ(Clock::today(), QDate(2011, 1, 1));
    bump(DailyCounter::Plays);
    EXPECT_EQ(QFileInfo(ini()).fileName(), QStringLiteral("2011年1月1日骰子方式开奖记录.ini"));
    EXPECT_EQ(TextFile::readText(ini()), QStringLiteral("[参与人数]\r\n人数=1\r\n"));
    EXPECT_EQ(TextFile::readBytes(oldIni), oldIniBytes);
    EXPECT_EQ(TextFile::readBytes(oldSeal), oldSealBytes);
    // An unchanged time shows that the old seal was not even rewritten with the same bytes.
    EXPECT_EQ(QFileInfo(oldSeal).lastModified(), oldSealTime);
    EXPECT_EQ(check(), SealState::Intact);
}

TEST_F(DailyLog, TheFourWheelLayoutsKeepIndependentLogs)
{
    // Layout 1 gets one play, layout 2 two, up to four, so counts that ended up in the wrong log
    // would show.
    for (int type = 1; type <= 4; ++type) {
        for (int n = 0; n < type; ++n)
            DailyDrawLog::bumpDailyCount(dir.path(), DailyDrawLog::wheelLogName(type), DailyCounter::Plays);
    }
    TextFile::writeText(ini(DailyDrawLog::wheelLogName(2)), QStringLiteral("[参与人数]\r\n人数=0\r\n"));
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        const QString log = DailyDrawLog::wheelLogName(type);
        // Layout 2 reads 0, the value just written over its 2: dailyCount() reports what the file
        // says and leaves the seal to checkDailyLogSeal().
        EXPECT_EQ(DailyDrawLog::dailyCount(dir.path(), log, DailyCounter::Plays), type == 2 ? 0 : type);
        EXPECT_EQ(DailyDrawLog::checkDailyLogSeal(dir.path(), log),
                  type == 2 ? SealState::Tampered : SealState::Intact);
    }
}

TEST_F(DailyLog, TheSealKeyIsASettingThatNeverReachesTheFiles)
{
    const QByteArray key("Zz9-xyq");
    qputenv("PRIZEDRAW_SEAL_KEY", key);
    bump(DailyCounter::Plays);
    EXPECT_EQ(check(), SealState::Intact);
    const QByteArray sealed = TextFile::readBytes(seal());
    EXPECT_EQ(Rc4::apply(key, sealed), TextFile::readBytes(ini()));
    EXPECT_FALSE(sealed.contains(key) || TextFile::readBytes(ini()).contains(key));
    // The key is looked up again for each check, so the same two files stop verifying once the
    // variable is gone.
    qunsetenv("PRIZEDRAW_SEAL_KEY");
    // A log sealed with another key does not verify with the built-in one.
    EXPECT_EQ(check(), SealState::Tampered);
    EXPECT_EQ(DailyDrawLog::sealKey().size(), 7);
}

TEST_F(DailyLog, AnUnwritableRunDirectoryFailsSilently)
{
    // The parent folder does not exist either and bumping does not create it, so neither file can
    // be written; the count stays 0 and no message is shown.
    const QString nowhere = path(QStringLiteral("missing/folder"));
    DailyDrawLog::bumpDailyCount(nowhere, name, DailyCounter::Plays);
    EXPECT_EQ(DailyDrawLog::dailyCount(nowhere, name, DailyCounter::Plays), 0);
    EXPECT_EQ(DailyDrawLog::checkDailyLogSeal(nowhere, name), SealState::NoSeal);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(DailyLog, SealMarkShowsTheRightPictureAndNoSealLeavesItAsItWas)
{
    QLabel mark;
    mark.resize(25, 25);
    mark.hide();
    DailyDrawLog::showSealMark(&mark, SealState::NoSeal);
    EXPECT_TRUE(mark.isHidden());
    EXPECT_TRUE(mark.pixmap().isNull());

    const QImage intact(DailyDrawLog::intactMarkResource());
    const QImage tampered(DailyDrawLog::tamperedMarkResource());
    ASSERT_EQ(intact.size(), QSize(25, 25));
    ASSERT_EQ(tampered.size(), QSize(25, 25));
    EXPECT_NE(intact, tampered);

    DailyDrawLog::showSealMark(&mark, SealState::Tampered);
    EXPECT_FALSE(mark.isHidden());
    // QImage comparison also compares pixel formats, and a pixmap may hold its picture in another
    // one, hence the conversion.
    EXPECT_EQ(mark.pixmap().toImage().convertToFormat(tampered.format()), tampered);
    DailyDrawLog::showSealMark(&mark, SealState::Intact);
    EXPECT_EQ(mark.pixmap().toImage().convertToFormat(intact.format()), intact);
    mark.hide();
    // NoSeal changes neither the picture nor the visibility: the label stays hidden as the caller
    // left it and keeps the intact mark.
    DailyDrawLog::showSealMark(&mark, SealState::NoSeal);
    EXPECT_TRUE(mark.isHidden());
    EXPECT_EQ(mark.pixmap().toImage().convertToFormat(intact.format()), intact);
}

} // namespace
