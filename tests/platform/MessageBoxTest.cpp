#include "TestEnv.h"

#include "platform/Dialogs.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace {

MessageRequest request(const QString &text, QRect keepClear = QRect())
{
    MessageRequest r;
    r.text = text;
    r.title = QStringLiteral("错误信息");
    r.icon = MessageIcon::Warning;
    r.keepClear = keepClear;
    return r;
}

// A top-level window of the given size, not at the origin, so global and window coordinates differ.
std::unique_ptr<QWidget> window(QSize size)
{
    auto w = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    w->setGeometry(QRect(QPoint(40, 30), size));
    w->show();
    return w;
}

QRect shownGeometry(MessageBox &box)
{
    box.show();
    QApplication::processEvents();
    const QRect g = box.frameGeometry();
    box.hide();
    return g;
}

// Over the console a message keeps the console's size; over a draw screen its lettering, icon and box grow with the
// scale at which the screen shows its 1024×768 design.
TEST(MessageBoxScale, LetteringIconAndBoxFollowTheWindowTheyStandOver)
{
    const struct
    {
        QSize window;
        int fontPixels;
        double widthToDesign; // the box's width against the same box over a 1024×768 screen
    } cases[] = {
        {{800, 400}, 14, 0.0},                                 // the console
        {{1024, 768}, 22, 1.0},                                // a draw screen at its design size
        {{1920, 1080}, 31, 1.406},                             // 1080/768
        {{2560, 1440}, 41, 1.875}, {{1920, 1200}, 34, 1.5625}, // 16:10: the height decides, as the design fits it
    };
    int designWidth = 0;
    for (const auto &c : cases) {
        const auto w = window(c.window);
        MessageBox box(w.get(), request(QStringLiteral("手机号不正确")), 1);
        box.show();
        QApplication::processEvents();
        const QRect g = box.frameGeometry();
        EXPECT_EQ(QFontInfo(box.textLabel()->font()).pixelSize(), c.fontPixels) << c.window.width();
        const QList<QPushButton *> buttons = box.findChildren<QPushButton *>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(QFontInfo(buttons[0]->font()).pixelSize(), c.fontPixels) << c.window.width();
        box.hide();
        EXPECT_TRUE(QRect(w->geometry()).contains(g)) << c.window.width();
        if (c.window == QSize(1024, 768))
            designWidth = g.width();
        if (c.widthToDesign > 0) {
            ASSERT_GT(designWidth, 0);
            EXPECT_NEAR(double(g.width()) / designWidth, c.widthToDesign, 0.04) << c.window.width();
        }
    }
}

// A long message wraps inside a box that stays within the window, at every scale.
TEST(MessageBoxScale, LongTextWrapsWithinTheWindow)
{
    const QString text = QStringLiteral("抽奖正在进行，结束本次抽奖活动吗？").repeated(6);
    for (QSize size : {QSize(800, 400), QSize(1024, 768), QSize(1920, 1080)}) {
        const auto w = window(size);
        MessageBox box(w.get(), request(text), 1);
        const QRect g = shownGeometry(box);
        EXPECT_TRUE(w->geometry().contains(g)) << size.width();
        EXPECT_GT(box.textLabel()->heightForWidth(box.textLabel()->width()),
                  2 * QFontMetrics(box.textLabel()->font()).height())
            << "wrapped, at " << size.width();
    }
}

// Wherever the control the message is about lies, the box leaves it in sight and stays on the window.
TEST(MessageBoxPlacement, StandsClearOfTheRegionItIsAbout)
{
    for (QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        const auto w = window(size);
        const QRect win = w->geometry();
        const QPoint c = win.center();
        const QRect regions[] = {
            QRect(c - QPoint(100, 18), QSize(200, 36)),                              // the middle, under a centred box
            QRect(c + QPoint(-100, 60), QSize(200, 36)),                             // just below the middle
            QRect(QPoint(win.left() + 20, c.y() - 30), QSize(win.width() - 40, 60)), // a band across the middle
            QRect(QPoint(c.x() - 40, win.top() + 20), QSize(80, win.height() - 40)), // a column down the middle
            QRect(win.topLeft() + QPoint(5, 5), QSize(150, 36)),                     // a corner, away from the centre
        };
        for (const QRect &region : regions) {
            MessageBox box(w.get(), request(QStringLiteral("手机号不正确"), region), 1);
            const QRect g = shownGeometry(box);
            EXPECT_FALSE(g.intersects(region)) << size.width() << " region " << region.x() << "," << region.y();
            EXPECT_TRUE(win.contains(g)) << size.width() << " region " << region.x() << "," << region.y();
        }
    }
}

TEST(MessageBoxPlacement, CentredWhenNothingIsInTheWay)
{
    const QRect area(0, 0, 1920, 1080);
    const QSize box(600, 200);
    EXPECT_EQ(MessageBox::placement(box, area, QRect(), 20), QPoint(660, 440));
    EXPECT_EQ(MessageBox::placement(box, area, QRect(10, 10, 100, 30), 20), QPoint(660, 440));
    // A region under the centre sends the box below it, centred on it; near the bottom, above it.
    EXPECT_EQ(MessageBox::placement(box, area, QRect(860, 500, 200, 40), 20), QPoint(660, 560));
    EXPECT_EQ(MessageBox::placement(box, area, QRect(1100, 600, 200, 300), 20), QPoint(900, 380));
}

TEST(MessageBoxAnswers, ButtonsAndEscapeGiveTheirAnswers)
{
    const auto w = window(QSize(800, 400));
    const struct
    {
        MessageButtons buttons;
        const char *click; // nullptr: Esc
        MessageAnswer answer;
    } cases[] = {
        {MessageButtons::Ok, "确定", MessageAnswer::Ok},
        {MessageButtons::Ok, nullptr, MessageAnswer::Ok},
        {MessageButtons::YesNo, "是", MessageAnswer::Yes},
        {MessageButtons::YesNo, "否", MessageAnswer::No},
        {MessageButtons::YesNo, nullptr, MessageAnswer::No},
        {MessageButtons::OkCancel, "取消", MessageAnswer::Cancel},
        {MessageButtons::OkCancel, nullptr, MessageAnswer::Cancel},
    };
    for (const auto &c : cases) {
        MessageRequest r = request(QStringLiteral("要结束本次抽奖活动吗?"));
        r.buttons = c.buttons;
        MessageBox box(w.get(), r, 1);
        box.show();
        if (c.click)
            box.findChild<QPushButton *>(QString::fromUtf8(c.click))->click();
        else
            QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.answer(), c.answer) << (c.click ? c.click : "Esc");
        EXPECT_FALSE(box.isVisible());
    }
}

} // namespace
