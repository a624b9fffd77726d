/*
 * Drives the poker settings panel through its own widgets, found by object name, and checks what a
 * save leaves behind. The outcome is read from four places: the text in the boxes, the messages
 * caught in dialogs, the draw mode held by AppState, and whether the panel is still shown. An
 * accepted save gives mode 6 and hides the panel, while a refused one shows a single warning and
 * leaves the mode at 0. The last test reaches the panel through the console window instead.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/PictureButton.h"
#include "draws/poker/PokerPanel.h"
#include "records/DailyDrawLog.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {

class PokerPanelTest : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<PokerPanel>(*state);
        panel->show();
    }
    QLineEdit *box(int number) { return panel->findChild<QLineEdit *>(QStringLiteral("编辑框%1").arg(number)); }
    void clickSave() { panel->findChild<PictureButton *>(QStringLiteral("图形按钮5"))->click(); }

    // Declared before panel, which is built on *state: members are destroyed in reverse order, so
    // the panel goes first.
    std::unique_ptr<AppState> state;
    std::unique_ptr<PokerPanel> panel;
};

TEST_F(PokerPanelTest, SavingTheInitialValuesSelectsThePokerMode)
{
    // Even boxes 72 to 76 hold the prize names, odd boxes 73 to 77 their quantities, and 78 the
    // duration in hours.
    for (int n : {72, 74, 76})
        EXPECT_FALSE(box(n)->text().isEmpty()) << n;
    for (int n : {73, 75, 77})
        EXPECT_EQ(box(n)->text(), "2") << n;
    EXPECT_EQ(box(78)->text(), "1");
    EXPECT_EQ(panel->findChild<QLabel *>("透明标签13")->text(), "扑克抽奖活动设置");
    EXPECT_EQ(panel->findChild<QLabel *>("透明标签14")->text(),
              "一 等 奖            数量\r\n\r\n二 等 奖            数量\r\n\r\n三 等 奖            数量\r\n\r\n"
              "活动时长            小时");
    clickSave();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(state->drawMode(), 6);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(PokerPanelTest, AnEmptyNameIsRefusedBeforeAnyQuantityIsRewritten)
{
    box(76)->clear();
    // An accepted quantity of "02" is rewritten as "2", so finding "02" afterwards shows that the
    // name check ended the save first.
    box(73)->setText("02");
    clickSave();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "奖品名称忘记写啦?");
    EXPECT_EQ(dialogs.messages[0].title, "设置错误");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(box(73)->text(), "02");
    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PokerPanelTest, QuantitiesAreRewrittenEvenWhenAllZeroRefusesTheSave)
{
    // typed and rewritten list boxes 73, 75 and 77 in that order; saved selects both the expected
    // mode and whether the warning appears.
    struct Row
    {
        QStringList typed, rewritten;
        bool saved;
    };
    const Row rows[] = {
        {{"0", "0", "abc"}, {"0", "0", "0"}, false},
        {{"-1", "0", "-2"}, {"0", "0", "0"}, false}, // negative quantities would take wins away: they become 0
        {{"0", "0", "1"}, {"0", "0", "1"}, true},
        {{"02", "1.50", "-3"}, {"2", "1.5", "0"}, true},
        {{"0.00000001", "0", "0"}, {"1e-08", "0", "0"}, false},
    };
    for (const Row &row : rows) {
        // The rows share one panel and state, so the traces of the previous row are removed:
        // without the reset, the refused last row would still find mode 6 from the row before it.
        dialogs.clear();
        state->setDrawMode(0);
        panel->show();
        for (int i = 0; i < 3; ++i)
            box(73 + 2 * i)->setText(row.typed[i]);
        clickSave();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(box(73 + 2 * i)->text(), row.rewritten[i]) << row.typed.join(',').toStdString();
        EXPECT_EQ(state->drawMode(), row.saved ? 6 : 0) << row.typed.join(',').toStdString();
        EXPECT_EQ(dialogs.messageTexts(), row.saved ? QStringList() : QStringList({"奖品数量不能都为零"}));
    }
}

TEST_F(PokerPanelTest, DurationIsNotValidatedAndCaptionsFollowTheLanguage)
{
    box(78)->setText("0.5");
    clickSave();
    EXPECT_EQ(state->drawMode(), 6);
    EXPECT_EQ(box(78)->text(), "0.5");
    // The panel is already hidden by the save, yet its captions must change at once, with no event
    // loop run in between.
    state->setUiLanguage(2);
    EXPECT_EQ(panel->findChild<QLabel *>("透明标签13")->text(), "Poker-style setting");
    EXPECT_TRUE(panel->findChild<QLabel *>("透明标签14")->text().startsWith("     One            Num\r\n"));
    state->setUiLanguage(1);
    EXPECT_EQ(panel->findChild<QLabel *>("透明标签13")->text(), "扑克抽奖活动设置");
}

TEST_F(PokerPanelTest, TheConsoleOpensItFromThePokerTileWithItsTipAndSealMark)
{
    // The play is logged before the console is built on the same directory, so the count is there
    // by the time the panel opens.
    DailyDrawLog::bumpDailyCount(dir.path(), DailyDrawLog::pokerLogName(), DailyCounter::Plays);
    AppState consoleState(dir.path(), QSize(1366, 768));
    ConsoleWindow console(consoleState);
    console.show();
    console.openModePanel(5);
    auto *shown = console.findChild<PokerPanel *>("扑克抽奖外形框");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->geometry(), QRect(228, 48, 563, 296));
    EXPECT_EQ(shown->findChild<PictureButton *>("图形按钮5")->toolTip(), "点击保存设置内容.");
    auto *mark = shown->findChild<QLabel *>("图片框19");
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(mark->pixmap().isNull());
}

} // namespace
