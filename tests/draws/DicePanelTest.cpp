/*
 * Drives the dice settings panel through its widgets, looked up by object name, and checks what
 * reaches the application state. Three things are followed from step to step: the points texts,
 * the face pictures that mirror them, and one face counter shared by the nine face boxes. Message
 * boxes and file choices pass through the dialogs object, which is queued before a click and read
 * after it. The first fixture builds the panel directly, while the second reaches it through the
 * console window.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "draws/dice/DicePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

class DicePanelTest : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<DicePanel>(*state);
        panel->show();
    }

    // Searches by object name at each call, and findChild gives null for an unknown name, so the
    // names passed here must match the panel's exactly.
    QLineEdit *box(const char *name) { return panel->findChild<QLineEdit *>(QString::fromUtf8(name)); }

    // Declared before the panel so that it is destroyed after it, because the panel is built from
    // a reference to this state.
    std::unique_ptr<AppState> state;
    std::unique_ptr<DicePanel> panel;
};

TEST_F(DicePanelTest, StartsWithTheFormsTextsAndSavesThemIntoTheDiceMode)
{
    for (const char *points : {"色1奖编辑框", "色2奖编辑框", "色3奖编辑框"})
        EXPECT_EQ(box(points)->text(), QStringLiteral("666")) << points;
    for (const char *quantity : {"编辑框53", "编辑框55", "编辑框57"})
        EXPECT_EQ(box(quantity)->text(), QStringLiteral("2")) << quantity;
    for (const char *name : {"编辑框52", "编辑框54", "编辑框56"})
        EXPECT_FALSE(box(name)->text().isEmpty()) << name;
    EXPECT_TRUE(box("编辑框83")->text().isEmpty());
    EXPECT_EQ(panel->faceCounter(), 0);
    // The nine face labels carry the numbers 4 to 12 in their object names, whereas faceBox() and
    // shownFace() address them by prize and die, both from 1.
    for (int n = 4; n <= 12; ++n) {
        auto *face = panel->findChild<QLabel *>(QStringLiteral("图片框%1").arg(n));
        ASSERT_NE(face, nullptr) << n;
        EXPECT_EQ(face->size(), QSize(32, 32));
    }
    // The sixes come from the 666 texts, not from the counter, which still stands at 0.
    for (int prize = 1; prize <= 3; ++prize)
        for (int die = 1; die <= 3; ++die)
            EXPECT_EQ(panel->shownFace(prize, die), 6);

    // The untouched defaults must already be good enough to save: no message, mode 4, and the
    // panel hides itself.
    QTest::mouseClick(panel->findChild<QWidget *>(QStringLiteral("图形按钮3")), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(state->drawMode(), 4);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DicePanelTest, SaveRefusesInOrderAndChangesNothing)
{
    struct Case
    {
        std::array<const char *, 3> names;
        std::array<const char *, 3> quantities;
        const char *message;
    };
    // The rows pin the order of the checks. With names and quantities both empty, the name message
    // wins; one name is enough to get past it. One negative quantity among positive or empty ones
    // is refused, and -0.5 counts as negative, so it is not cut to 0 first.
    const Case cases[] = {
        {{"", "", ""}, {"2", "2", "2"}, "奖品名称不能为空,"},
        {{"", "", ""}, {"", "", ""}, "奖品名称不能为空,"},
        {{"", "b", ""}, {"", "", ""}, "奖品数量不能都为空,"},
        {{"a", "b", "c"}, {"2", "-1", "3"}, "奖品数量不能都为负数,"},
        {{"a", "", ""}, {"", "", "-0.5"}, "奖品数量不能都为负数,"},
    };
    const char *nameBoxes[] = {"编辑框52", "编辑框54", "编辑框56"};
    const char *quantityBoxes[] = {"编辑框53", "编辑框55", "编辑框57"};
    for (const Case &c : cases) {
        // Without this, the count of one message below would include those of earlier cases.
        dialogs.clear();
        for (int i = 0; i < 3; ++i) {
            box(nameBoxes[i])->setText(QString::fromUtf8(c.names[i]));
            box(quantityBoxes[i])->setText(QString::fromUtf8(c.quantities[i]));
        }
        EXPECT_FALSE(panel->save());
        ASSERT_EQ(dialogs.messages.size(), 1) << c.message;
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误提示"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(state->drawMode(), 0);
        EXPECT_TRUE(panel->isVisible());
        // A refused save must leave the quantity texts as typed, since only a successful one
        // rewrites them as numbers.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(box(quantityBoxes[i])->text(), QString::fromUtf8(c.quantities[i]));
    }
}

TEST_F(DicePanelTest, SaveWritesEachQuantityAsItsNumber)
{
    box("编辑框52")->clear(); // an empty name beside a positive quantity is accepted
    box("编辑框53")->setText(QStringLiteral("02"));
    // Text that is no number counts as 0, which is neither empty nor negative, so the save goes
    // through.
    box("编辑框55")->setText(QStringLiteral("abc"));
    box("编辑框57")->setText(QStringLiteral(" 1.50 "));
    ASSERT_TRUE(panel->save());
    EXPECT_EQ(box("编辑框53")->text(), QStringLiteral("2"));
    EXPECT_EQ(box("编辑框55")->text(), QStringLiteral("0"));
    EXPECT_EQ(box("编辑框57")->text(), QStringLiteral("1.5"));
    EXPECT_EQ(state->drawMode(), 4);
}

TEST_F(DicePanelTest, DoubleClicksCycleOneSharedFaceThroughAllNineBoxes)
{
    // Nine boxes in turn, row by row: faces 1 to 6, then 1, 2, 3 again.
    const int expected[] = {1, 2, 3, 4, 5, 6, 1, 2, 3};
    int i = 0;
    for (int prize = 1; prize <= 3; ++prize) {
        // i runs on across the rows, so it counts double-clicks from 0 to 8 and picks the expected
        // face for each.
        for (int die = 1; die <= 3; ++die, ++i) {
            QTest::mouseDClick(panel->faceBox(prize, die), Qt::LeftButton);
            EXPECT_EQ(panel->faceCounter(), expected[i]);
            EXPECT_EQ(panel->shownFace(prize, die), expected[i]);
            EXPECT_FALSE(panel->faceBox(prize, die)->pixmap().isNull());
        }
    }
    // Each row's three clicks replaced the digits of its own 666 one by one, the third row
    // starting again at 1 after the 6.
    EXPECT_EQ(box("色1奖编辑框")->text(), QStringLiteral("123"));
    EXPECT_EQ(box("色2奖编辑框")->text(), QStringLiteral("456"));
    EXPECT_EQ(box("色3奖编辑框")->text(), QStringLiteral("123"));
}

TEST_F(DicePanelTest, DoubleClickEditsTheDigitAtItsPosition)
{
    QTest::mouseDClick(panel->faceBox(1, 1), Qt::LeftButton); // face 1
    // Setting the text does not touch the counter, so the next double-click gives face 2, not 1
    // again.
    box("色1奖编辑框")->setText(QStringLiteral("666"));
    QTest::mouseDClick(panel->faceBox(1, 3), Qt::LeftButton); // face 2
    EXPECT_EQ(box("色1奖编辑框")->text(), QStringLiteral("662"));

    // A longer text keeps everything but the one digit.
    box("色2奖编辑框")->setText(QStringLiteral("666123"));
    QTest::mouseDClick(panel->faceBox(2, 2), Qt::LeftButton); // face 3
    EXPECT_EQ(box("色2奖编辑框")->text(), QStringLiteral("636123"));

    // A right-button double-click changes nothing.
    QTest::mouseDClick(panel->faceBox(2, 2), Qt::RightButton);
    EXPECT_EQ(panel->faceCounter(), 3);
}

TEST_F(DicePanelTest, BrowseFillsThePathAndCancelEmptiesIt)
{
    auto *browse = panel->findChild<QWidget *>(QStringLiteral("按钮1"));
    ASSERT_NE(browse, nullptr);
    dialogs.queueFiles({QStringLiteral("/srv/广告/弹窗.png")});
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(box("编辑框83")->text(), QStringLiteral("/srv/广告/弹窗.png"));
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    // The file request carries no filter.
    EXPECT_TRUE(dialogs.fileRequests[0].filter.isEmpty());

    QTest::mouseClick(browse, Qt::LeftButton); // nothing queued: cancelled
    EXPECT_TRUE(box("编辑框83")->text().isEmpty());
}

TEST_F(DicePanelTest, EnglishCaptionsLeaveTheBoxesAlone)
{
    auto *heading = panel->findChild<QLabel *>(QStringLiteral("透明标签9"));
    auto *captions = panel->findChild<QLabel *>(QStringLiteral("透明标签10"));
    EXPECT_EQ(heading->text(), QStringLiteral("设置中奖点数"));
    EXPECT_TRUE(captions->text().startsWith(QStringLiteral("一等奖           点数             数量\r\n")));
    // Differs from the default 666, so a language switch that reset the boxes would show up below.
    box("色1奖编辑框")->setText(QStringLiteral("123"));
    // Language 2 is English here, and the labels of the open panel must change at once.
    state->setUiLanguage(2);
    EXPECT_EQ(heading->text(), QStringLiteral("Set Points"));
    EXPECT_TRUE(captions->text().endsWith(QStringLiteral("\r\n   ( AD )    328*260 Pixels")));
    EXPECT_EQ(box("色1奖编辑框")->text(), QStringLiteral("123"));
    EXPECT_EQ(panel->shownFace(1, 1), 1);
}

TEST_F(DicePanelTest, TheFacesFollowThePointsHoweverTheyChange)
{
    struct Case
    {
        const char *points;
        int faces[3];
    };
    // A box shows 0 where its character is missing or not a face: "45" blanks the third box, "6a1"
    // only the middle one. Of "556644" just the first three characters are shown.
    for (const Case &c : {Case{"123", {1, 2, 3}}, Case{"45", {4, 5, 0}}, Case{"6a1", {6, 0, 1}}, Case{"", {0, 0, 0}},
                          Case{"556644", {5, 5, 6}}}) {
        // Selects the old text, so the first typed character replaces it.
        QTest::keyClick(box("色2奖编辑框"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box("色2奖编辑框"), QString::fromUtf8(c.points)); // typed, as the operator does
        // With nothing to type, the selection would stay in place, so Backspace removes it.
        if (QString::fromUtf8(c.points).isEmpty())
            QTest::keyClick(box("色2奖编辑框"), Qt::Key_Backspace);
        for (int die = 1; die <= 3; ++die)
            EXPECT_EQ(panel->shownFace(2, die), c.faces[die - 1]) << c.points << " die " << die;
    }
    // A double-click on a short text puts its face where the text has room, and the boxes show that text.
    box("色2奖编辑框")->setText(QStringLiteral("6"));
    // Typing never advanced the counter, so this is face 1. The third box was clicked, but the
    // text "6" has only its second place free, so the face appears in box 2 and box 3 stays blank.
    QTest::mouseDClick(panel->faceBox(2, 3), Qt::LeftButton); // face 1
    EXPECT_EQ(box("色2奖编辑框")->text(), QStringLiteral("61"));
    EXPECT_EQ(panel->shownFace(2, 2), 1);
    EXPECT_EQ(panel->shownFace(2, 3), 0);
}

// Has no panel of its own, because the console window creates the one under test.
class DiceConsole : public TestEnv
{
};

TEST_F(DiceConsole, DiceTileOpensThePanelWithFacesOfThePointsTexts)
{
    AppState state(dir.path(), QSize(1024, 768));
    ConsoleWindow console(state);
    console.show();
    auto *panel = console.findChild<DicePanel *>(QStringLiteral("色子设置外形框"));
    ASSERT_NE(panel, nullptr);
    panel->pointsBox(1)->setText(QStringLiteral("1a7"));
    panel->pointsBox(2)->setText(QStringLiteral("45"));
    panel->pointsBox(3)->setText(QStringLiteral("6543"));
    // The panel is opened by number 3, but saving it sets draw mode 4; the two numberings differ.
    console.openModePanel(3);
    EXPECT_TRUE(panel->isVisible());
    const int faces[3][3] = {{1, 0, 0}, {4, 5, 0}, {6, 5, 4}};
    for (int prize = 1; prize <= 3; ++prize) {
        for (int die = 1; die <= 3; ++die) {
            EXPECT_EQ(panel->shownFace(prize, die), faces[prize - 1][die - 1]) << prize << die;
            // A box without a face must hold no picture at all, not a leftover of an earlier one.
            EXPECT_EQ(panel->faceBox(prize, die)->pixmap().isNull(), faces[prize - 1][die - 1] == 0);
            EXPECT_EQ(panel->faceBox(prize, die)->toolTip(), QStringLiteral("双击更改点数."));
        }
    }
    EXPECT_EQ(panel->findChild<QWidget *>(QStringLiteral("图形按钮3"))->toolTip(), QStringLiteral("点击保存设置内容."));
    ASSERT_TRUE(panel->save());
    EXPECT_EQ(state.drawMode(), 4);
}

} // namespace
