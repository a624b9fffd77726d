/*
 * Tests what a sign-in screen exports: a GBK text file, an xlsx workbook and the sign-in times
 * printed in them. The export tests share one path: openScreen(true), signInSample to fill the
 * table with guests at fixed times, a click on 照片抽奖按钮 to bring up the export buttons, then a click
 * on one of those. Results are read back from the data folder and from dialogs, which records
 * messages and hands out queued file names. Messages pile up there, so dialogs is cleared between
 * exports whose messages are counted.
 */
#include "PhotoTestSupport.h"

#include "draws/photo/PhotoRules.h"
#include "platform/Clock.h"
#include "formats/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

class PhotoExport : public PhotoFixture
{
protected:
    // Three guests of 30 December 2010: at midnight, at 9:05:07 and at 14:30.
    void signInSample()
    {
        // The clock has to be set before each signIn, because the exports print the moment of
        // signing in. The three times differ in their zero parts, so each guest gives a time text
        // of another length.
        Clock::setNow(QDateTime(QDate(2010, 12, 30), QTime(0, 0)));
        signIn(QStringLiteral("张三李四"), QStringLiteral("13800000000"));
        Clock::setNow(QDateTime(QDate(2010, 12, 30), QTime(9, 5, 7)));
        signIn(QStringLiteral("ABCDEFGHIJ"), QStringLiteral("123456789012"));
        Clock::setNow(QDateTime(QDate(2010, 12, 30), QTime(14, 30)));
        signIn(QStringLiteral("王"), QStringLiteral("138"));
        ASSERT_EQ(screen->database().count(), 3);
        // Drops anything the sign-ins reported, so that a caller can expect exactly one message
        // from its own export.
        dialogs.clear();
    }
    void setMeeting(const QString &name) { panel->findChild<QLineEdit *>(QStringLiteral("会议编辑框"))->setText(name); }
    // With -p unzip writes the member to its standard output, so nothing is unpacked into the
    // folder under test. The exit state is not looked at: a missing member comes back as empty
    // text and fails the caller's contains checks.
    QString unzip(const QString &archive, const QString &member)
    {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(PhotoExport, ExportButtonsShowOverThePhotoInASignIn)
{
    ASSERT_TRUE(openScreen(true));
    signIn(QStringLiteral("张三"), QStringLiteral("138"));
    // The button works as a toggle here: the first press shows the export group while the phase
    // stays SignIn, the second hides it again.
    click(QStringLiteral("照片抽奖按钮"));
    EXPECT_TRUE(control(QStringLiteral("导出分组框"))->isVisible());
    EXPECT_EQ(screen->phase(), PhotoSignInScreen::Phase::SignIn);
    click(QStringLiteral("照片抽奖按钮"));
    EXPECT_TRUE(control(QStringLiteral("导出分组框"))->isHidden());
}

TEST_F(PhotoExport, TextExportWritesTheLinesExactly)
{
    ASSERT_TRUE(openScreen(true));
    click(QStringLiteral("照片抽奖按钮"));
    // An empty table writes nothing and says nothing.
    click(QStringLiteral("导出文本按钮"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*_records.txt")}).isEmpty());

    signInSample();
    click(QStringLiteral("照片抽奖按钮"));
    click(QStringLiteral("导出文本按钮"));
    const QString file = path(QStringLiteral("2010年12月30日_records.txt"));
    // ASSERT rather than EXPECT, because the lines below index messages[0] and must not run on an
    // empty list.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("文本导出成功,保存在") + file);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("导出提示信息"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    // Columns are padded by GBK bytes, not characters: 张三李四 is 8 bytes plus 5 spaces, ABCDEFGHIJ
    // 10 plus 3, 王 2 plus 11, so each name column is 13 wide. Phones are padded to 11 and then get
    // three spaces; the 12 digits of the second guest are not cut but push the time one place to
    // the right.
    const QByteArray expected =
        Gbk::encode(QStringLiteral("1. 姓名: 张三李四     手机:13800000000   签到时间:2010年12月30日\r\n"
                                   "2. 姓名: ABCDEFGHIJ   手机:123456789012   签到时间:2010年12月30日9时5分7秒\r\n"
                                   "3. 姓名: 王           手机:138           签到时间:2010年12月30日14时30分\r\n"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, expected) << qPrintable(Gbk::decode(written));
    f.close();

    // The same day and meeting write the same file again, whole.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Longer than the three expected lines, so an export that wrote over the old content without
    // truncating it would leave z bytes at the end.
    f.write(QByteArray(5000, 'z'));
    f.close();
    click(QStringLiteral("导出文本按钮"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

TEST_F(PhotoExport, MeetingNamesAlwaysNameAFileInTheDataFolder)
{
    ASSERT_TRUE(openScreen(true));
    signInSample();
    click(QStringLiteral("照片抽奖按钮"));
    // Each slash, backslash, line break and tab turns into one underscore while dots stay, so
    // "../../etc" becomes ".._.._etc" and cannot leave the folder. A name that is only "." or ".."
    // is refused with a warning, and textExportPath() is then empty.
    const struct
    {
        QString meeting;
        QString file; // empty: refused
    } cases[] = {
        {QStringLiteral("../../etc"), QStringLiteral("2010年12月30日.._.._etc_records.txt")},
        {QStringLiteral("a/b\\c"), QStringLiteral("2010年12月30日a_b_c_records.txt")},
        {QStringLiteral("年会\n\t一"), QStringLiteral("2010年12月30日年会__一_records.txt")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("."), QString()},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        setMeeting(c.meeting);
        click(QStringLiteral("导出文本按钮"));
        ASSERT_EQ(dialogs.messages.size(), 1) << qPrintable(c.meeting);
        if (c.file.isEmpty()) {
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_TRUE(screen->textExportPath().isEmpty());
        } else {
            EXPECT_TRUE(QFileInfo::exists(path(c.file))) << qPrintable(c.file);
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
        }
    }
    // A very long name is cut so that the file name still fits the file system.
    dialogs.clear();
    // This character takes 3 bytes in UTF-8, so the name alone would be 900 bytes. The date uses
    // 17 and "_records.txt" 12, which leaves 226 of the 255 checked below: 75 whole characters at
    // most. Counting characters instead of bytes would let the name grow too long.
    setMeeting(QString(300, QChar(0x4f1a)));
    click(QStringLiteral("导出文本按钮"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    const QFileInfo written(screen->textExportPath());
    EXPECT_TRUE(written.exists());
    EXPECT_EQ(written.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_LE(written.fileName().toUtf8().size(), 255);
    EXPECT_TRUE(written.fileName().endsWith(QStringLiteral("_records.txt")));
}

// The blocking folder must have exactly the name the export will choose: the day set by
// signInSample, no meeting name, then the suffix. It must exist before the click.
TEST_F(PhotoExport, AFailedTextExportSaysSo)
{
    ASSERT_TRUE(openScreen(true));
    signInSample();
    // A folder where the file should go: the rename cannot replace it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("2010年12月30日_records.txt")));
    click(QStringLiteral("照片抽奖按钮"));
    click(QStringLiteral("导出文本按钮"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("文本导出失败,请再次尝试导出."));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
}

TEST_F(PhotoExport, SpreadsheetHoldsTheHeadersAndOneTextRowPerGuest)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    ASSERT_TRUE(openScreen(true));
    signInSample();
    click(QStringLiteral("照片抽奖按钮"));
    // Queued before the click, since the export asks for its file while the click is handled. The
    // name has no extension on purpose: the workbook is expected below with .xlsx added.
    dialogs.queueFiles({path(QStringLiteral("签到名单"))});
    click(QStringLiteral("导出excel按钮"));
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_TRUE(dialogs.fileRequests[0].filter.startsWith(QStringLiteral("EXCEL工作簿文件(*.xlsx)")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("导出成功!如若要打开导出的表格,请先关闭程序!"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);

    const QString book = path(QStringLiteral("签到名单.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(book));
    const QString sheet = unzip(book, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 4);
    // The texts are searched for with their tags, so each must fill a whole cell; a date found
    // inside a longer time would not count. The 12-digit phone is among them because it must stay
    // text.
    for (const QString &text : {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("联系号码"),
                                QStringLiteral("签到时间"), QStringLiteral("张三李四"), QStringLiteral("123456789012"),
                                QStringLiteral("2010年12月30日9时5分7秒"), QStringLiteral("2010年12月30日14时30分")})
        EXPECT_TRUE(sheet.contains(QStringLiteral("<t>") + text + QStringLiteral("</t>"))) << qPrintable(text);
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A4\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<v>"))); // no cell holds a number
    // "@" is the spreadsheet format code for text.
    EXPECT_TRUE(unzip(book, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("formatCode=\"@\"")));
    // Nothing is left beside the workbook.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("签到名单")).size(), 1);

    // A place that cannot be written gets a failure, never the success message.
    dialogs.clear();
    dialogs.queueFiles({path(QStringLiteral("no/such/folder/list.xlsx"))});
    click(QStringLiteral("导出excel按钮"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    // Cancelled: nothing happens.
    dialogs.clear();
    // No file name is queued this time, which the export sees as a cancelled dialog.
    click(QStringLiteral("导出excel按钮"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Zero parts are dropped only from the end: 7:00:00 gives just the hour, but 0:00:09 keeps its
// zero hour and minute because a second follows. Numbers are not padded, so five past midnight is
// 0时5分.
TEST(PhotoRules, SignInTimesDropTheZeroTail)
{
    const QDate day(2010, 12, 30);
    EXPECT_EQ(PhotoRules::signInTimeText(QDateTime(day, QTime(0, 0))), QStringLiteral("2010年12月30日"));
    EXPECT_EQ(PhotoRules::signInTimeText(QDateTime(day, QTime(7, 0))), QStringLiteral("2010年12月30日7时"));
    EXPECT_EQ(PhotoRules::signInTimeText(QDateTime(day, QTime(0, 5))), QStringLiteral("2010年12月30日0时5分"));
    EXPECT_EQ(PhotoRules::signInTimeText(QDateTime(day, QTime(0, 0, 9))), QStringLiteral("2010年12月30日0时0分9秒"));
}

} // namespace
