/*
 * Drives a console window with simulated mouse events and checks what its tiles, settings panels,
 * daily log marks and clock then show. The index 0 to 5 is the key shared by the tile tests: it
 * picks a tile and its panel from two parallel lists in ConsoleNavigation. A double click on a
 * tile opens the panel and triggers its refresh, so a test first prepares widgets, clock or log
 * files, then clicks, then reads the result. The step arrow test needs no console and applies the
 * style sheet to a bare widget.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleNavigation.h"
#include "app/ConsoleStyle.h"
#include "app/ConsoleWindow.h"
#include "app/ModeTile.h"
#include "components/ClockDisplay.h"
#include "components/PictureButton.h"
#include "components/SevenSegmentClock.h"
#include "formats/TextFile.h"
#include "records/DailyDrawLog.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <memory>

namespace {

class ModePage : public TestEnv
{
protected:
    void SetUp() override
    {
        // The console takes the state by reference, so the state has to exist first. Showing the
        // console matters too: isVisible() is false for a child whose window is not shown.
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
    }

    // The search goes through the whole widget tree by object name and gives null for an unknown
    // name, so a renamed widget shows up here at run time, not when compiling.
    QWidget *child(const QString &name) { return console->findChild<QWidget *>(name); }
    QWidget *panel(int index) { return child(ConsoleNavigation::settingsPanels().at(index)); }
    ModeTile *tile(int index) { return console->findChild<ModeTile *>(ConsoleNavigation::tiles().at(index)); }

    void doubleClickTile(int index) { QTest::mouseDClick(tile(index), Qt::LeftButton); }

    // A control a mode's panel will own; created here while that panel is still an empty container.
    template <typename T> T *panelControl(int index, const QString &name)
    {
        // An existing control is reused, because a second one with the same name would leave it
        // open which of the two the console and the test find.
        if (auto *existing = panel(index)->findChild<T *>(name))
            return existing;
        // The panel becomes the parent and so deletes the control; the returned pointer is just
        // borrowed.
        auto *control = new T(panel(index));
        control->setObjectName(name);
        return control;
    }

    // Members are destroyed in reverse order, so the console goes before the state it refers to.
    // Keep this order.
    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
};

TEST_F(ModePage, TilesAreStillUntilAPanelIsOpened)
{
    for (int i = 0; i < 6; ++i) {
        ModeTile *t = tile(i);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->size(), QSize(100, 100));
        EXPECT_FALSE(t->isAnimating());
        EXPECT_FALSE(t->isPlaying());
        // The loop itself is decoded when the tile first plays.
        t->setAnimating(true);
        EXPECT_GE(t->frameCount(), 8) << "each tile is an animated loop";
        t->setAnimating(false);
        // Stopping also rewinds: the loop may have moved on, yet a still tile shows frame 0.
        EXPECT_EQ(t->currentFrame(), 0);
    }
}

TEST_F(ModePage, OpeningAPanelShowsItAloneAndAnimatesOnlyItsTile)
{
    // The mixed order makes the switches go both up and down the list. It ends at 3, which is why
    // the steps after the loop work with panel and tile 3.
    for (int index : {0, 4, 1, 5, 2, 3}) {
        doubleClickTile(index);
        QWidget *shown = panel(index);
        EXPECT_TRUE(shown->isVisible()) << index;
        EXPECT_EQ(shown->pos(), QPoint(228, 48)) << index;
        for (int other = 0; other < 6; ++other) {
            // One comparison covers both sides: the opened tile must play and the other five must
            // not.
            EXPECT_EQ(tile(other)->isPlaying(), other == index) << index << " " << other;
            if (other != index)
                EXPECT_FALSE(panel(other)->isVisible()) << index << " " << other;
        }
        EXPECT_FALSE(child(QStringLiteral("国旗图片框"))->isVisible());
        // The event buttons lie under the panel and go with the flag; the activity buttons stay in view below it.
        for (const char *name : {"新建活动", "导出活动", "导入活动"})
            EXPECT_FALSE(child(QString::fromUtf8(name))->isVisible()) << index << " " << name;
        EXPECT_TRUE(child(QStringLiteral("启动活动"))->isVisible());
    }
    // A panel put away (as its confirm button does) gives the event buttons back.
    panel(3)->hide();
    for (const char *name : {"新建活动", "导出活动", "导入活动"})
        EXPECT_TRUE(child(QString::fromUtf8(name))->isVisible()) << name;
    doubleClickTile(3);

    // The playing tile moves on through its frames.
    const int before = tile(3)->currentFrame();
    // qWaitFor keeps the event loop running, which the animation needs to advance, and gives up
    // after 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile(3)->currentFrame() != before; }, 2000));

    // Another page hides the tiles and stops them; back on the mode page no panel is open and no tile plays.
    QTest::mouseClick(child(QStringLiteral("导航头2")), Qt::LeftButton);
    EXPECT_FALSE(tile(3)->isPlaying());
    QTest::mouseClick(child(QStringLiteral("导航头1")), Qt::LeftButton);
    for (const char *name : {"新建活动", "导出活动", "导入活动"})
        EXPECT_TRUE(child(QString::fromUtf8(name))->isVisible()) << name;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(tile(i)->isPlaying()) << i;
        EXPECT_EQ(tile(i)->currentFrame(), 0) << i;
    }
}

TEST_F(ModePage, EveryConfirmButtonGetsTheSharedPicturesAndTip)
{
    // The position in this array is the panel index, so the order must follow the tiles.
    const char *const buttons[] = {"号码抽奖设置正确", "图形按钮2", "启动照片抽奖",
                                   "图形按钮3",        "图形按钮4", "图形按钮5"};
    // Stays null until the first round, then holds the first button's picture as the reference for
    // the other five.
    QImage normal;
    for (int i = 0; i < 6; ++i) {
        // The button has to be in its panel before the double click, since its pictures and tip
        // are checked right after the panel opens.
        auto *confirm = panelControl<PictureButton>(i, QString::fromUtf8(buttons[i]));
        doubleClickTile(i);
        EXPECT_FALSE(confirm->normalPicture().isNull()) << i;
        EXPECT_FALSE(confirm->hotPicture().isNull()) << i;
        EXPECT_NE(confirm->normalPicture().toImage(), confirm->hotPicture().toImage()) << i;
        if (normal.isNull())
            normal = confirm->normalPicture().toImage();
        EXPECT_EQ(confirm->normalPicture().toImage(), normal) << "one picture for all six, " << i;
        EXPECT_EQ(confirm->toolTip(), QStringLiteral("点击保存设置内容.")) << i;
    }
}

TEST_F(ModePage, NumberTileStartsTheDrawTimeAtThePresentMinute)
{
    auto *hour = panelControl<QLineEdit>(0, QStringLiteral("编辑框9"));
    auto *minute = panelControl<QLineEdit>(0, QStringLiteral("编辑框10"));
    // Hours and minutes carry no leading zero, and seconds are dropped without rounding: 9:05:41
    // gives "9" and "5", 23:59:59 gives "23" and "59".
    const std::tuple<QTime, const char *, const char *> cases[] = {{QTime(9, 5, 41), "9", "5"},
                                                                   {QTime(0, 0), "0", "0"},
                                                                   {QTime(23, 59, 59), "23", "59"},
                                                                   {QTime(12, 30), "12", "30"}};
    for (const auto &[time, h, m] : cases) {
        Clock::setNow(QDateTime(QDate(2024, 2, 10), time));
        // From the second round on the panel is already open, so this also checks that a repeated
        // double click refreshes the two fields.
        doubleClickTile(0);
        EXPECT_EQ(hour->text(), QString::fromLatin1(h));
        EXPECT_EQ(minute->text(), QString::fromLatin1(m));
    }
}

TEST_F(ModePage, WheelTileShowsTheRulesAndChoosesTheThreePrizeLayout)
{
    auto *rules = panelControl<QGroupBox>(1, QStringLiteral("分组框1"));
    // Hidden beforehand so that the check below proves that opening the panel brought the box
    // back.
    rules->hide();
    auto *three = panelControl<QPushButton>(1, QStringLiteral("转3超级按钮"));
    QSignalSpy clicked(three, &QAbstractButton::clicked);
    doubleClickTile(1);
    EXPECT_FALSE(rules->isHidden());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ModePage, OpeningAPanelLeavesTheDrawModeAlone)
{
    // The value 4 differs from both indexes opened below, so a panel that stored its own index as
    // the draw mode would be noticed.
    state->setDrawMode(4);
    doubleClickTile(0);
    doubleClickTile(5);
    EXPECT_EQ(state->drawMode(), 4);
}

struct SealCase
{
    int tile;
    const char *mark;
    QString logName;
};

// The test parameter is just the tile index; sealCase() adds the matching mark and log names.
class SealCheck : public ModePage, public ::testing::WithParamInterface<int>
{
protected:
    SealCase sealCase() const
    {
        switch (GetParam()) {
        case 3: return {3, "图片框17", DailyDrawLog::diceLogName()};
        case 4: return {4, "图片框18", DailyDrawLog::eggLogName()};
        // Index 5 lands here, and so would any value without a case of its own. A new index in the
        // suite needs its own case.
        default: return {5, "图片框19", DailyDrawLog::pokerLogName()};
        }
    }
    QLabel *mark(const SealCase &c) { return panel(c.tile)->findChild<QLabel *>(QString::fromUtf8(c.mark)); }
};

TEST_P(SealCheck, MarkFollowsTodaysSealedLog)
{
    // The day is fixed because the counter and seal file paths used below are built from
    // Clock::today().
    Clock::setNow(QDateTime(QDate(2010, 12, 30), QTime(10, 0)));
    const SealCase c = sealCase();
    QLabel *sealMark = mark(c);
    ASSERT_NE(sealMark, nullptr);
    EXPECT_EQ(sealMark->size(), QSize(25, 25));
    // QRect::right() is the last column inside the mark, so 8 columns stay free beside it. In a
    // panel 300 wide the mark would span columns 267 to 291, leaving 292 to 299.
    EXPECT_EQ(sealMark->geometry().right(), panel(c.tile)->width() - 9) << "top-right corner of the panel";

    // No sealed copy today: the mark stays hidden.
    doubleClickTile(c.tile);
    EXPECT_TRUE(sealMark->isHidden());

    // Plays and wins both go from nothing to 1, which gives the edit further down its "=1" to
    // replace.
    DailyDrawLog::bumpDailyCount(dir.path(), c.logName, DailyCounter::Plays);
    DailyDrawLog::bumpDailyCount(dir.path(), c.logName, DailyCounter::Wins);
    doubleClickTile(c.tile);
    EXPECT_FALSE(sealMark->isHidden());
    const QImage intact = sealMark->pixmap().toImage();
    EXPECT_FALSE(intact.isNull());

    // The count edited by hand.
    const QString ini = DailyDrawLog::counterFilePath(dir.path(), c.logName, Clock::today());
    // The exact bytes are kept so that the edit can be undone without any difference in the file.
    const QByteArray original = TextFile::readBytes(ini);
    QByteArray edited = original;
    edited.replace("=1", "=7");
    // Guards the edit itself: if no "=1" were found, the file would stay intact and the next check
    // would fail for a misleading reason.
    ASSERT_NE(edited, original);
    TextFile::writeBytes(ini, edited);
    doubleClickTile(c.tile);
    EXPECT_FALSE(sealMark->isHidden());
    // A mismatch is told by a different picture, not by hiding the mark.
    EXPECT_NE(sealMark->pixmap().toImage(), intact);

    // The edit undone: intact again.
    TextFile::writeBytes(ini, original);
    doubleClickTile(c.tile);
    EXPECT_EQ(sealMark->pixmap().toImage(), intact);

    // Sealed copy gone: the mark keeps the result of the last check.
    QFile::remove(DailyDrawLog::sealFilePath(dir.path(), c.logName, Clock::today()));
    // The very first click found no sealed copy either, but then the mark had not been shown yet.
    // Here an earlier result exists and must survive.
    doubleClickTile(c.tile);
    EXPECT_FALSE(sealMark->isHidden());
    EXPECT_EQ(sealMark->pixmap().toImage(), intact);
}

INSTANTIATE_TEST_SUITE_P(DiceEggsPoker, SealCheck, ::testing::Values(3, 4, 5));

TEST_F(ModePage, ConsoleClockDrawsOncePerSecondAtTheBottomRight)
{
    ClockDisplay *clock = console->clock();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(child(QStringLiteral("电子时钟_前台_画板"))->geometry(), QRect(635, 354, 160, 33));
    EXPECT_EQ(child(QStringLiteral("电子时钟_缓冲_画板"))->geometry(), QRect(635, 354, 177, 33));

    Clock::setNow(QDateTime(QDate(2024, 2, 10), QTime(7, 8, 9)));
    QTest::qWait(20); // the 100 ms timer runs at the test time scale
    EXPECT_EQ(clock->lastText(), QStringLiteral("07:08:09"));
    const int drawn = clock->drawCount();
    QTest::qWait(20); // many ticks within the same second
    EXPECT_EQ(clock->drawCount(), drawn);
    Clock::advance(1000);
    QTest::qWait(20);
    EXPECT_EQ(clock->lastText(), QStringLiteral("07:08:10"));
    // Exactly one more drawing, although the timer fired several times during the wait: a redraw
    // follows a change of the text, not a tick.
    EXPECT_EQ(clock->drawCount(), drawn + 1);
    // The background colour is taken from the canvas's own corner pixel, so the comparison pins
    // the digits and their layout without fixing that colour.
    EXPECT_EQ(clock->canvas(), SevenSegmentClock::render(QStringLiteral("07:08:10"), ClockGeometry{}, Qt::white,
                                                         clock->canvas().pixelColor(0, 0)));
}

} // namespace

// The console's style gives the boxes a face of their own; their step buttons keep visible arrows on it.
TEST(ConsoleStyleLook, SpinAndTimeBoxesShowTheirStepArrows)
{
    QWidget console;
    console.setStyleSheet(ConsoleStyle::styleSheet());
    auto *spin = new QSpinBox(&console);
    spin->setGeometry(10, 10, 60, 24);
    auto *time = new QTimeEdit(&console);
    time->setGeometry(10, 50, 80, 24);
    console.resize(120, 90);
    console.show();
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(spin), static_cast<QAbstractSpinBox *>(time)}) {
        const QImage shot = box->grab().toImage();
        // Where the buttons stand, in the upper and in the lower half: the arrows' deep red.
        for (const bool upper : {true, false}) {
            // Counts arrow pixels in the rightmost 16 columns of one half. At a height of 24 the
            // upper half is rows 0 to 11 and the lower one rows 12 to 23.
            int arrowPixels = 0;
            for (int y = upper ? 0 : shot.height() / 2; y < (upper ? shot.height() / 2 : shot.height()); ++y)
                for (int x = shot.width() - 16; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // All three limits must hold: (150, 30, 40) counts as arrow, while a lighter
                    // (200, 60, 60) does not.
                    if (c.red() < 160 && c.green() < 70 && c.blue() < 80)
                        ++arrowPixels;
                }
            EXPECT_GE(arrowPixels, 6) << box->metaObject()->className() << (upper ? " up" : " down");
        }
    }
}

// The mark of the day's log check sits in its panel's top right corner; nothing else of the panel lies under it.
TEST_F(ModePage, TheSealMarksCoverNoControlOfTheirPanels)
{
    // The same index and name pairs stand in SealCheck::sealCase(); change both together.
    const std::pair<int, const char *> marks[] = {{3, "图片框17"}, {4, "图片框18"}, {5, "图片框19"}};
    for (const auto &[index, markName] : marks) {
        doubleClickTile(index);
        QWidget *shown = panel(index);
        auto *mark = shown->findChild<QLabel *>(QString::fromUtf8(markName));
        ASSERT_NE(mark, nullptr) << markName;
        // Direct children have their geometry in the panel's coordinates, so their rectangles can
        // be compared with the mark's. Deeper widgets use another origin.
        for (QWidget *w : shown->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w == mark || w->isHidden() || w->objectName().isEmpty() || qobject_cast<QLabel *>(w))
                continue;
            // Rectangles that merely touch do not intersect, so a control may end right beside the
            // mark.
            EXPECT_FALSE(w->geometry().intersects(mark->geometry()))
                << markName << " covers " << w->objectName().toStdString();
        }
    }
}
