/*
 * Drives the window of past wins from the stored table to the screen. A test writes records into a
 * Winrecord table with save(), opens the window on the same folder with open(), then reads back
 * rows, captions, the current row and the messages caught in dialogs. Loading goes on in the event
 * loop after show(), so a test either waits for the loaded signal or acts on purpose while rows
 * are still coming in. Two tests open no window: one checks the date text, the other compares the
 * packed rows with the plain list sort.
 */
#include "TestEnv.h"

#include "components/PictureButton.h"
#include "components/TableStore.h"
#include "records/ListSort.h"
#include "records/PastWinnersRows.h"
#include "records/PastWinnersWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

struct Saved
{
    QString number, prizeClass, prizeName, claimed, claimant;
    // Midnight, so a record given without a date shows as "2010年12月30日" with no time after it.
    QDateTime date = QDateTime(QDate(2010, 12, 30), QTime(0, 0));
};

class PastWinners : public TestEnv
{
protected:
    // Creates the table anew, so a test that saves twice must remove the old file first. A failed
    // ASSERT here leaves only this function, not the test that called it.
    void save(const QList<Saved> &records)
    {
        TableStore store(dir.path());
        const QList<TableField> fields = {
            {"手机", TableField::Type::Text, 11}, {"奖类", TableField::Type::Text, 6},
            {"奖名", TableField::Type::Text, 16}, {"领取", TableField::Type::Text, 2},
            {"姓名", TableField::Type::Text, 8},  {"日期", TableField::Type::DateTime, 0}};
        ASSERT_TRUE(store.createTable("Winrecord", fields));
        ASSERT_TRUE(store.openTable("Winrecord"));
        QList<TableRecord> rows;
        for (const Saved &s : records)
            rows.append({s.number, s.prizeClass, s.prizeName, s.claimed, s.claimant, s.date});
        ASSERT_TRUE(store.appendRecords(rows));
        // The table is closed before a window opens the same file through its own path.
        store.closeAllTables();
    }

    // Shows the window and returns once its load has ended. A refused table has to end the load
    // too, since the test with the damaged file comes through here.
    PastWinnersWindow *open()
    {
        window = new PastWinnersWindow(dir.path());
        window->show();
        QSignalSpy loaded(window.data(), &PastWinnersWindow::loaded);
        // The spy exists only after show(), so a signal sent before it would be missed: isLoaded()
        // is asked first, and the wait of up to ten seconds runs only if the load is still going
        // on.
        EXPECT_TRUE(window->isLoaded() || loaded.wait(10000));
        return window;
    }

    // Sends the text key by key, so a search that starts at the eleventh byte runs inside this
    // call.
    void type(const QString &text) { QTest::keyClicks(window->searchEdit(), text); }

    void TearDown() override
    {
        // The window goes before the environment it reads from. If it has already destroyed itself
        // the pointer is null, and deleting null does nothing.
        delete window.data();
        TestEnv::TearDown();
    }

    // Turns null by itself when the window is destroyed, which is how the closing tests see that
    // it is gone.
    QPointer<PastWinnersWindow> window;
};

} // namespace

TEST_F(PastWinners, LoadsEveryRecordAndSortsNumbersAsText)
{
    save({{"1390000000", "转盘奖", "电饭煲", "否", ""},
          {"13800000000", "砸蛋奖", "茶具", "是", "李四", QDateTime(QDate(2011, 2, 3), QTime(9, 5))},
          {"13712345678", "一等奖", "彩电", "否", ""},
          {"13800000000", "色子奖", "雨伞", "否", ""}});
    open();
    EXPECT_EQ(window->size(), QSize(984, 455));
    EXPECT_TRUE(window->findChild<QWidget *>("以往图片框"));
    QTableView *view = window->findChild<QTableView *>("以往号码中奖记录");
    ASSERT_EQ(view, window->listView());
    ASSERT_EQ(view->model()->columnCount(), 6);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "    手机号");
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "奖  项");
    EXPECT_EQ(view->model()->headerData(5, Qt::Horizontal).toString(), "日期");

    // Traced by the insertion rules: 139… stands alone, 138… (茶具) and then 137… go to the front.
    // The second 138… (雨伞) lies between first and last, meets its equal as the middle key and goes
    // right after it, hence 茶具 before 雨伞.
    ASSERT_EQ(window->rowCount(), 4);
    // 139… of ten digits after 138… of eleven; the two wins of one number side by side in stored order.
    EXPECT_EQ(window->rowCells(0), (QStringList{"13712345678", "一等奖", "彩电", "否", "", "2010年12月30日"}));
    EXPECT_EQ(window->rowCells(1), (QStringList{"13800000000", "砸蛋奖", "茶具", "是", "李四", "2011年2月3日9时5分"}));
    EXPECT_EQ(window->rowCells(2)[2], "雨伞");
    EXPECT_EQ(window->rowCells(3)[0], "1390000000");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // In English the window's own captions and buttons follow the console; the rows stay as stored.
    auto *progress = window->findChild<QLabel *>("loadProgress");
    auto *exportAll = window->findChild<PictureButton *>("全部导出按钮");
    ASSERT_TRUE(progress && exportAll);
    // Images of different formats never compare equal, so both are brought to one format and only
    // the pixels decide.
    const auto looksLike = [](const QPixmap &shown, const char *picture) {
        return shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
               QImage(QString::fromUtf8(picture)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_EQ(progress->text(), "共 4 条中奖记录");
    // 2 is English and 1 Chinese, the language the window starts in. Going there and back shows
    // that the captions are set anew each way.
    window->setLanguage(2);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "    Phone");
    EXPECT_EQ(view->model()->headerData(5, Qt::Horizontal).toString(), "Date");
    EXPECT_EQ(window->findChild<QLabel *>("透明标签4")->text(), "Phone number");
    EXPECT_EQ(progress->text(), "4 wins in all");
    EXPECT_TRUE(looksLike(exportAll->normalPicture(), ":/pictures/redemption/export_all_en.png"));
    auto *exportFound = window->findChild<PictureButton *>("导出查询按钮");
    ASSERT_TRUE(exportFound);
    EXPECT_EQ(exportAll->toolTip(), "Export every past winner to an Excel workbook (.xlsx) or a CSV file");
    EXPECT_EQ(exportFound->toolTip(), "Export only the wins of the number found (the selected row's number)");
    EXPECT_EQ(window->rowCells(0)[1], "一等奖");
    window->setLanguage(1);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "    手机号");
    EXPECT_EQ(progress->text(), "共 4 条中奖记录");
    EXPECT_TRUE(looksLike(exportAll->normalPicture(), ":/pictures/redemption/export_all.png"));
    // Only the first line of the Chinese tip is checked; the line break in the text shows that
    // more follows.
    EXPECT_TRUE(exportAll->toolTip().startsWith("把全部以往中奖记录导出为 Excel 表格（.xlsx）或 CSV 文件\n"));
    EXPECT_TRUE(exportFound->toolTip().startsWith("只导出查到的号码（当前选中行的号码）的全部中奖记录\n"));
}

TEST_F(PastWinners, DateTextShowsTheTimeOnlyAsFarAsItIsNotZero)
{
    const QDate day(2010, 12, 30);
    // A unit is shown if it or a smaller one is not zero: 0:00:07 needs "0时0分" before its seconds,
    // while 9:00:00 stops at "9时".
    const std::pair<QTime, const char *> cases[] = {{QTime(0, 0), "2010年12月30日"},
                                                    {QTime(9, 0), "2010年12月30日9时"},
                                                    {QTime(9, 5), "2010年12月30日9时5分"},
                                                    {QTime(9, 5, 7), "2010年12月30日9时5分7秒"},
                                                    {QTime(0, 0, 7), "2010年12月30日0时0分7秒"},
                                                    {QTime(0, 5), "2010年12月30日0时5分"}};
    for (const auto &[time, text] : cases)
        EXPECT_EQ(PastWinnersWindow::dateText(QDateTime(day, time)), QString::fromUtf8(text));
    EXPECT_EQ(PastWinnersWindow::dateText(QDateTime(QDate(2009, 1, 2), QTime(0, 0))), "2009年1月2日");
}

TEST_F(PastWinners, EmptyTableGivesEmptyListWithoutMessage)
{
    // Appending no records must still succeed, as save() asserts it; the table then exists with
    // its fields and no rows.
    save({});
    open();
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PastWinners, ALongListScrollsDownOnlyAndItsLastRowShowsWhole)
{
    QList<Saved> records;
    for (int i = 0; i < 40; ++i)
        records.append({QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')), "转盘奖", "电饭煲", "否", ""});
    save(records);
    open();
    QTableView *view = window->listView();
    view->scrollToBottom();
    // Lets the pending layout and scrolling take effect before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    // The columns together are exactly as wide as the visible area, which the vertical scroll bar
    // has already narrowed; one pixel more would call for a horizontal bar.
    EXPECT_EQ(view->horizontalHeader()->length(), view->viewport()->width());
    // Row 39, column 5 is the last cell of the 40 rows, in coordinates of the viewport: its bottom
    // and right edges must lie inside.
    EXPECT_LE(view->visualRect(view->model()->index(39, 5)).bottom(), view->viewport()->height());
    EXPECT_LE(view->visualRect(view->model()->index(39, 5)).right(), view->viewport()->width());
}

TEST_F(PastWinners, ListsOfAnyLengthAroundTheReadBatchLoadWholeWithoutAMessage)
{
    // The list is read in batches of 8,192 rows; a list that ends exactly on a batch is asked once more.
    for (const int count : {8191, 8192, 8193, 16384}) {
        SCOPED_TRACE(count);
        // The folder is the same for all four counts, so the table of the previous round has to go
        // before save() creates the next.
        QFile::remove(path("Winrecord.edb"));
        QList<Saved> many;
        // The numbers exceed 32 bits, hence the LL; counting up from 13000000000 keeps them
        // distinct and eleven digits long.
        for (int i = 0; i < count; ++i)
            many.append({QString::number(13000000000LL + i), "转盘奖", "奖品", "否", ""});
        save(many);
        open();
        EXPECT_EQ(window->rowCount(), count);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << "a message after the whole list was read";
        // open() overwrites the pointer, so a window not deleted here would outlive its round and
        // TearDown() could no longer reach it.
        delete window.data();
        dialogs.messages.clear();
    }
}

TEST_F(PastWinners, AFileDamagedInsideIsRefusedWithTheMessageWhetherOrNotItWasLeftOpen)
{
    // The whole file is checked only after an unclean end; a damage found while reading is refused all the same.
    QList<Saved> many;
    for (int i = 0; i < 3000; ++i)
        many.append({QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')), "一等奖", "咖啡", "否", ""});
    save(many);
    QFile file(path("Winrecord.edb"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Makes sure the damage stays inside: with more than 64 KiB the middle lies beyond 32 KiB, and
    // the 8 KiB written there end well before the end of the file.
    ASSERT_GT(file.size(), 64 * 1024);
    file.seek(file.size() / 2);
    file.write(QByteArray(8192, '\xA5'));
    file.close();
    // The file "Winrecord.edb-open" beside the table stands for an unclean end. It is created for
    // the first round and removed for the second, so both ways of finding the damage are taken.
    for (const bool leftOpen : {true, false}) {
        dialogs.clear();
        if (leftOpen)
            QFile(path("Winrecord.edb-open")).open(QIODevice::WriteOnly);
        else
            QFile::remove(path("Winrecord.edb-open"));
        open();
        ASSERT_FALSE(dialogs.messages.isEmpty()) << leftOpen;
        EXPECT_EQ(dialogs.messages.first().text, QStringLiteral("无法打开中奖记录数据库.“Winrecord.edb”！")) << leftOpen;
        // Rows read ahead of the damage may already be in the list, so the count is only required
        // to fall short of the 3000 saved.
        EXPECT_LT(window->rowCount(), 3000) << leftOpen;
        delete window.data();
    }
}

TEST_F(PastWinners, SearchRunsOnEnterAndAtTheEleventhByte)
{
    // Sorted, the prizes stand as d, c, b, a, e: each number up to d is less than or equal to the
    // first and goes to the front, and the Chinese key, whose bytes are above those of digits,
    // goes to the end.
    save({{"13900000000", "转盘奖", "a", "否", ""},
          {"1390000000", "转盘奖", "b", "否", ""},
          {"13800000000", "砸蛋奖", "c", "否", ""},
          {"13800000000", "色子奖", "d", "否", ""},
          {"张三李四王x", "照片奖", "e", "否", ""}});
    open();

    // Ten digits start nothing; Enter searches for them.
    type("1390000000");
    EXPECT_EQ(window->searchEdit()->text(), "1390000000");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QTest::keyClick(window->searchEdit(), Qt::Key_Return);
    EXPECT_TRUE(window->searchEdit()->text().isEmpty());
    ASSERT_GE(window->currentRowIndex(), 0);
    // The ten digits are also the beginning of 13900000000, so this shows that the whole cell has
    // to match.
    EXPECT_EQ(window->rowCells(window->currentRowIndex())[0], "1390000000");

    // The eleventh digit searches at once and selects the first of several wins (the later of the two
    // equal keys was inserted at the front).
    type("13800000000");
    EXPECT_TRUE(window->searchEdit()->text().isEmpty());
    EXPECT_EQ(window->currentRowIndex(), 0);
    EXPECT_EQ(window->rowCells(0)[2], "d");
    EXPECT_EQ(window->rowCells(1)[2], "c");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Eleven GBK bytes of Chinese and a letter count the same way.
    window->searchEdit()->setText("张三李四王");
    EXPECT_EQ(window->searchEdit()->text(), "张三李四王");
    // Five Chinese characters make ten bytes and start nothing; the X is the eleventh. It finds
    // the stored "x" because case does not count in the search.
    type("X");
    EXPECT_EQ(window->rowCells(window->currentRowIndex())[2], "e");

    // An eleventh digit of a number not in the list: the message at once, and the box cleared.
    type("13700000000");
    // Exactly one message so far also proves that the searches before it gave none.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "没有13700000000的中奖记录!");
    EXPECT_EQ(dialogs.messages[0].title, "领取信息错误");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(window->searchEdit()->text().isEmpty());

    // Ten digits not in the list and Enter: the same message.
    type("1370000000");
    QTest::keyClick(window->searchEdit(), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, "没有1370000000的中奖记录!");
}

TEST_F(PastWinners, ANumberScannedWhileTheTableLoadsIsFoundOnceItHasLoaded)
{
    QList<Saved> many;
    for (int i = 0; i < 30000; ++i)
        many.append({QString::number(13000000000LL + i), "转盘奖", "奖品", "否", ""});
    // The one looked for is the very last record read.
    many.append({"12999999999", "砸蛋奖", "茶具", "否", ""});
    save(many);
    // Not through open(), which would wait until the load is over.
    window = new PastWinnersWindow(dir.path());
    window->show();
    QSignalSpy loaded(window.data(), &PastWinnersWindow::loaded);
    QTRY_VERIFY_WITH_TIMEOUT(window->rowCount() > 0, 10000);
    // Rows are there but the load has not ended, the state this test is about; if the whole table
    // were already in, the test would prove nothing.
    ASSERT_FALSE(window->isLoaded()) << "the table should still be loading";
    type("12999999999");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "no not-found message before the load ends";
    ASSERT_TRUE(window->isLoaded() || loaded.wait(10000));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_GE(window->currentRowIndex(), 0);
    EXPECT_EQ(window->rowCells(window->currentRowIndex())[0], "12999999999");
    EXPECT_EQ(window->rowCells(window->currentRowIndex())[2], "茶具");
    // The box is emptied as after an ordinary search, so the next scan does not run on from this
    // number.
    EXPECT_TRUE(window->searchEdit()->text().isEmpty());
}

TEST_F(PastWinners, CloseHeadDestroysTheWindow)
{
    save({{"13800000000", "砸蛋奖", "c", "否", ""}});
    open();
    QTest::mouseClick(window->findChild<PictureButton *>("导航头关闭"), Qt::LeftButton);
    // deleteLater() waits for an event loop, and none is running here, so the deferred deletion is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(PastWinners, ClosingWhileLoadingStopsTheLoading)
{
    QList<Saved> many;
    // 7919 and 30000 have no common factor, so each number comes once but out of order: i = 1
    // gives offset 7919, i = 4 gives 31676 % 30000 = 1676. The sort then has real work to do.
    for (int i = 0; i < 30000; ++i)
        many.append({QString::number(13000000000LL + (i * 7919) % 30000), "转盘奖", "奖品", "否", ""});
    save(many);
    window = new PastWinnersWindow(dir.path());
    window->show();
    QSignalSpy loaded(window.data(), &PastWinnersWindow::loaded);
    // Let the read and the first chunk run, then close in the middle of the chunks.
    QTRY_VERIFY_WITH_TIMEOUT(window->rowCount() > 0, 10000);
    // Noted before closing, since the window cannot be asked afterwards. If the load had already
    // ended, only the destruction is checked.
    const bool finished = window->isLoaded();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Gives a chunk still queued the chance to run, so one that outlived the window would show up
    // here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    if (!finished)
        EXPECT_EQ(loaded.count(), 0);
}

TEST(PastWinnersRows, OrdersNumbersAsTheListSortDoesAndKeepsEveryCell)
{
    // Keys that stress the packed sort: equal numbers, prefixes of one another, blanks to trim, letters
    // of both cases, Chinese (GBK order is not Unicode order: 张 before 李 in Unicode, after in GBK), and
    // longer than the 8 bytes compared first.
    const QStringList pool = {"13800000000", "1380000000", " 13800000000 ", "13900000000", "abc", "ABC",
                              "张三",        "李四",       "张三 ",         "",            " ",   "138000000001234",
                              "13800000000\t", "1380000000012345678"};
    // A fixed seed gives the same rows on every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    PastWinnersRows rows;
    QList<ListRow> oracle;
    // 600 rows drawn from 14 numbers repeat each about 43 times; the changing prize names and
    // claimants tell equal numbers apart, so a wrong order among them is noticed.
    for (int i = 0; i < 600; ++i) {
        const QString number = pool[rng.bounded(pool.size())];
        const QByteArray n = number.toUtf8(), name = QStringLiteral("奖%1").arg(i % 5).toUtf8();
        const QByteArray claimant = (i % 3 ? QString() : QStringLiteral("人%1").arg(i)).toUtf8();
        rows.append(n.toStdString(), "转盘奖", name.toStdString(), i % 2 ? "是" : "否", claimant.toStdString(),
                    "2010-12-30 00:00:00.000",
                    [](std::string_view raw) { return TableStore::dateTimeFromText(raw); });
        oracle.append({{number, "转盘奖", QString::fromUtf8(name), i % 2 ? "是" : "否", QString::fromUtf8(claimant),
                        "2010年12月30日"},
                       0});
    }
    SortListByColumn(oracle, 0, SortKeyKind::Text, true, true);
    // The result holds row indexes in display order: order[0] is the index, as appended, of the
    // row to show first.
    const std::vector<quint32> order = rows.orderByNumber();
    ASSERT_EQ(order.size(), size_t(oracle.size()));
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(rows.cells(order[i]), oracle[qsizetype(i)].cells) << i;
    // The search compares letters without regard to case, and the whole cell only.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString number = rows.cell(r, 0);
        EXPECT_TRUE(rows.numberEquals(r, number.toUpper())) << r;
        // With a "0" added, "1380000000" becomes "13800000000", another number of the pool, so a
        // match on the beginning alone would fail here.
        EXPECT_FALSE(rows.numberEquals(r, number + "0")) << r;
    }
}
