/*
 * Drives a real console window over a data folder and checks both what the operator sees and what
 * ends up on disk. Most tests write the input files first, call start() to build the shared state
 * and the console on it, send mouse or close events to child widgets found by object name, and
 * then read widgets or files back. The files have to be in place before start(), because the
 * console reads them while it comes up. Shutdown writes the advertising list, so tests of saved
 * data close the console before they look at the file.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "app/ModeTile.h"
#include "components/AlphaPicture.h"
#include "components/PictureButton.h"
#include "media/AdvertisingPage.h"
#include "formats/Gbk.h"
#include "formats/TextFile.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

class Console : public TestEnv
{
protected:
    // The console works on a reference to the state, so the state is made first and kept in the
    // fixture, where it outlives the console returned to the test. A second call replaces the
    // state; a console from an earlier call must be gone by then, which is why the round-trip test
    // keeps its first console in an inner scope.
    std::unique_ptr<ConsoleWindow> start()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
        auto console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        return console;
    }

    // Searches all levels below the console by object name and gives null when nothing has that
    // name.
    QWidget *child(ConsoleWindow &c, const QString &name) { return c.findChild<QWidget *>(name); }

    QStringList listOf(ConsoleWindow &c) { return c.advertisingPage()->entries(); }

    std::unique_ptr<AppState> state;
};

TEST_F(Console, FirstStartInEmptyDirectory)
{
    auto console = start();
    EXPECT_EQ(console->objectName(), QStringLiteral("ConsoleWindow"));
    EXPECT_EQ(console->size(), QSize(800, 400));
    EXPECT_TRUE(console->windowFlags() & Qt::FramelessWindowHint);

    EXPECT_EQ(state->drawMode(), 0);
    EXPECT_EQ(state->uiLanguage(), 1);
    EXPECT_EQ(state->drawScreenLeft(), 0);
    EXPECT_EQ(state->drawScreenSize(), QSize(1366, 768));
    EXPECT_TRUE(state->voiceDirectory().isEmpty());

    QFile ini(path("regok.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so the GBK encoding and the CRLF line ends count along with the text.
    EXPECT_EQ(ini.readAll(), Gbk::encode(QStringLiteral("[软件版本]\r\n当前版=4.5\r\n")));
    // A first start writes the version file but creates no list file for an empty list.
    EXPECT_FALSE(QFile::exists(path("adplay.txt")));
    EXPECT_TRUE(listOf(*console).isEmpty());
    EXPECT_EQ(console->activeHead(), 1);
}

TEST_F(Console, AsTheProgramStartsItTheFirstPaintComesBeforeThePagesWhichFollowAtOnce)
{
    state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
    ASSERT_TRUE(TextFile::writeBytes(path("adplay.txt"), Gbk::encode(QStringLiteral("/a.jpg\r\n"))));
    // This mode returns from the constructor with the mode tiles in place and the pages still
    // missing, so a lookup of a page control gives null until the build has run.
    ConsoleWindow console(*state, nullptr, ConsoleWindow::Build::FirstViewFirst);
    EXPECT_FALSE(console.isBuilt());
    EXPECT_EQ(console.findChild<QWidget *>(QStringLiteral("号码设置")), nullptr);
    EXPECT_TRUE(console.modeTile(0)->isVisibleTo(&console));
    console.show();
    // The waiting runs the event loop, which gives the postponed build its turn. Two seconds is
    // the upper limit; the wait ends as soon as isBuilt() is true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return console.isBuilt(); }, 2000));
    EXPECT_NE(console.findChild<QWidget *>(QStringLiteral("号码设置")), nullptr);
    EXPECT_EQ(listOf(console), QStringList{QStringLiteral("/a.jpg")});
    EXPECT_TRUE(QFile::exists(path("regok.ini")));
}

TEST_F(Console, WhatTheOperatorDoesBeforeThePagesAreBuiltBuildsThemFirst)
{
    state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
    {
        // The console is not shown and no event loop runs in these three blocks, so the pages can
        // only come from the action itself.
        ConsoleWindow console(*state, nullptr, ConsoleWindow::Build::FirstViewFirst);
        QTest::mouseDClick(console.modeTile(4), Qt::LeftButton);
        ASSERT_TRUE(console.isBuilt());
        QWidget *panel = console.findChild<QWidget *>(QStringLiteral("砸蛋抽奖外形框"));
        ASSERT_NE(panel, nullptr);
        // isVisible() would be false here because the console was never shown; isVisibleTo() asks
        // whether the panel would appear if the console did.
        EXPECT_TRUE(panel->isVisibleTo(&console));
    }
    {
        ConsoleWindow console(*state, nullptr, ConsoleWindow::Build::FirstViewFirst);
        QTest::mouseClick(child(console, QStringLiteral("导航头2")), Qt::LeftButton);
        EXPECT_TRUE(console.isBuilt());
        EXPECT_EQ(console.activeHead(), 2);
    }
    {
        ConsoleWindow console(*state, nullptr, ConsoleWindow::Build::FirstViewFirst);
        // Ending the program counts as such an action too: shutdown() succeeds on an unbuilt
        // console and leaves it built.
        EXPECT_TRUE(console.shutdown());
        EXPECT_TRUE(console.isBuilt());
    }
}

TEST_F(Console, ReadsVoiceDirectoryAndRewritesVersionKeepingOtherSections)
{
    // The old version 4.4 must become 4.5 in place, while the section after it keeps its position
    // and text.
    TextFile::writeText(path("regok.ini"), QStringLiteral("[软件版本]\r\n当前版=4.4\r\n[语音目录]\r\n目录=/srv/语音\r\n"));
    auto console = start();
    EXPECT_EQ(state->voiceDirectory(), QStringLiteral("/srv/语音"));
    EXPECT_EQ(TextFile::readText(path("regok.ini")), QStringLiteral("[软件版本]\r\n当前版=4.5\r\n[语音目录]\r\n目录=/srv/语音\r\n"));
}

TEST_F(Console, AdvertisingListRoundTripsThroughShutdown)
{
    // The blank line in the middle is an entry of its own, so three entries are read. With the one
    // added below, the file holds four lines.
    TextFile::writeText(path("adplay.txt"), QStringLiteral("/home/图片/甲.png\r\n\r\n/tmp/b.jpg\r\n"));
    {
        auto console = start();
        EXPECT_EQ(listOf(*console), (QStringList{QStringLiteral("/home/图片/甲.png"), QString(), QStringLiteral("/tmp/b.jpg")}));
        console->advertisingPage()->fileList()->addItem(QStringLiteral("/c.gif"));
        QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);
        QTest::mouseClick(child(*console, QStringLiteral("导航头关闭")), Qt::LeftButton);
        // The click is delivered directly and no event loop runs before this check, so the whole
        // shutdown has to finish within the click.
        EXPECT_EQ(done.count(), 1);
        EXPECT_FALSE(console->isVisible());
    }
    EXPECT_EQ(TextFile::readBytes(path("adplay.txt")),
              Gbk::encode(QStringLiteral("/home/图片/甲.png\r\n\r\n/tmp/b.jpg\r\n/c.gif\r\n")));
    // Four entries and not five: the CRLF that ends the last line does not open another, empty
    // entry.
    auto again = start();
    EXPECT_EQ(listOf(*again).size(), 4);
}

TEST_F(Console, TextAfterLastCrlfIsAnEntryAndJunkNeverBreaksTheStart)
{
    // The length is given because the bytes contain a NUL, where a plain C string would end; the
    // tenth byte is the literal's own terminator. Reading stops at the first NUL, which leaves
    // "a\r\nb". The "b" has no CRLF after it and still becomes an entry, while "c" and "d" are
    // dropped.
    TextFile::writeBytes(path("adplay.txt"), QByteArray("a\r\nb\0c\r\nd", 10));
    // Ten mebibytes (10 << 20 = 10485760 bytes) without a section header or a line break; the
    // start must get through them and still show the first head.
    TextFile::writeBytes(path("regok.ini"), QByteArray(10 << 20, '\x81'));
    auto console = start();
    EXPECT_EQ(listOf(*console), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(console->activeHead(), 1);
}

TEST_F(Console, ClosingWithAnEmptyListDeletesTheFile)
{
    TextFile::writeText(path("adplay.txt"), QStringLiteral("x\r\n"));
    auto console = start();
    console->advertisingPage()->fileList()->clear();
    EXPECT_TRUE(console->close());
    // An empty list removes the file instead of leaving one with no lines. Opening and closing the
    // console must not create the record database either.
    EXPECT_FALSE(QFile::exists(path("adplay.txt")));
    EXPECT_FALSE(QFile::exists(path("Winrecord.edb")));
}

TEST_F(Console, WindowSystemCloseRunsTheSameShutdown)
{
    auto console = start();
    console->advertisingPage()->fileList()->addItem(QStringLiteral("/p.png"));
    QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);
    // Sent straight to the console, past close(), the way a close request from the window system
    // arrives. The event must stay accepted and the completion signal must come exactly once.
    QCloseEvent event;
    QCoreApplication::sendEvent(console.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(TextFile::readText(path("adplay.txt")), QStringLiteral("/p.png\r\n"));
}

TEST_F(Console, EachHeadShowsHidesAndMovesItsControls)
{
    // What each head shows (at which top) and hides, written out as the forms have it.
    const QStringList tiles{"号码抽奖", "转盘抽奖", "照片抽奖", "点数抽奖", "砸蛋抽奖", "扑克抽奖"};
    const QStringList panels{"号码设置",         "转盘抽奖外形框", "砸蛋抽奖外形框",
                             "扑克抽奖外形框", "色子设置外形框", "照片抽奖外形框"};
    // Indexed by head number minus one. Head 2 names the activity buttons in neither list, because
    // that page leaves them as the page before it had them.
    const struct
    {
        QList<std::pair<QString, int>> shows;
        QStringList hides;
    } expected[] = {
        {{{"号码抽奖", 53},
          {"转盘抽奖", 53},
          {"照片抽奖", 162},
          {"点数抽奖", 162},
          {"砸蛋抽奖", 272},
          {"扑克抽奖", 272},
          {"国旗图片框", 112},
          {"启动活动", 350},
          {"停止活动", 350}},
         QStringList{"广告设置框", "兑奖外形框", "语音外形框", "显示设置外形框"} + panels},
        {{{"兑奖外形框", 44}},
         tiles + QStringList{"国旗图片框", "广告设置框", "语音外形框", "显示设置外形框"} + panels},
        {{{"语音外形框", 45}},
         tiles + QStringList{"国旗图片框", "启动活动", "停止活动", "广告设置框", "兑奖外形框", "显示设置外形框",
                             "时间外形设定框"} +
             panels},
        {{{"广告设置框", 44}},
         tiles + QStringList{"国旗图片框", "启动活动", "停止活动", "兑奖外形框", "语音外形框", "显示设置外形框"} +
             panels},
    };
    auto console = start();
    // No number follows itself, and the first is not 1, because the active head is disabled and
    // would ignore the click. Heads 2 and 3 come up twice, so their pages are also checked when
    // reached from a different page.
    for (int number : {2, 3, 4, 1, 3, 2}) {
        auto *head = static_cast<PictureButton *>(child(*console, QStringLiteral("导航头%1").arg(number)));
        QTest::mouseClick(head, Qt::LeftButton);
        EXPECT_EQ(console->activeHead(), number);
        for (int other = 1; other <= 4; ++other)
            EXPECT_EQ(child(*console, QStringLiteral("导航头%1").arg(other))->isEnabled(), other != number);
        // A head that has a picture for hovering must also have one for being disabled, since
        // disabled is how the active head is shown.
        EXPECT_FALSE(head->disabledPicture().isNull() && !head->hotPicture().isNull());
        for (const auto &[control, top] : expected[number - 1].shows) {
            QWidget *w = child(*console, control);
            ASSERT_NE(w, nullptr) << control.toStdString();
            EXPECT_TRUE(w->isVisible()) << number << " " << control.toStdString();
            EXPECT_EQ(w->y(), top) << number << " " << control.toStdString();
        }
        for (const QString &name : expected[number - 1].hides) {
            QWidget *w = child(*console, name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            EXPECT_FALSE(w->isVisible()) << number << " " << name.toStdString();
        }
    }
}

TEST_F(Console, NavigationTableMatchesTheFormsPositions)
{
    auto console = start();
    const std::pair<const char *, QPoint> tiles[] = {{"号码抽奖", {10, 53}}, {"转盘抽奖", {120, 53}}, {"照片抽奖", {10, 162}},
                                                     {"点数抽奖", {120, 162}}, {"砸蛋抽奖", {10, 272}}, {"扑克抽奖", {120, 272}}};
    for (const auto &[name, pos] : tiles) {
        QWidget *tile = child(*console, QString::fromUtf8(name));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->pos(), pos) << name;
        EXPECT_EQ(tile->size(), QSize(100, 100));
    }
    const std::tuple<const char *, QRect> header[] = {
        {"导航头1", {54, 5, 77, 30}}, {"导航头2", {198, 5, 77, 30}},   {"导航头3", {343, 5, 77, 30}},
        {"导航头4", {484, 5, 77, 30}}, {"导航头帮助", {725, 4, 35, 34}}, {"导航头关闭", {761, 1, 38, 37}}};
    for (const auto &[name, rect] : header)
        EXPECT_EQ(child(*console, QString::fromUtf8(name))->geometry(), rect) << name;
    // The redemption page never touches the activity buttons or the time editor.
    QTest::mouseClick(child(*console, QStringLiteral("导航头2")), Qt::LeftButton);
    // They were shown by head 1, which is active at the start, and must survive the change of
    // page.
    EXPECT_TRUE(child(*console, QStringLiteral("启动活动"))->isVisible());
    // Asks the console for its own focus child, which does not depend on the window being the
    // active one on the desktop.
    EXPECT_EQ(console->focusWidget(), child(*console, QStringLiteral("兑奖查询编辑框")));
}

TEST_F(Console, MovesByItsHeaderStripAndMinimisesFromTheHelpHead)
{
    auto console = start();
    console->move(100, 100);
    // Read back instead of assumed to be (100, 100), because a window system may place the window
    // elsewhere.
    const QPoint before = console->pos();
    QTest::mousePress(console.get(), Qt::LeftButton, {}, QPoint(300, 20));
    QTest::mouseMove(console.get(), QPoint(340, 50));
    QTest::mouseRelease(console.get(), Qt::LeftButton, {}, QPoint(340, 50));
    // The drag goes from (300, 20) to (340, 50), so the console must have moved by (40, 30).
    EXPECT_EQ(console->pos(), before + QPoint(40, 30));

    // The body of the console does not move it.
    QTest::mousePress(console.get(), Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(console.get(), QPoint(350, 260));
    QTest::mouseRelease(console.get(), Qt::LeftButton, {}, QPoint(350, 260));
    // Still the place the first drag left it at: a press at y = 200 lies below the header strip,
    // so the second drag adds nothing.
    EXPECT_EQ(console->pos(), before + QPoint(40, 30));

    QTest::mouseClick(child(*console, QStringLiteral("导航头帮助")), Qt::LeftButton);
    EXPECT_TRUE(console->windowState() & Qt::WindowMinimized);
}

TEST_F(Console, BalloonTipsOfTheHeads)
{
    auto console = start();
    EXPECT_EQ(child(*console, QStringLiteral("砸蛋抽奖"))->toolTip(), QStringLiteral("用砸蛋方式抽奖,效果最佳,适合商超送奖.*双击运行*"));
    EXPECT_EQ(child(*console, QStringLiteral("启动活动"))->toolTip(), QStringLiteral("运行设定好的抽奖程序"));
    QTest::mouseClick(child(*console, QStringLiteral("导航头2")), Qt::LeftButton);
    EXPECT_EQ(child(*console, QStringLiteral("图形按钮8"))->toolTip(), QStringLiteral("点击显示过去的中奖记录."));
    QTest::mouseClick(child(*console, QStringLiteral("导航头3")), Qt::LeftButton);
    EXPECT_EQ(child(*console, QStringLiteral("图形按钮6"))->toolTip(), QStringLiteral("点击后将开始按播放清单列表来播放语音"));
    EXPECT_EQ(child(*console, QStringLiteral("图形按钮7"))->toolTip(), QStringLiteral("停止播放语音"));
}

// The star at the top left says where the data files are, in the console's language; pressing it still moves the
// console by its header.
TEST_F(Console, TheStarTellsTheDataFolderAndStillMovesTheConsole)
{
    auto console = start();
    QWidget *star = child(*console, QStringLiteral("关于"));
    ASSERT_NE(star, nullptr);
    const QString folder = QDir::toNativeSeparators(dir.path());
    EXPECT_EQ(star->toolTip(), QStringLiteral("抽奖控制台 4.5\n数据文件夹：%1").arg(folder));
    // The tip must change on the existing widget; neither the console nor the star is made anew
    // after the switch.
    state->setUiLanguage(2);
    EXPECT_EQ(star->toolTip(), QStringLiteral("Prize draw console 4.5\nData folder: %1").arg(folder));

    console->move(100, 100);
    const QPoint before = console->pos();
    // These points are in the star's own coordinates, so the console has to follow the difference,
    // (20, 30), and not the points themselves.
    QTest::mousePress(star, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(star, QPoint(30, 40));
    QTest::mouseRelease(star, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(console->pos(), before + QPoint(20, 30));
}

TEST_F(Console, FlagIsDrawnThroughTheAlphaPicture)
{
    auto console = start();
    QWidget *flag = child(*console, QStringLiteral("国旗图片框"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->size(), QSize(200, 200));
    EXPECT_TRUE(AlphaPicture::isServed(flag));
    // For the picture object, window() is the flag widget it serves and not the console around it.
    EXPECT_EQ(console->flagPicture()->window(), flag);
}

TEST_F(Console, UnwritableRunDirectoryStillStartsAndEnds)
{
    // A folder below a plain file can never be written, even by root.
    TextFile::writeText(path("plain"), QStringLiteral("x"));
    // Built by hand because start() would use the writable test folder.
    state = std::make_unique<AppState>(path("plain") + QStringLiteral("/run"), QSize(1024, 768));
    auto console = std::make_unique<ConsoleWindow>(*state);
    // Gives the shutdown something to save, so the write is attempted and fails. The console must
    // close all the same and report completion once.
    console->advertisingPage()->fileList()->addItem(QStringLiteral("/p.png"));
    QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);
    EXPECT_TRUE(console->close());
    EXPECT_EQ(done.count(), 1);
}

} // namespace
