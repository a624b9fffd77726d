/*
 * Exercises the export of winners to .xlsx and .csv through the desk page, the past-winners window
 * and direct calls to the writer. Page tests queue a file answer in the dialogs object, click an
 * export button, wait for the job's finished signal, then read the file back and look at the
 * recorded requests and messages. The queueing has to come before the click, because the click is
 * what opens the file dialog. Workbooks are read back by a small reader built on ZipArchive and
 * QXmlStreamReader, CSV files as raw bytes. Other tests cancel an export or delete its owner
 * midway, then check that the folder holds no leftovers.
 */
#include "TestEnv.h"

#include "components/PictureButton.h"
#include "components/TableStore.h"
#include "formats/ZipArchive.h"
#include "records/PastWinnersWindow.h"
#include "records/RedemptionPage.h"
#include "records/WinnersExport.h"
#include "records/WinnersExportJob.h"
#include "records/WinnersList.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The cells of the first sheet of a workbook, row by row, with the type each cell was stored as.
struct Sheet
{
    // Each row ends at its last cell with text: gaps before a cell are filled with empty strings,
    // but empty cells at the end of a row do not appear.
    QList<QStringList> rows;
    QStringList types; // every cell's t attribute, in order
    // The width attribute of every col element, still as text; the number of entries is the number
    // of col elements.
    QStringList columnWidths;
    // Stays false if the archive or its sheet can't be read or the XML has an error, so a test can
    // tell a broken workbook from an empty one.
    bool ok = false;
};

// Turns a cell reference into a zero-based column by reading its letters as a base-26 number with
// digits 1 to 26, stopping at the row number. "A1" gives 0, "F3" gives 5, and "AB12" gives 1 * 26
// + 2 - 1 = 27. A reference without letters gives -1, which makes readSheet add no padding.
int columnOf(const QString &reference)
{
    int column = 0;
    for (const QChar ch : reference) {
        if (!ch.isLetter())
            break;
        column = column * 26 + (ch.toLatin1() - 'A' + 1);
    }
    return column - 1;
}

// Walks the sheet's XML once. A c element sets the column and records the type, and the t element
// inside it supplies the text, so a cell without a t element adds to types but not to its row.
Sheet readSheet(const QString &path)
{
    Sheet sheet;
    ZipArchive zip;
    if (!zip.open(path))
        return sheet;
    const std::optional<QByteArray> xml = zip.read("xl/worksheets/sheet1.xml", 64 << 20);
    if (!xml)
        return sheet;
    QXmlStreamReader reader(*xml);
    int column = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"col") {
            sheet.columnWidths.append(reader.attributes().value("width").toString());
        } else if (reader.name() == u"row") {
            sheet.rows.append(QStringList());
        } else if (reader.name() == u"c") {
            column = columnOf(reader.attributes().value("r").toString());
            sheet.types.append(reader.attributes().value("t").toString());
        } else if (reader.name() == u"t" && !sheet.rows.isEmpty()) {
            QStringList &row = sheet.rows.last();
            // Fills the cells that were left out before this one. With four cells read and the
            // next at F, column 5, one empty string is added so the text lands at index 5.
            while (row.size() < column)
                row.append(QString());
            // Reads on to the closing tag of t. An element nested inside t counts as an error
            // here, and ok then ends up false.
            row.append(reader.readElementText());
        }
    }
    sheet.ok = !reader.hasError();
    return sheet;
}

// A file that is missing or can't be opened gives an empty array, so a comparison with expected
// content fails instead of crashing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists what is in the folder beyond the expected names. Hidden files count too, so a temporary
// file left under a dotted name is also caught. An expected name that isn't there does no harm.
QStringList strayFiles(const QString &folder, const QStringList &expected)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : expected)
        names.removeAll(name);
    return names;
}

class Export : public TestEnv
{
protected:
    // Waits until the export that the click started has ended.
    bool waitForJob(QObject *owner)
    {
        // The job is looked up by object name among the owner's children. A test that exports
        // twice therefore relies on the lookup giving the new job the second time.
        auto *job = owner->findChild<WinnersExportJob *>("winnersExportJob");
        if (!job)
            return false;
        // The spy sees only signals sent after it is attached, so this must run right after the
        // click, before the event loop gets a turn. If finished had already been sent, the wait
        // would run out after 20 seconds and return false.
        QSignalSpy finished(job, &WinnersExportJob::finished);
        return finished.wait(20000);
    }
};

class DeskExport : public Export
{
protected:
    void SetUp() override
    {
        page.setRunDirectory(dir.path());
        page.show();
        // The rows are picked to break careless writers: a number with leading zeros, a 20-digit
        // number that a double can't hold exactly, a prize with a comma and one with quotes. Only
        // row 0 is claimed; the others should show 否 and no name.
        list.appendWinnerRow("13800138000", "一等奖", "彩电");
        list.appendWinnerRow("0012345", "转盘奖", "电饭煲, 大号");
        list.appendWinnerRow("13912345678901234567", "照片奖", "\"金\"笔");
        list.setClaim(0, "是", "张三");
    }

    void clickExport() { QTest::mouseClick(page.findChild<PictureButton *>("导出按钮"), Qt::LeftButton); }

    // Declared before the page, which takes its address: the list is built first and destroyed
    // last.
    WinnersList list;
    RedemptionPage page{&list};
};

} // namespace

TEST_F(DeskExport, WritesAWorkbookOfTextCellsThatKeepEveryDigit)
{
    // The suggested file name carries today's date, so the clock is fixed before the click.
    Clock::setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
    const QString target = path("winners.xlsx");
    dialogs.queueFiles({target});
    clickExport();
    ASSERT_TRUE(waitForJob(&page));

    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].kind, FileRequest::Kind::SaveFile);
    EXPECT_EQ(dialogs.fileRequests[0].directory, path("中奖记录2026年12月15日.xlsx"));
    EXPECT_TRUE(dialogs.fileRequests[0].filter.contains("*.xlsx"));
    EXPECT_TRUE(dialogs.fileRequests[0].filter.contains("*.csv"));

    const Sheet sheet = readSheet(target);
    ASSERT_TRUE(sheet.ok);
    // One header row and the three winners.
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.rows[0], (QStringList{"手机号", "奖  项", "奖品名", "领取否", "领取人姓名"}));
    EXPECT_EQ(sheet.rows[1], (QStringList{"13800138000", "一等奖", "彩电", "是", "张三"}));
    // Four cells, not five: the empty name has no text in the sheet, and readSheet doesn't pad the
    // end of a row.
    EXPECT_EQ(sheet.rows[2], (QStringList{"0012345", "转盘奖", "电饭煲, 大号", "否"}));
    EXPECT_EQ(sheet.rows[3], (QStringList{"13912345678901234567", "照片奖", "\"金\"笔", "否"}));
    // Stored as strings, never as numbers, and every column has a width of its own.
    for (const QString &type : sheet.types)
        EXPECT_EQ(type, "inlineStr");
    EXPECT_EQ(sheet.columnWidths.size(), 5);
    // Wide enough to show the 20-digit number in full.
    EXPECT_GE(sheet.columnWidths[0].toDouble(), 20.0);
    // The column format is text, so what the operator types there later stays text too.
    ZipArchive zip;
    ASSERT_TRUE(zip.open(target));
    EXPECT_TRUE(zip.read("xl/styles.xml", 1 << 20)->contains("numFmtId=\"49\""));

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "已导出 3 条中奖记录到\n" + QDir::toNativeSeparators(target));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(strayFiles(dir.path(), {"winners.xlsx"}), QStringList());
}

TEST_F(DeskExport, WritesUtf8CsvWithAByteOrderMarkAndQuotesWhereNeeded)
{
    // The upper-case suffix checks that the format is chosen without regard to case.
    const QString target = path("winners.CSV");
    dialogs.queueFiles({target});
    clickExport();
    ASSERT_TRUE(waitForJob(&page));
    // Unlike the rows from readSheet, a CSV line keeps its empty last field, hence the trailing
    // comma. A field with a comma is put in quotes, and quotes inside a field are doubled, so "金"笔
    // becomes """金""笔".
    EXPECT_EQ(fileBytes(target), QByteArray("\xEF\xBB\xBF"
                                            "手机号,奖  项,奖品名,领取否,领取人姓名\r\n"
                                            "13800138000,一等奖,彩电,是,张三\r\n"
                                            "0012345,转盘奖,\"电饭煲, 大号\",否,\r\n"
                                            "13912345678901234567,照片奖,\"\"\"金\"\"笔\",否,\r\n"));
}

// A name or number typed at the desk that begins like a formula runs as one when the CSV is opened in a
// spreadsheet program; led by a single quote it is text. The workbook keeps it exactly, as a string.
TEST_F(Export, CellsThatBeginLikeAFormulaAreTextInTheCsv)
{
    // The quote is added before the CSV quoting, so it ends up inside the outer quotes, as the
    // first and the CR case show. Only the first character counts: a=b and 张三-1 stay as they are,
    // and an empty cell gets no quote.
    const struct
    {
        QString cell;
        QByteArray field;
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+8613800138000", "'+8613800138000"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\tcmd", "'\tcmd"},
        {"\r=1", "\"'\r=1\""},
        {"a=b", "a=b"},
        {"张三-1", "张三-1"},
        {"", ""},
    };
    ExportTable table;
    table.headers = {"c"};
    // The byte order mark is a literal of its own because c is a hex digit: written together, it
    // would be read as part of the \xBF escape.
    QByteArray expected("\xEF\xBB\xBF"
                        "c\r\n");
    for (const auto &c : cases) {
        table.rows.append({c.cell});
        expected += c.field + "\r\n";
    }
    ASSERT_TRUE(WinnersExport::write(path("formulas.csv"), table));
    EXPECT_EQ(fileBytes(path("formulas.csv")), expected);
    // Where workbooks can't be written, the test ends with the CSV half checked.
    if (!WinnersExport::canWriteXlsx())
        return;
    ASSERT_TRUE(WinnersExport::write(path("formulas.xlsx"), table));
    const Sheet sheet = readSheet(path("formulas.xlsx"));
    ASSERT_TRUE(sheet.ok);
    // The workbook writes a CR as the escape "_x000D_", which this plain reader leaves as it is.
    for (qsizetype i = 0; i + 1 < std::size(cases); ++i)
        EXPECT_EQ(sheet.rows.value(i + 1).value(0).replace("_x000D_", "\r"), cases[i].cell);
}

// A bare name from the dialog gets .xlsx added, so 名单 is written as 名单.xlsx.
TEST_F(DeskExport, AFileNameWithoutSuffixBecomesAWorkbook)
{
    dialogs.queueFiles({path("名单")});
    clickExport();
    ASSERT_TRUE(waitForJob(&page));
    EXPECT_TRUE(readSheet(path("名单.xlsx")).ok);
}

TEST_F(DeskExport, NothingToExportIsToldWithoutAFileDialog)
{
    WinnersList empty;
    RedemptionPage emptyPage(&empty);
    emptyPage.setRunDirectory(dir.path());
    QTest::mouseClick(emptyPage.findChild<PictureButton *>("导出按钮"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.fileRequests.isEmpty());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"没有可导出的中奖记录。"});
    // No job may even have been created, whatever its object name.
    EXPECT_FALSE(emptyPage.findChild<WinnersExportJob *>());
}

// Beside "Export" in English, the dialog and its filter are English too.
TEST_F(DeskExport, InEnglishTheDialogSpeaksEnglish)
{
    page.setLanguage(2);
    // No file is queued, so this click only records the request, and there is no job to wait for.
    clickExport();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    const FileRequest &asked = dialogs.fileRequests[0];
    // Matches the common Chinese characters but not punctuation such as full-width colons or curly
    // quotes.
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    EXPECT_FALSE(asked.title.contains(chinese)) << asked.title.toStdString();
    EXPECT_FALSE(asked.filter.contains(chinese)) << asked.filter.toStdString();
    EXPECT_TRUE(asked.filter.contains("*.csv"));

    WinnersList empty;
    RedemptionPage emptyPage(&empty);
    emptyPage.setRunDirectory(dir.path());
    emptyPage.setLanguage(2);
    QTest::mouseClick(emptyPage.findChild<PictureButton *>("导出按钮"), Qt::LeftButton);
    // The list isn't cleared after the first click, so this also shows that the click without a
    // chosen file gave no message.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"There are no winners to export."});

    // So are the words of a failed export, and of one that went well.
    const QString target = path("no such folder/winners.csv");
    // Forgets the earlier requests and messages, so the counts below belong to this export alone.
    dialogs.clear();
    dialogs.queueFiles({target});
    clickExport();
    ASSERT_TRUE(waitForJob(&page));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, "Export failed");
    // Only the start and the end of the text are compared; the words between them may differ from
    // one system to another.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Could not export the winners to “" + QDir::toNativeSeparators(target)))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.endsWith("The winners are all still here; try another folder."));
    dialogs.clear();
    dialogs.queueFiles({path("winners.csv")});
    clickExport();
    ASSERT_TRUE(waitForJob(&page));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, "Export the winners");
    EXPECT_EQ(dialogs.messages[0].text, "3 winners exported to\n" + QDir::toNativeSeparators(path("winners.csv")));
}

TEST_F(DeskExport, AFolderThatCannotBeWrittenIsToldAndTheListStays)
{
    // A folder that doesn't exist fails for every user, whereas a read-only one could still be
    // written by an administrator. Both formats must report the failure the same way.
    for (const QString &target : {path("no such folder/winners.xlsx"), path("no such folder/winners.csv")}) {
        dialogs.clear();
        dialogs.queueFiles({target});
        clickExport();
        ASSERT_TRUE(waitForJob(&page));
        ASSERT_EQ(dialogs.messages.size(), 1) << target.toStdString();
        EXPECT_EQ(dialogs.messages[0].title, "导出失败");
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(
            dialogs.messages[0].text.startsWith("无法导出中奖记录到“" + QDir::toNativeSeparators(target) + "”："));
        EXPECT_TRUE(dialogs.messages[0].text.endsWith("中奖记录都还在，请换一个文件夹再试。"));
        EXPECT_EQ(list.count(), 3);
    }
}

TEST_F(Export, ACancelledExportLeavesTheOldFileAndNoPartialFile)
{
    ExportTable table{{"手机号"}, {}};
    for (int i = 0; i < 10000; ++i)
        table.rows.append({QString::number(13800000000LL + i)});
    for (const QString name : {"old.xlsx", "old.csv"}) {
        QFile old(path(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
        old.close();
        QString error = "unset";
        // The callback gets the number of rows written and stops the export by returning false,
        // here from 4000 of the 10000 rows on, well after writing has begun.
        EXPECT_FALSE(WinnersExport::write(
            path(name), table, [](qsizetype written) { return written < 4000; }, &error));
        // Starting from "unset" proves that write cleared the text. False with an empty error
        // means cancelled, which is how a caller tells it from a failure.
        EXPECT_EQ(error, QString());
        EXPECT_EQ(fileBytes(path(name)), QByteArray("earlier export"));
    }
    EXPECT_EQ(strayFiles(dir.path(), {"old.xlsx", "old.csv"}), QStringList());
}

TEST_F(Export, ALargeExportShowsItsProgressAndCanBeCancelledThere)
{
    QWidget owner;
    owner.show();
    ExportTable table{{"手机号", "奖品名"}, {}};
    // So many rows keep the job running long enough for its progress window to appear and be
    // clicked.
    for (int i = 0; i < 200000; ++i)
        table.rows.append({QString::number(13000000000LL + i), "豪华电饭煲"});
    dialogs.queueFiles({path("big.xlsx")});
    WinnersExportJob *job = nullptr;
    // The callback hands over the job before start returns, so the spy can be attached before any
    // event is handled.
    WinnersExportJob::start(&owner, dir.path(), "big.xlsx", table, [&](WinnersExportJob *started) { job = started; });
    ASSERT_TRUE(job);
    QSignalSpy finished(job, &WinnersExportJob::finished);
    // Runs the event loop until the window shows. The pointer is tested first because there may be
    // no window yet.
    QTRY_VERIFY_WITH_TIMEOUT(job->progressWindow() && job->progressWindow()->isVisible(), 5000);
    QDialog *window = job->progressWindow();
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    QProgressBar *bar = window->findChild<QProgressBar *>("exportProgressBar");
    ASSERT_TRUE(bar);
    // The bar counts rows, so its maximum is the size of the table.
    EXPECT_EQ(bar->maximum(), 200000);
    QTest::mouseClick(window->findChild<QPushButton *>("cancelExport"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20000));
    // The first argument of the first finished signal tells whether the export succeeded.
    EXPECT_FALSE(finished[0][0].toBool());
    // A cancelled export is the operator's choice: no message, no file.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(path("big.xlsx")));
    EXPECT_EQ(strayFiles(dir.path(), {}), QStringList());
}

TEST_F(Export, InEnglishTheProgressWindowSpeaksEnglish)
{
    QWidget owner;
    owner.show();
    ExportTable table{{"手机号"}, {}};
    for (int i = 0; i < 200000; ++i)
        table.rows.append({QString::number(13000000000LL + i)});
    dialogs.queueFiles({path("big.csv")});
    WinnersExportJob *job = nullptr;
    // The last argument is the language, the same 2 that setLanguage takes for English.
    WinnersExportJob::start(
        &owner, dir.path(), "big.csv", table, [&](WinnersExportJob *started) { job = started; }, 2);
    ASSERT_TRUE(job);
    QSignalSpy finished(job, &WinnersExportJob::finished);
    QTRY_VERIFY_WITH_TIMEOUT(job->progressWindow() && job->progressWindow()->isVisible(), 5000);
    QDialog *window = job->progressWindow();
    auto *cancel = window->findChild<QPushButton *>("cancelExport");
    ASSERT_TRUE(cancel);
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const QString &text : {window->windowTitle(), window->findChild<QLabel *>("exportHeading")->text(),
                                cancel->text(), cancel->toolTip()})
        EXPECT_FALSE(text.contains(chinese)) << text.toStdString();
    EXPECT_EQ(cancel->toolTip(), "Stop the export; the file is left as it was");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Lets the job end before owner goes out of scope.
    ASSERT_TRUE(finished.wait(20000));
}

TEST_F(Export, ClosingTheWindowDuringAnExportStopsItCleanly)
{
    auto *owner = new QWidget;
    ExportTable table{{"手机号"}, {}};
    for (int i = 0; i < 200000; ++i)
        table.rows.append({QString::number(13000000000LL + i)});
    dialogs.queueFiles({path("big.csv")});
    // A QPointer turns null when its object is deleted, which is what lets the test see the job
    // go.
    QPointer<WinnersExportJob> job;
    WinnersExportJob::start(owner, dir.path(), "big.csv", table, [&](WinnersExportJob *started) { job = started; });
    ASSERT_TRUE(job);
    // Deletes the job along with its owner while rows may still be being written. No event loop
    // runs afterwards, so the job has to be gone and its temporary file removed by the time delete
    // returns.
    delete owner;
    EXPECT_FALSE(job);
    // Either the export was stopped before its end, or it had just written the whole file.
    if (QFile::exists(path("big.csv")))
        EXPECT_EQ(fileBytes(path("big.csv")).count("\r\n"), 200001);
    // big.csv may or may not exist here; listing it as expected covers both outcomes.
    EXPECT_EQ(strayFiles(dir.path(), {"big.csv"}), QStringList());
}

namespace {

class PastExport : public Export
{
protected:
    void SetUp() override
    {
        TableStore store(dir.path());
        const QList<TableField> fields = {
            {"手机", TableField::Type::Text, 11}, {"奖类", TableField::Type::Text, 6},
            {"奖名", TableField::Type::Text, 16}, {"领取", TableField::Type::Text, 2},
            {"姓名", TableField::Type::Text, 8},  {"日期", TableField::Type::DateTime, 0}};
        ASSERT_TRUE(store.createTable("Winrecord", fields));
        ASSERT_TRUE(store.openTable("Winrecord"));
        const QDateTime day(QDate(2010, 12, 30), QTime(0, 0));
        // Stored out of number order, with one number twice, so that the window's order differs
        // from the stored one.
        ASSERT_TRUE(store.appendRecords({{"13900000000", "转盘奖", "电饭煲", "否", "", day},
                                         {"13800000000", "砸蛋奖", "茶具", "是", "李四", day},
                                         {"13700000000", "一等奖", "彩电", "否", "", day},
                                         {"13800000000", "色子奖", "雨伞", "否", "", day}}));
        // The tables are closed before the window opens the same folder.
        store.closeAllTables();
        window = new PastWinnersWindow(dir.path());
        window->show();
        QSignalSpy loaded(window.data(), &PastWinnersWindow::loaded);
        // Loading may end before the spy is attached, so the state is checked first and the signal
        // is awaited only if needed.
        ASSERT_TRUE(window->isLoaded() || loaded.wait(10000));
    }
    void TearDown() override
    {
        // The window goes before the base class cleans up. If setup stopped early, the pointer is
        // null and the delete does nothing.
        delete window.data();
        Export::TearDown();
    }
    PictureButton *button(const char *name) { return window->findChild<PictureButton *>(name); }

    QPointer<PastWinnersWindow> window;
};

} // namespace

TEST_F(PastExport, ExportsTheWholeDatabaseInTheWindowsOrder)
{
    dialogs.queueFiles({path("all.csv")});
    QTest::mouseClick(button("全部导出按钮"), Qt::LeftButton);
    ASSERT_TRUE(waitForJob(window));
    // mid(3) drops the three bytes of the byte order mark. The rows come sorted by number, and the
    // two wins of 13800000000 keep their stored order, 砸蛋奖 before 色子奖.
    EXPECT_EQ(QString::fromUtf8(fileBytes(path("all.csv")).mid(3)), "手机号,奖  项,奖品名,领取否,领取人姓名,日期\r\n"
                                                                    "13700000000,一等奖,彩电,否,,2010年12月30日\r\n"
                                                                    "13800000000,砸蛋奖,茶具,是,李四,2010年12月30日\r\n"
                                                                    "13800000000,色子奖,雨伞,否,,2010年12月30日\r\n"
                                                                    "13900000000,转盘奖,电饭煲,否,,2010年12月30日\r\n");
}

TEST_F(PastExport, ExportsOnlyTheWinsOfTheNumberFound)
{
    QTest::keyClicks(window->searchEdit(), "13800000000");
    // Typing the number moves to its first win: index 1 in the sorted list, after 13700000000.
    ASSERT_EQ(window->currentRowIndex(), 1);
    ASSERT_TRUE(button("导出查询按钮")->isEnabled());
    dialogs.queueFiles({path("found.xlsx")});
    QTest::mouseClick(button("导出查询按钮"), Qt::LeftButton);
    ASSERT_TRUE(waitForJob(window));
    // The suggested name contains the number searched for.
    EXPECT_EQ(dialogs.fileRequests.last().directory, path("以往中奖记录_13800000000.xlsx"));
    const Sheet sheet = readSheet(path("found.xlsx"));
    // The header and the two wins of that number.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[1], (QStringList{"13800000000", "砸蛋奖", "茶具", "是", "李四", "2010年12月30日"}));
    // The empty name shows up here, unlike at the desk, because the date follows it and readSheet
    // fills the gap.
    EXPECT_EQ(sheet.rows[2], (QStringList{"13800000000", "色子奖", "雨伞", "否", "", "2010年12月30日"}));
}
