/*
 * Drives the redemption page the way an operator does, with typed look-ups, mouse clicks and key
 * presses on real widgets, and checks the winners list, the claim panel and the recorded message
 * boxes afterwards. A fixture builds one list of four winners and a page over it, and both are
 * fresh for each test. A look-up or a row activation picks the claim row and opens the panel;
 * confirming a name then writes to that row of the list. Messages pile up in the shared dialog
 * recorder, so a test clears it before counting those of its next step. The last tests cover
 * column layout and the window that loads past winners from a database file.
 */
#include "TestEnv.h"

#include "components/PictureButton.h"
#include "components/TableStore.h"
#include "records/PastWinnersWindow.h"
#include "records/RedemptionPage.h"
#include "records/WinnersList.h"
#include "records/WinnersView.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>

namespace {

class Desk : public TestEnv
{
protected:
    void SetUp() override
    {
        page.setRunDirectory(dir.path());
        page.show();
        list.appendWinnerRow("13800000001", "转盘奖", "电饭煲");
        list.appendWinnerRow("abc123", "砸蛋奖", "茶具");
        // Repeats the number of row 0 on purpose: rows 0 and 2 differ only in prize, which lets
        // the tests tell a look-up by number from an activation by row.
        list.appendWinnerRow("13800000001", "色子奖", "雨伞");
        list.appendWinnerRow("张三", "照片奖", "相册");
    }

    // Return triggers the look-up synchronously, so callers can check the panel and the messages
    // as soon as this returns.
    void lookUp(const QString &text)
    {
        lookup()->setText(text);
        QTest::keyClick(lookup(), Qt::Key_Return);
    }
    // The plain click comes first because a real double-click also begins with one. The row has to
    // be inside the visible part of the view, since the click position is taken from its on-screen
    // rectangle.
    void doubleClickRow(int row)
    {
        WinnersView *view = page.winnersView();
        const QRect cell = view->visualRect(list.index(row, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Types the name as given, blanks included, and presses the confirm button. The panel must
    // already be open for a row, or there is nothing to claim.
    void claimAs(const QString &name)
    {
        page.findChild<QLineEdit *>("领奖人编辑框")->setText(name);
        QTest::mouseClick(page.findChild<PictureButton *>("图形按钮1"), Qt::LeftButton);
    }
    QLineEdit *lookup() { return page.findChild<QLineEdit *>("兑奖查询编辑框"); }
    QString panelText() { return page.findChild<QLabel *>("透明标签5")->text(); }
    bool panelShown() { return page.claimPanel()->isVisible(); }

    // Declared before the page, which keeps a pointer to it: members are destroyed in reverse
    // order, so the list outlives the page.
    WinnersList list;
    RedemptionPage page{&list};
};

} // namespace

TEST_F(Desk, LookUpMatchesTheWholeCellWithoutRegardToCase)
{
    struct Case
    {
        QString typed;
        int row; // -1: not found
    };
    const QString longText(1000, QLatin1Char('8'));
    // The misses pin down exact matching: a leading or trailing blank is not trimmed, and
    // "1380000000" is one digit short of row 0, so a prefix does not count. "ABC123" finds
    // "abc123" because case is ignored. Empty and 1000-character input get the ordinary not-found
    // message.
    const Case cases[] = {{"13800000001", 0}, {"ABC123", 1},   {"张三", 3},    {" 13800000001", -1}, {"1380000000", -1},
                          {"张三 ", -1},      {QString(), -1}, {longText, -1}, {"中奖 记录 ABC", -1}};
    for (const Case &c : cases) {
        dialogs.clear();
        // A hit in the previous case leaves the panel open, which would spoil the check that a
        // miss does not show it.
        page.claimPanel()->hide();
        lookUp(c.typed);
        EXPECT_TRUE(lookup()->text().isEmpty()) << c.typed.left(20).toStdString();
        if (c.row < 0) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].text, "没有" + c.typed + "的中奖记录!");
            EXPECT_EQ(dialogs.messages[0].title, "领取信息错误");
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_FALSE(panelShown());
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(page.winnersView()->currentRowIndex(), c.row);
            EXPECT_TRUE(panelShown());
            EXPECT_EQ(page.claimRow(), c.row);
            EXPECT_EQ(panelText(), "中奖手机号码:" + list.row(c.row).number);
        }
    }
    // The recorder is cleared only at the top of each pass, so the message of the last case is
    // still here. Its text shows that inner blanks are kept as typed.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "没有中奖 记录 ABC的中奖记录!");
}

TEST_F(Desk, NumberThatWonTwiceIsClaimedRowByRow)
{
    lookUp("13800000001");
    ASSERT_EQ(page.claimRow(), 0);
    // Blanks around the name are cut before it is stored: "  李四 " becomes "李四".
    claimAs("  李四 ");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(list.row(0).claimed, "是");
    EXPECT_EQ(list.row(0).claimant, "李四");
    EXPECT_TRUE(page.findChild<QLineEdit *>("领奖人编辑框")->text().isEmpty());

    // The look-up finds the first row again and reports it claimed; the second row is never reached.
    lookUp("13800000001");
    // Nothing was cleared since the start, so a count of one also proves that the first look-up
    // and the claim raised no message.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "该手机号奖品已经领取,领取人姓名\"李四\"");
    EXPECT_EQ(dialogs.messages[0].title, "领取信息重复");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(list.row(2).claimed, "否");

    // A double-click on the second row opens the panel for it.
    doubleClickRow(2);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(page.claimRow(), 2);
    claimAs("王五");
    EXPECT_EQ(list.row(2).claimant, "王五");

    // Double-clicking a claimed row repeats the stored name.
    dialogs.clear();
    doubleClickRow(0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "该手机号奖品已经领取,领取人姓名\"李四\"");
    EXPECT_FALSE(panelShown());
}

TEST_F(Desk, NamesOfBlanksClaimAndEmptyNamesOnlyClosePanel)
{
    lookUp("abc123");
    // An empty name acts as a cancel: the panel closes and the row stays unclaimed, so the same
    // number can be looked up again below.
    claimAs("");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(list.row(1).claimed, "否");

    lookUp("abc123");
    // Three blanks are not empty when the name is tested, so the claim goes through, and trimming
    // then leaves an empty claimant.
    claimAs("   ");
    EXPECT_EQ(list.row(1).claimed, "是");
    EXPECT_EQ(list.row(1).claimant, "");
}

TEST_F(Desk, ClaimGoesToTheActivatedRowWhateverRowIsClickedMeanwhile)
{
    lookUp("张三");
    ASSERT_EQ(page.claimRow(), 3);
    // The operator clicks another row before typing the name.
    const QRect other = page.winnersView()->visualRect(list.index(1, 0));
    QTest::mouseClick(page.winnersView()->viewport(), Qt::LeftButton, {}, other.center());
    // The view's current row is now 1 while the claim row stays 3; the panel text and the claim
    // below must follow the latter.
    ASSERT_EQ(page.winnersView()->currentRowIndex(), 1);
    EXPECT_EQ(panelText(), "中奖手机号码:张三");
    claimAs("赵六");
    EXPECT_EQ(list.row(3).claimant, "赵六");
    EXPECT_EQ(list.row(1).claimed, "否");
}

// A desktop set to open items with a single click.
class SingleClickStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ItemView_ActivateItemOnSingleClick)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST_F(Desk, ASingleClickOnARowDoesNothingEvenOnASingleClickDesktop)
{
    SingleClickStyle style;
    WinnersView *view = page.winnersView();
    view->setStyle(&style);
    const QPoint cell = view->visualRect(list.index(1, 2)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(view->currentRowIndex(), 1);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(page.claimRow(), -1);

    // Enter on the current row opens it, as a double-click does.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(page.claimRow(), 1);
    claimAs("");
    doubleClickRow(2);
    EXPECT_EQ(page.claimRow(), 2);
    // The view does not own the style, which is a local object that dies before the fixture's
    // page. Resetting it keeps the view from using a dangling pointer.
    view->setStyle(nullptr);
}

// The columns keep their widths, the last one takes what is left; a list longer than the view gets its vertical
// scroll bar and no horizontal one, so the last row shows whole at the bottom.
TEST_F(Desk, TheListViewsHaveTheirColumnWidthsAndOnlyTheScrollBarTheyNeed)
{
    // Creates the table in the test directory so that the past winners window has a database to
    // open.
    TableStore(dir.path()).createTable("Winrecord", {{"手机", TableField::Type::Text, 11}});
    PastWinnersWindow past(dir.path());
    past.show();
    const struct
    {
        QTableView *view;
        std::vector<int> widths;
    } views[] = {{page.winnersView(), {160, 120, 242, 100, 176}}, {past.listView(), {160, 120, 242, 100, 176, 180}}};
    for (const auto &v : views) {
        SCOPED_TRACE(v.view->objectName().toStdString());
        const int columns = int(v.widths.size());
        ASSERT_EQ(v.view->model()->columnCount(), columns);
        // Stops before the last column, which stretches and is checked separately with a tolerance
        // of 4 pixels: at least 172 for a nominal 176.
        for (int c = 0; c + 1 < columns; ++c)
            EXPECT_EQ(v.view->columnWidth(c), v.widths[size_t(c)]) << c;
        EXPECT_GE(v.view->columnWidth(columns - 1), v.widths.back() - 4);
    }

    // Forty more rows make 44, enough to overflow the view. The counter is padded to four digits,
    // so 7 gives "13900000007".
    for (int i = 0; i < 40; ++i)
        list.appendWinnerRow(QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')), "转盘奖", "电饭煲");
    QTableView *view = page.winnersView();
    view->scrollToBottom();
    // Lets pending layout work run, so that the scroll bars and column widths are settled before
    // they are measured.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    // Equal lengths mean the columns fill the viewport exactly, even after the vertical scroll bar
    // has taken its share of the width.
    EXPECT_EQ(view->horizontalHeader()->length(), view->viewport()->width());
    const QRect last = view->visualRect(list.index(list.count() - 1, 0));
    EXPECT_LE(last.bottom(), view->viewport()->height());
    EXPECT_GE(view->columnWidth(4), 100) << "the claimant column still reads";
}

TEST_F(Desk, PastWinnersButtonNeedsTheDatabase)
{
    // No database file exists yet, so the click yields a message and no window is created.
    QTest::mouseClick(page.pastWinnersButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "中奖记录数据库不存在.“Winrecord.edb”！");
    EXPECT_EQ(dialogs.messages[0].title, "提示");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(page.pastWinnersWindow(), nullptr);

    // A file that is not a database: the window opens, says so and stays empty; the file is untouched.
    const QByteArray junk("this is not a table\r\n\x1a\x00 garbage", 32);
    {
        QFile f(path("Winrecord.edb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The junk holds a NUL byte in the middle; it was built with an explicit length, so the
        // bytes after the NUL are written too.
        f.write(junk);
    }
    dialogs.clear();
    QTest::mouseClick(page.pastWinnersButton(), Qt::LeftButton);
    PastWinnersWindow *window = page.pastWinnersWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    QSignalSpy loaded(window, &PastWinnersWindow::loaded);
    // Loading may finish before the spy is attached, and waiting for the signal alone would then
    // time out; the flag covers that case.
    ASSERT_TRUE(window->isLoaded() || loaded.wait(5000));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "无法打开中奖记录数据库.“Winrecord.edb”！");
    EXPECT_EQ(dialogs.messages[0].title, "错误");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(window->rowCount(), 0);
    QFile f(path("Winrecord.edb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
    window->close();
}
