#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "media/AdvertisingPage.h"
#include "media/DisplayPage.h"
#include "media/DisplaySettings.h"
#include "media/DrawDisplay.h"
#include "media/SlideshowWindow.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <memory>

namespace {

TEST(DisplaySettings, EntriesSplitAtTheTimesSignAndNeedFourPieces)
{
    // The uneven spaces are deliberate: each piece is trimmed after the split, so "32×  60 " still
    // yields 32 and 60.
    const auto mode = DisplaySettings::parseEntry(QStringLiteral(" 1024 × 768 ×32×  60 "));
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->width, QStringLiteral("1024"));
    EXPECT_EQ(mode->height, QStringLiteral("768"));
    EXPECT_EQ(mode->depth, QStringLiteral("32"));
    EXPECT_EQ(mode->refresh, QStringLiteral("60"));
    // The first entry has three pieces, the second uses the letter x, which is not the separator
    // and leaves one piece, and the last is empty. fromUtf8 is needed because the times sign takes
    // more than one byte.
    for (const char *bad : {"1024 × 768 × 32", "1024x768x32x60", ""})
        EXPECT_FALSE(DisplaySettings::parseEntry(QString::fromUtf8(bad)).has_value()) << bad;

    // Depth and refresh come from the display itself, so its 24 and 75 appear in the smaller modes
    // too. A mode of 1920 × 1080 does not fit in 1366 × 768 and is left out.
    DisplayInfo display{QStringLiteral("HDMI-2"), QRect(1366, 0, 1366, 768), 24, 75, false};
    const QStringList modes = DisplaySettings::modeEntries(display);
    EXPECT_EQ(modes.first(), QStringLiteral("1366 × 768 × 24 × 75"));
    EXPECT_TRUE(modes.contains(QStringLiteral("1024 × 768 × 24 × 75")));
    EXPECT_FALSE(modes.contains(QStringLiteral("1920 × 1080 × 24 × 75")));
}

// Walks the order in which a display is recognised. A matching name wins even if the geometry
// differs; failing that, a matching geometry finds a renamed display. With neither, the primary is
// returned and reported as lost. If nothing was chosen, the left edge decides among the displays
// of the top row, and the primary is the fallback without being reported as lost.
TEST(DrawDisplay, TheChosenDisplayIsFoundByItsNameAndGeometry)
{
    // A projector above the primary and one below it share the primary's left edge.
    const QList<DisplayInfo> displays{{QStringLiteral("LCD-1"), QRect(0, 0, 1366, 768), 32, 60, true},
                                      {QStringLiteral("PROJ-UP"), QRect(0, -768, 1024, 768), 32, 60, false},
                                      {QStringLiteral("PROJ-DOWN"), QRect(0, 768, 1280, 1024), 32, 60, false},
                                      {QStringLiteral("HDMI-2"), QRect(1366, 0, 1920, 1080), 32, 60, false}};
    // One row of the table: the stored identity and left edge go in, the expected list index and
    // lost flag come out. The text in front names the row when an expectation fails.
    struct Case
    {
        const char *what;
        DrawDisplayIdentity chosen;
        int left;
        int index;
        bool lost;
    } cases[] = {
        {"above", {QStringLiteral("PROJ-UP"), QRect(0, -768, 1024, 768)}, 0, 1, false},
        {"below", {QStringLiteral("PROJ-DOWN"), QRect(0, 768, 1280, 1024)}, 0, 2, false},
        {"its resolution changed", {QStringLiteral("PROJ-UP"), QRect(0, -600, 800, 600)}, 0, 1, false},
        {"renamed by its driver", {QStringLiteral("DP-7"), QRect(1366, 0, 1920, 1080)}, 1366, 3, false},
        {"unplugged", {QStringLiteral("DP-9"), QRect(3286, 0, 1280, 1024)}, 3286, 0, true},
        {"nothing chosen: the left edge on the top row", {}, 1366, 3, false},
        {"nothing chosen at 0: the primary, not the one above", {}, 0, 0, false},
        {"nothing chosen, nowhere: the primary", {}, 9000, 0, false},
    };
    for (const Case &c : cases) {
        const DrawDisplay::Found found = DrawDisplay::find(displays, c.chosen, c.left);
        EXPECT_EQ(found.index, c.index) << c.what;
        EXPECT_EQ(found.lost, c.lost) << c.what;
    }
    // With no displays there is not even a primary to fall back to, so the index is -1 and callers
    // must check it before using it.
    EXPECT_EQ(DrawDisplay::find({}, {}, 0).index, -1);
}

// Fixture that builds a console over a display list the test can edit. Changing the list does
// nothing by itself; the page sees the change when it next asks its source, for example through
// refreshDisplays().
class DisplayPageTest : public TestEnv
{
protected:
    // Kept apart from SetUp so that a test can change the displays before the console exists. Call
    // it before using state, console or page.
    void start()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        page = console->displayPage();
        // The lambda reads the fixture's member at the moment of the call, so later edits to the
        // list reach the page without setting the source again.
        page->setDisplaySource([this] { return displays; });
    }

    template <class T> T *child(const QString &name) { return console->findChild<T *>(name); }

    // The primary at the origin and a larger display directly to its right, whose left edge is
    // therefore 1366.
    QList<DisplayInfo> displays{{QStringLiteral("LCD-1"), QRect(0, 0, 1366, 768), 32, 60, true},
                                {QStringLiteral("HDMI-2"), QRect(1366, 0, 1920, 1080), 32, 60, false}};
    // Declared before the console, which holds a reference to it: members are destroyed in reverse
    // order, so the console goes first.
    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
    // Borrowed from the console and null until start() has run.
    DisplayPage *page = nullptr;
};

TEST_F(DisplayPageTest, TheHeaderButtonOpensThePanelAndADisplayChoiceMovesTheDrawScreens)
{
    // The page is opened by a real click on its button, so the wiring in the header is covered as
    // well as the page.
    start();
    auto *entry = child<QWidget>(QStringLiteral("显示设置按钮"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->toolTip().isEmpty());
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->y(), 44);
    EXPECT_FALSE(child<QWidget>(QStringLiteral("号码抽奖"))->isVisible());
    for (int head = 1; head <= 4; ++head)
        EXPECT_TRUE(child<QWidget>(QStringLiteral("导航头%1").arg(head))->isEnabled());

    auto *list = child<QComboBox>(QStringLiteral("组合框_显示器名称列表"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->itemText(1).contains(QStringLiteral("HDMI-2")));
    EXPECT_TRUE(list->itemText(1).contains(QStringLiteral("1920×1080")));
    EXPECT_EQ(list->currentIndex(), 0);

    // Changing the index takes the same path as a user's choice: position and size both go to the
    // state, and the mode list is refilled for the new display.
    list->setCurrentIndex(1);
    EXPECT_EQ(state->drawScreenLeft(), 1366);
    EXPECT_EQ(state->drawScreenSize(), QSize(1920, 1080));
    auto *modes = child<QListWidget>(QStringLiteral("列表框1"));
    ASSERT_GT(modes->count(), 1);
    EXPECT_EQ(modes->item(0)->text(), QStringLiteral("1920 × 1080 × 32 × 60"));

    // A mode of the list sets the size alone; its four values show in the boxes.
    const QList<QListWidgetItem *> found = modes->findItems(QStringLiteral("1024 × 768 × 32 × 60"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The mouse events go to viewport coordinates, so the row has to be scrolled into view before
    // its rectangle is taken.
    modes->scrollToItem(found[0]);
    const QPoint at = modes->visualItemRect(found[0]).center();
    QTest::mouseClick(modes->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(modes->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(state->drawScreenSize(), QSize(1024, 768));
    EXPECT_EQ(state->drawScreenLeft(), 1366);
    const QStringList boxes{
        child<QLineEdit>(QStringLiteral("编辑框79"))->text(), child<QLineEdit>(QStringLiteral("编辑框80"))->text(),
        child<QLineEdit>(QStringLiteral("编辑框81"))->text(), child<QLineEdit>(QStringLiteral("编辑框82"))->text()};
    EXPECT_EQ(boxes, (QStringList{"1024", "768", "32", "60"}));

    // An entry of fewer than four pieces changes nothing.
    page->applyEntry(QStringLiteral("800 × 600"));
    // "800 × 600" splits into two pieces, so the size set by the double click before it remains.
    EXPECT_EQ(state->drawScreenSize(), QSize(1024, 768));

    QTest::mouseClick(child<QWidget>(QStringLiteral("导航头1")), Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(console->activeHead(), 1);
}

TEST_F(DisplayPageTest, AnUnpluggedDisplaySendsTheDrawScreensBackToThePrimary)
{
    start();
    // Puts the draw screens on the second display, the one that is removed further down.
    child<QComboBox>(QStringLiteral("组合框_显示器名称列表"))->setCurrentIndex(1);
    ASSERT_EQ(state->drawScreenLeft(), 1366);

    // Another display plugged in changes nothing for the chosen one.
    displays << DisplayInfo{QStringLiteral("DP-3"), QRect(3286, 0, 1280, 1024), 32, 60, false};
    page->refreshDisplays();
    EXPECT_EQ(state->drawScreenLeft(), 1366);
    EXPECT_EQ(state->drawScreenSize(), QSize(1920, 1080));

    // Index 1 is the chosen HDMI-2. The list becomes LCD-1 and DP-3, so the box still has two
    // entries, yet the choice must go to the primary and not to whatever moved into index 1.
    displays.removeAt(1);
    page->refreshDisplays();
    EXPECT_EQ(state->drawScreenLeft(), 0);
    EXPECT_EQ(state->drawScreenSize(), QSize(1366, 768));
    EXPECT_EQ(page->chosenDisplay(), 0);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("组合框_显示器名称列表"))->count(), 2);
}

TEST_F(DisplayPageTest, AProjectorAboveIsChosenAndFollowedThroughAResolutionChange)
{
    // Replaced before start(), so the page knows the projector from the outset. Its left edge is
    // 0, the same as the primary's, which makes the left edge alone ambiguous.
    displays[1] = DisplayInfo{QStringLiteral("PROJ"), QRect(0, -768, 1024, 768), 32, 60, false};
    start();
    auto *list = child<QComboBox>(QStringLiteral("组合框_显示器名称列表"));
    list->setCurrentIndex(1);
    // Name and full geometry are stored, and that is what tells the projector from the primary
    // later.
    EXPECT_EQ(state->drawDisplay(), (DrawDisplayIdentity{QStringLiteral("PROJ"), QRect(0, -768, 1024, 768)}));
    EXPECT_EQ(state->drawScreenSize(), QSize(1024, 768));
    // Opening the page again shows the projector, not the primary that shares its left edge.
    QTest::mouseClick(child<QWidget>(QStringLiteral("导航头1")), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(QStringLiteral("显示设置按钮")), Qt::LeftButton);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(page->chosenDisplay(), 1);

    // The projector goes to 1280×1024: the draw screens follow.
    displays[1].geometry = QRect(0, -1024, 1280, 1024);
    // The top edge moves from -768 to -1024 along with the size. The name still matches, so the
    // stored geometry, the draw size and the width box are all brought up to date.
    page->refreshDisplays();
    EXPECT_EQ(state->drawScreenSize(), QSize(1280, 1024));
    EXPECT_EQ(state->drawDisplay().geometry, QRect(0, -1024, 1280, 1024));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("编辑框79"))->text(), QStringLiteral("1280"));
    EXPECT_EQ(list->currentIndex(), 1);

    // A smaller mode chosen from the list stays while it fits, and gives way when it no longer does.
    page->applyEntry(QStringLiteral("1024 × 768 × 32 × 60"));
    // 1024 × 768 fits within 1600 × 1200, so the refresh keeps the chosen mode and does not grow
    // it to the display's size.
    displays[1].geometry = QRect(0, -1200, 1600, 1200);
    page->refreshDisplays();
    EXPECT_EQ(state->drawScreenSize(), QSize(1024, 768));
    // 1024 × 768 no longer fits within 800 × 600, so the size falls back to the display's own
    // while the display itself stays chosen.
    displays[1].geometry = QRect(0, -600, 800, 600);
    page->refreshDisplays();
    EXPECT_EQ(state->drawScreenSize(), QSize(800, 600));
    EXPECT_EQ(state->drawDisplay().name, QStringLiteral("PROJ"));
}

// Runs inside a second copy of this program started on two virtual screens (see below).
TEST(DisplayTwoScreens, OnTwoVirtualScreens)
{
    if (qEnvironmentVariable("PRIZEDRAW_TWO_SCREENS") != QLatin1String("1"))
        GTEST_SKIP() << "runs in the two-screen child process";
    QTemporaryDir dir;
    ScriptedResponder dialogs;
    SoundRecorder sounds;
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const QString secondName = qEnvironmentVariable("PRIZEDRAW_SECOND_SCREEN");
    QScreen *second = nullptr;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == secondName)
            second = screen;
    }
    ASSERT_NE(second, nullptr);

    AppState state(dir.path(), QGuiApplication::primaryScreen()->size());
    ConsoleWindow console(state);
    console.show();
    QTest::mouseClick(console.findChild<QWidget *>(QStringLiteral("显示设置按钮")), Qt::LeftButton);
    auto *list = console.findChild<QComboBox *>(QStringLiteral("组合框_显示器名称列表"));
    int chosen = -1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).contains(secondName))
            chosen = i;
    }
    ASSERT_GE(chosen, 0);
    list->setCurrentIndex(chosen);
    EXPECT_EQ(state.drawScreenLeft(), second->geometry().x());
    EXPECT_EQ(state.drawScreenSize(), second->size());

    // A draw screen opened now goes full screen on that display.
    QPointer<QWidget> drawScreen;
    console.launcher()->setFactory(1, [&drawScreen]() -> QWidget * {
        drawScreen = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        drawScreen->setAttribute(Qt::WA_DeleteOnClose);
        return drawScreen;
    });
    state.setDrawMode(1);
    console.launcher()->startActivity();
    ASSERT_TRUE(drawScreen);
    EXPECT_TRUE(drawScreen->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(drawScreen->screen(), second);
    EXPECT_EQ(drawScreen->geometry(), second->geometry());
    drawScreen->close();

    // So does the slideshow.
    QImage picture(QSize(320, 200), QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("ad.jpg")), "JPG"));
    AdvertisingPage *ads = console.advertisingPage();
    ads->setEntries({dir.filePath(QStringLiteral("ad.jpg"))});
    ads->play();
    ASSERT_NE(ads->slideshow(), nullptr);
    ads->slideshow()->setClockRunning(false);
    // Shown once its first picture has been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ads->slideshow()->isVisible(); }, 20000));
    EXPECT_EQ(ads->slideshow()->screen(), second);
    EXPECT_EQ(ads->slideshow()->geometry(), second->geometry());
    ads->stop();
}

// Screens are set up when the application object is created, so this process cannot switch to
// another layout; each layout gets a child process of its own.
TEST(DisplayTwoScreens, DrawScreensAndTheSlideshowOpenFullScreenOnTheChosenDisplay)
{
    // Keeps a child from starting children of its own should it ever run this test.
    if (qEnvironmentVariable("PRIZEDRAW_TWO_SCREENS") == QLatin1String("1"))
        GTEST_SKIP();
    // A second display beside the primary, and a projector above it that shares the primary's left edge.
    const struct
    {
        const char *name;
        const char *screens;
    } layouts[] = {
        {"HDMI-2", R"({"screens": [
        {"name": "LCD-1", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "HDMI-2", "x": 1366, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"},
        {"PROJ", R"({"screens": [
        {"name": "LCD-1", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "PROJ", "x": 0, "y": -768, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"},
    };
    for (const auto &layout : layouts) {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(layout.screens);
        // Closing flushes the configuration to disk before the child opens it.
        file.close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform plugin reads its screens from this file, so no real monitors are
        // needed.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("PRIZEDRAW_TWO_SCREENS"), QStringLiteral("1"));
        env.insert(QStringLiteral("PRIZEDRAW_SECOND_SCREEN"), QString::fromLatin1(layout.name));
        child.setProcessEnvironment(env);
        // Both output streams arrive in one text, which is printed when an expectation below
        // fails.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=DisplayTwoScreens.OnTwoVirtualScreens")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << layout.name << output.toStdString();
        // Exit code 0 is not enough, since a skipped test also ends with 0. The line naming one
        // passed test shows that the child really ran it.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << layout.name << output.toStdString();
    }
}

} // namespace
