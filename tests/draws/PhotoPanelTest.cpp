/*
 * Tests the panel where the operator chooses a draw or a sign-in, and the text rules for phones
 * and prize quantities. The panel tests fill boxes found by object name, click real buttons and
 * then read the draw mode, the panel's visibility and the recorded messages. An accepted start
 * sets the draw mode to 3 and hides the panel; a refused one leaves both as they were and gives
 * one warning.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoRules.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

class PhotoPanelTest : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<PhotoPanel>(*state);
        panel->show();
    }
    QLineEdit *box(const QString &name) { return panel->findChild<QLineEdit *>(name); }
    QAbstractButton *button(const QString &name) { return panel->findChild<QAbstractButton *>(name); }

    // Declared before the panel, which is built on *state: members are destroyed in reverse order,
    // so the panel goes first.
    std::unique_ptr<AppState> state;
    std::unique_ptr<PhotoPanel> panel;
};

TEST_F(PhotoPanelTest, ConfirmChecksTheFirstThreePrizesOfADraw)
{
    // Each case spoils one box and leaves the others at their defaults, which pass the check. Text
    // that is no number is accepted as a quantity, just like 0; only an empty or negative one is
    // refused.
    struct Case
    {
        const char *box;
        const char *text;
        const char *message; // empty: accepted
    } cases[] = {
        {"编辑框69", "0", ""},
        {"编辑框69", "abc", ""},
        {"编辑框65", "-1", "奖品数量不能为负,"},
        {"编辑框67", "", "奖品数量不能为空,"},
        {"编辑框66", "", "奖品名称不能为空,"},
        {"编辑框71", "-5", ""}, // the encouragement row is not checked
    };
    for (const Case &c : cases) {
        // Run again for each case to get a fresh, visible panel; otherwise the bad text of one
        // case would still be there in the next.
        SetUp();
        // Starts from a mode other than 3, so that an accepted start and a refused one can be told
        // apart.
        state->setDrawMode(1);
        box(QString::fromUtf8(c.box))->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(button(QStringLiteral("启动照片抽奖")), Qt::LeftButton);
        const QString expected = QString::fromUtf8(c.message);
        if (expected.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << c.box << c.text;
            EXPECT_EQ(state->drawMode(), 3);
            EXPECT_TRUE(panel->isHidden());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1) << c.box << c.text;
            EXPECT_EQ(dialogs.messages[0].text, expected);
            EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误提示"));
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_EQ(state->drawMode(), 1);
            EXPECT_FALSE(panel->isHidden());
        }
        // SetUp renews only the state and the panel, so the messages are cleared by hand.
        dialogs.clear();
    }
}

TEST_F(PhotoPanelTest, SignInNeedsNoPrizes)
{
    // With these boxes empty a draw would be refused, so reaching mode 3 shows that a sign-in
    // skips the prize check.
    for (const char *name : {"编辑框58", "编辑框65", "编辑框66", "编辑框67", "编辑框68", "编辑框69"})
        box(QString::fromUtf8(name))->clear();
    QTest::mouseClick(button(QStringLiteral("签到系统单选框")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("启动照片抽奖")), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(state->drawMode(), 3);
    EXPECT_TRUE(panel->signInSelected());
}

TEST_F(PhotoPanelTest, MeetingNameShowsOnlyForASignInAndKeepsItsText)
{
    QLineEdit *meeting = box(QStringLiteral("会议编辑框"));
    EXPECT_TRUE(button(QStringLiteral("抽奖系统单选框"))->isChecked());
    // The box is folded to zero width and disabled rather than emptied, which is how its text
    // survives the switch back to a draw.
    EXPECT_EQ(meeting->width(), 0);
    EXPECT_FALSE(meeting->isEnabled());

    QTest::mouseClick(button(QStringLiteral("签到系统单选框")), Qt::LeftButton);
    EXPECT_EQ(meeting->width(), 281);
    EXPECT_TRUE(meeting->isEnabled());
    panel->activateWindow();
    QTest::keyClicks(meeting, QStringLiteral("Gala"));
    EXPECT_EQ(panel->meetingName(), QStringLiteral("Gala"));

    QTest::mouseClick(button(QStringLiteral("抽奖系统单选框")), Qt::LeftButton);
    EXPECT_EQ(meeting->width(), 0);
    EXPECT_FALSE(meeting->isEnabled());
    EXPECT_EQ(meeting->text(), QStringLiteral("Gala"));
}

TEST(PhotoRules, MaskHidesPositionsFourToSevenWhereverTheyOccur)
{
    // The text at positions 4 to 7 is taken, and each place where it occurs becomes four stars,
    // however short it is: "1234" has only "4" there and gives "123****". For ten eights the
    // matches start at the 1st and 5th digit, leaving two. With nothing at position 4 the number
    // stays as it is.
    const struct
    {
        const char *phone;
        const char *masked;
    } cases[] = {
        {"13812345678", "138****5678"},
        {"13856785678", "138********"}, // "5678" also closes the number: both are hidden
        {"12345671234", "123****1234"},
        {"1234", "123****"},
        {"12345", "123****"},
        {"123", "123"},
        {"", ""},
        {"8888888888", "********88"}, // occurrences are found from the first character on
    };
    for (const auto &c : cases)
        EXPECT_EQ(PhotoRules::maskPhone(QString::fromUtf8(c.phone)), QString::fromUtf8(c.masked)) << c.phone;
}

TEST(PhotoRules, WinnersOfAQuantityAreItsWholePart)
{
    // The fraction is cut, not rounded, so 2.9 gives 2. Spaces around the number are ignored, and
    // negative, empty or unreadable text counts as no winners.
    EXPECT_EQ(PhotoRules::winnersOf(QStringLiteral("2.9")), 2);
    EXPECT_EQ(PhotoRules::winnersOf(QStringLiteral(" 3 ")), 3);
    EXPECT_EQ(PhotoRules::winnersOf(QStringLiteral("abc")), 0);
    EXPECT_EQ(PhotoRules::winnersOf(QStringLiteral("-2")), 0);
    EXPECT_EQ(PhotoRules::winnersOf(QString()), 0);
}

} // namespace
