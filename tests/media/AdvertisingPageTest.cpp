/*
 * Drives the console's advertising page and its slideshow through clicks, keys and drops, and
 * checks the picture reading and block transition beneath them. Helpers write awkward pictures
 * straight through libpng and libjpeg, so that CMYK, interlaced and very large files can be made
 * on the spot. A page test usually writes its files, calls start(), fills the list and presses
 * play. It then holds the slideshow's clock and moves it by step(), so that time passes only as
 * the test says, while the pictures themselves still arrive from a worker and have to be waited
 * for.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "media/AdvertisingPage.h"
#include "media/SlideshowTransition.h"
#include "media/SlideshowWindow.h"
#include "formats/Picture.h"
#include "formats/TextFile.h"

#include <QPointer>
#include <QThreadPool>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <png.h>

namespace {

// A picture whose every pixel tells where it came from.
QImage numbered(const QSize &size, int tag)
{
    QImage img(size, QImage::Format_RGB32);
    // Red holds the tag, green the column and blue the row. The values stay within a byte up to 26
    // columns and 13 rows (25 × 10 = 250, 12 × 20 = 240); a larger image would repeat them.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(tag, x * 10, y * 20));
    return img;
}

TEST(SlideshowTransition, MiddleFrameOfEachDirectionMatchesItsFixture)
{
    const QImage from = numbered(QSize(16, 8), 10);
    const QImage to = numbered(QSize(16, 8), 200);
    // Blocks 4 across and 2 down are 4×4 pixels; `reveal` lists the rectangles that show the new picture.
    const struct
    {
        SlideshowTransition::Direction direction;
        double progress;
        // There are 4 × 2 = 8 blocks, and progress times 8 gives how many are shown. Vertical
        // fills row by row: 0.375 is 3 blocks, 12 pixels of the top row. Horizontal fills column
        // by column: 0.625 is 5 blocks, two whole columns and the top block of the third.
        QList<QRect> reveal;
    } cases[] = {
        {SlideshowTransition::Vertical, 0.5, {QRect(0, 0, 16, 4)}},
        {SlideshowTransition::Horizontal, 0.5, {QRect(0, 0, 8, 8)}},
        {SlideshowTransition::Vertical, 0.375, {QRect(0, 0, 12, 4)}},
        {SlideshowTransition::Horizontal, 0.625, {QRect(0, 0, 8, 8), QRect(8, 0, 4, 4)}},
        {SlideshowTransition::Vertical, 0.0, {}},
        {SlideshowTransition::Horizontal, 1.0, {QRect(0, 0, 16, 8)}},
    };
    for (const auto &c : cases) {
        QImage fixture = from;
        QPainter p(&fixture);
        for (const QRect &r : c.reveal)
            p.drawImage(r, to, r);
        // The painter must be finished before the fixture's pixels are read below.
        p.end();
        const SlideshowTransition transition(QSize(16, 8), 4, 2, c.direction);
        const QImage frame = transition.frame(from, to, c.progress);
        // ASSERT stops at the first wrong pixel, so a bad frame gives one message and not up to
        // 128.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(frame.pixel(x, y), fixture.pixel(x, y))
                    << c.direction << " " << c.progress << " at " << x << "," << y;
    }
}

TEST(SlideshowTransition, BlockCountsAreClampedToTheArea)
{
    // Zero and negative counts both become 1. A single block has no partial state: 0.99 of it is
    // still 0 blocks, and only 1.0 shows it.
    SlideshowTransition none(QSize(1920, 1080), 0, -3, SlideshowTransition::Vertical);
    EXPECT_EQ(none.blockCount(), 1);
    EXPECT_EQ(none.revealedAt(0.99), 0);
    EXPECT_EQ(none.revealedAt(1.0), 1);
    SlideshowTransition many(QSize(1920, 1080), 1000000, 1000000, SlideshowTransition::Horizontal);
    // A million blocks a side is cut to what the area holds at the smallest block size.
    EXPECT_EQ(many.across(), 1920 / SlideshowTransition::kMinBlockPixels);
    EXPECT_EQ(many.down(), 1080 / SlideshowTransition::kMinBlockPixels);
    // Even with the finest grid, the full range must come back as no more than three pieces, not
    // one for each block.
    EXPECT_LE(many.runs(0, many.blockCount()).size(), 3);
}

// Writes a grey PNG row by row, so a huge one never lies in memory.
void writeHugePng(const QString &path, int width, int height)
{
    FILE *f = fopen(QFile::encodeName(path).constData(), "wb");
    // A fatal assertion returns from this helper only, and needs it to return void; the calling
    // test carries on.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // The lowest real compression level keeps the writing quick: at 20000 × 2500 there are 50
    // million bytes of pixels to pack.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Eight-bit grey is one byte a pixel, so a row is `width` bytes, and the same row is written
    // every time.
    std::vector<unsigned char> row(width, 0x80);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

// A CMYK JPEG as Adobe's programs write it (inverted values, which the Adobe marker says): red on the left half,
// blue on the right.
void writeCmykJpeg(const QString &path, int width, int height)
{
    FILE *f = fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler goes in before jpeg_create_compress, which may already report through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on the input colour space, so in_color_space is set before this call.
    // Quality and the Adobe marker come after it, since it would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.write_Adobe_marker = TRUE;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int x = 0; x < width; ++x) {
        // Red is C 0, M 100 %, Y 100 %, K 0; blue is C 100 %, M 100 %, Y 0, K 0; stored inverted.
        const bool red = x < width / 2;
        // Amounts of ink, 255 being full. Red is {0, 255, 255, 0} and goes into the row as {255,
        // 0, 0, 255}; blue is {255, 255, 0, 0} and goes in as {0, 0, 255, 255}.
        const unsigned char cmyk[4] = {red ? uchar(0) : uchar(255), 255, red ? uchar(255) : uchar(0), 0};
        for (int c = 0; c < 4; ++c)
            row[size_t(x) * 4 + c] = uchar(255 - cmyk[c]);
    }
    // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    fclose(f);
}

// An Adam7-interlaced RGB PNG: green on the left half, yellow on the right.
void writeInterlacedPng(const QString &path, int width, int height)
{
    FILE *f = fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Adam7 goes over the picture in seven passes, so all rows must be in memory at once, unlike
    // in writeHugePng.
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) {
        // The row pointers point into `pixels`, which must not be resized until the image is
        // written.
        rows[y] = pixels.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            rows[y][x * 3] = left ? 0 : 230;
            rows[y][x * 3 + 1] = left ? 160 : 200;
            rows[y][x * 3 + 2] = 0;
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

// The start of a progressive JPEG of the given size and nothing else: what its header says is all there is.
QByteArray progressiveJpegHeader(int width, int height)
{
    // The lengths are given explicitly because the literals hold zero bytes, at which a plain C
    // string would end.
    QByteArray b("\xFF\xD8", 2);
    b += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    b += QByteArray("\xFF\xC2\x00\x11\x08", 5);
    // Height comes before width, each as two bytes with the high one first: 20000 is 0x4E20,
    // written as 4E 20. Two bytes hold no more than 65535.
    b += char(height >> 8);
    b += char(height & 0xFF);
    b += char(width >> 8);
    b += char(width & 0xFF);
    b += QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    b += QByteArray("\xFF\xD9", 2);
    return b;
}

// The fixture of the page tests. `page` is null until start() has run, so every helper that
// touches the console or the page needs start() first; picture() and junk() only write files and
// work before it too.
class AdvertisingPageTest : public TestEnv
{
protected:
    // Not done in SetUp, so that a test can prepare its files before the console exists.
    void start()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        page = console->advertisingPage();
    }

    // The ending chooses the format, and anything but ".png" is written as JPEG. JPEG may shift
    // colours slightly, so tests on such files allow for it.
    QString picture(const QString &name, const QSize &size, QColor colour = Qt::red)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        const QString file = path(name);
        EXPECT_TRUE(img.save(file, name.endsWith(QLatin1String(".png")) ? "PNG" : "JPG"));
        return file;
    }

    // Text under whatever name is asked for, so a ".jpg" can be something that is no picture. The
    // file is closed, and so complete, when the function returns.
    QString junk(const QString &name)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is a text file, not a picture\r\n");
        return path(name);
    }

    // Finds a widget by its object name and type and gives null when either does not match, so the
    // names in the tests must be exactly those the console sets.
    template <class T> T *child(const QString &name) { return console->findChild<T *>(name); }
    QString text(const QString &name) { return child<QLineEdit>(name)->text(); }
    void click(const QString &name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
    // The slideshow once its first picture (read on a worker) is on view, with its clock held for stepping by hand.
    SlideshowWindow *openedSlideshow()
    {
        SlideshowWindow *show = page->slideshow();
        if (!show)
            return nullptr;
        // The clock is stopped before the wait, so that no showing time runs off while the event
        // loop turns.
        show->setClockRunning(false);
        // Null means that the first picture did not come within 20 s. A slideshow that ended in
        // the meantime has also left Opening, so tests go on to check its phase, index or
        // visibility.
        if (!QTest::qWaitFor([&] { return show->phase() != SlideshowWindow::Phase::Opening; }, 20000))
            return nullptr;
        return show;
    }

    // The order is width, height, blocks across, blocks down. The expected block counts in the
    // tests are the sides divided by 14, rounded down.
    QStringList sizeBoxes()
    {
        return {text(QStringLiteral("编辑框图片宽度")), text(QStringLiteral("编辑框图片高度")),
                text(QStringLiteral("编辑框图片分块数")), text(QStringLiteral("编辑框图片分块数2"))};
    }

    // Plays a drag of local files onto the list and tells whether the drop was accepted. sendEvent
    // delivers at once, so both events have been handled by the time it returns.
    bool drop(const QStringList &files)
    {
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString &f : files)
            urls << QUrl::fromLocalFile(f);
        mime->setUrls(urls);
        // A list widget receives its mouse and drag events through its viewport, not through the
        // outer frame.
        QWidget *target = page->fileList()->viewport();
        // A drop reaches the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        // The events only point at the data, so it is freed here, after both have been delivered.
        delete mime;
        return event.isAccepted();
    }

    // Members are destroyed in reverse order, so the console goes before the state it was built
    // on. Keep `state` declared first.
    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
    AdvertisingPage *page = nullptr;
};

TEST_F(AdvertisingPageTest, AddShowsSizeAndBlocksAndTheHeadTakesTheFirstEntry)
{
    const QString wide = picture(QStringLiteral("广告甲.jpg"), QSize(700, 420));
    const QString narrow = picture(QStringLiteral("narrow.png"), QSize(13, 30));
    start();
    click(QStringLiteral("导航头4"));
    EXPECT_EQ(sizeBoxes(), (QStringList{"0", "0", "0", "0"}));

    dialogs.queueFiles({wide});
    click(QStringLiteral("广告添加"));
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_TRUE(dialogs.fileRequests[0].filter.contains(QStringLiteral("*.jpg")));
    EXPECT_EQ(page->entries(), QStringList{wide});
    // 700 / 14 = 50 and 420 / 14 = 30.
    EXPECT_EQ(sizeBoxes(), (QStringList{"700", "420", "50", "30"}));

    // The same file twice gives two entries; a cancelled dialog adds nothing.
    dialogs.queueFiles({wide});
    click(QStringLiteral("广告添加"));
    // Nothing is queued for this second click, which stands for the cancelled dialog.
    click(QStringLiteral("广告添加"));
    EXPECT_EQ(page->entries(), (QStringList{wide, wide}));

    // Put into the widget directly, past the add button, so that a file which is no picture can be
    // listed too.
    page->fileList()->addItem(narrow);
    page->fileList()->addItem(junk(QStringLiteral("renamed.jpg")));
    page->fileList()->setCurrentRow(2);
    // 13 / 14 rounds down to 0 blocks across, and 30 / 14 to 2 down.
    EXPECT_EQ(sizeBoxes(), (QStringList{"13", "30", "0", "2"}));
    page->fileList()->setCurrentRow(3);
    EXPECT_EQ(sizeBoxes(), (QStringList{"0", "0", "0", "0"}));

    // Row 3, which shows zeros, is current when the page is left. Coming back must show the first
    // entry's sizes again, and the combo box's second choice must read as direction 2.
    click(QStringLiteral("导航头1"));
    child<QComboBox>(QStringLiteral("组合框1"))->setCurrentIndex(1);
    click(QStringLiteral("导航头4"));
    EXPECT_EQ(page->direction(), 2);
    EXPECT_EQ(sizeBoxes(), (QStringList{"700", "420", "50", "30"}));
}

TEST_F(AdvertisingPageTest, DeleteNeedsASelectionAndClearAsksFirst)
{
    start();
    // These files do not exist, which does not matter here: deleting and clearing work on the list
    // alone.
    page->setEntries({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg")});
    click(QStringLiteral("导航头4"));
    // Current row and selection are separate things in a list widget, so both are taken away.
    page->fileList()->setCurrentRow(-1);
    page->fileList()->clearSelection();
    click(QStringLiteral("广告删除"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请先选择一个项目！"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("广告播放生成器"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);

    page->fileList()->setCurrentRow(1);
    click(QStringLiteral("广告删除"));
    EXPECT_EQ(page->entries(), (QStringList{QStringLiteral("/a.jpg"), QStringLiteral("/c.jpg")}));
    page->fileList()->setCurrentRow(0);
    page->fileList()->setFocus();
    QTest::keyClick(page->fileList(), Qt::Key_Delete);
    EXPECT_EQ(page->entries(), QStringList{QStringLiteral("/c.jpg")});

    // Filled by hand to see what clearing touches: the width is emptied, while the block count
    // stays at 50.
    child<QLineEdit>(QStringLiteral("编辑框图片宽度"))->setText(QStringLiteral("700"));
    child<QLineEdit>(QStringLiteral("编辑框图片分块数"))->setText(QStringLiteral("50"));
    dialogs.clear();
    // Only the first click is answered No. The second has no answer queued and goes through, which
    // leaves two questions recorded and an empty list.
    dialogs.queueAnswer(MessageAnswer::No);
    click(QStringLiteral("广告清空"));
    EXPECT_EQ(page->entries().size(), 1);
    click(QStringLiteral("广告清空"));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("你确定要全部删除吗？"));
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(dialogs.messages[1].icon, MessageIcon::Question);
    EXPECT_TRUE(page->entries().isEmpty());
    EXPECT_EQ(text(QStringLiteral("编辑框图片宽度")), QString());
    EXPECT_EQ(text(QStringLiteral("编辑框图片分块数")), QStringLiteral("50"));
}

TEST_F(AdvertisingPageTest, DroppedPicturesAreTakenOnlyWhileThePageIsOnView)
{
    const QString good = picture(QStringLiteral("drop.png"), QSize(280, 140));
    const QString bad = junk(QStringLiteral("notes.jpg"));
    start();
    // The list page has not been opened yet, so even a good picture is refused.
    EXPECT_FALSE(drop({good}));
    EXPECT_TRUE(page->entries().isEmpty());

    click(QStringLiteral("导航头4"));
    EXPECT_TRUE(page->fileList()->acceptDrops());
    // One usable picture is enough for the drop to be accepted; the bad file is left out without a
    // message.
    EXPECT_TRUE(drop({bad, good}));
    EXPECT_EQ(page->entries(), QStringList{good});
    EXPECT_EQ(sizeBoxes(), (QStringList{"280", "140", "20", "10"}));

    click(QStringLiteral("导航头3"));
    EXPECT_FALSE(drop({good}));
    EXPECT_EQ(page->entries().size(), 1);
}

TEST_F(AdvertisingPageTest, WhilePlayingTheListIsLockedAndStopEndsTheSlideshow)
{
    const QString a = picture(QStringLiteral("a.jpg"), QSize(320, 200));
    start();
    page->setEntries({a});
    click(QStringLiteral("导航头4"));
    click(QStringLiteral("广告播放"));
    ASSERT_TRUE(page->isPlaying());
    SlideshowWindow *show = openedSlideshow();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isVisible());

    // A file is queued so that a dialog opened despite the lock would really add an entry. Every
    // way of changing the list is then tried, and neither a file dialog nor a question may appear.
    dialogs.queueFiles({a});
    click(QStringLiteral("广告添加"));
    click(QStringLiteral("广告清空"));
    page->fileList()->setCurrentRow(0);
    click(QStringLiteral("广告删除"));
    drop({a});
    EXPECT_TRUE(dialogs.fileRequests.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(page->entries(), QStringList{a});
    // The lock hint stands for a moment, then goes.
    EXPECT_TRUE(child<QLabel>(QStringLiteral("透明标签20"))->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>(QStringLiteral("透明标签20"))->isVisible(); }, 5000));

    click(QStringLiteral("广告停止"));
    EXPECT_FALSE(page->isPlaying());
    EXPECT_TRUE(page->fileList()->acceptDrops());
    // The slideshow is deleted by deleteLater, and such events wait for the event loop; sending
    // them here makes the page's pointer null now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->slideshow(), nullptr);
}

TEST_F(AdvertisingPageTest, SlideshowSkipsBadPicturesAndEndsByItselfAfterTheAdvertisingTime)
{
    const QString red = picture(QStringLiteral("red.jpg"), QSize(160, 90), Qt::red);
    const QString blue = picture(QStringLiteral("blue.png"), QSize(160, 90), Qt::blue);
    start();
    // The good pictures are entries 0 and 3. Entry 1 is text and entry 2 is missing, so the one
    // after 0 has to be 3.
    page->setEntries({red, junk(QStringLiteral("text.jpg")), path(QStringLiteral("missing.jpg")), blue});
    click(QStringLiteral("导航头4"));
    // Durations typed as text read as one second; a block count of 0 as one block.
    child<QLineEdit>(QStringLiteral("编辑框图片持续时间"))->setText(QStringLiteral("abc"));
    child<QLineEdit>(QStringLiteral("编辑框转换持续时间"))->setText(QStringLiteral("0"));
    child<QLineEdit>(QStringLiteral("编辑框图片分块数"))->setText(QStringLiteral("0"));
    child<QLineEdit>(QStringLiteral("编辑框图片分块数2"))->setText(QStringLiteral("2"));
    click(QStringLiteral("广告播放"));
    SlideshowWindow *show = openedSlideshow();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->currentIndex(), 0);
    const QPoint middle(show->canvas().width() / 2, show->canvas().height() / 2);
    // Pure red comes back from the JPEG as 254, not 255.
    EXPECT_EQ(show->canvas().pixelColor(middle).red(), 254);

    // One millisecond short of the single second that "abc" stands for, so the picture must still
    // be standing.
    show->step(999);
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Still);
    // The change starts only when the next picture has been read; without this wait the next step
    // could leave the first one standing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->nextReady(); }));
    show->step(1);
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Transition);
    EXPECT_EQ(show->nextIndex(), 3);
    // Half of the one-second change: of the two blocks, one is shown.
    show->step(500);
    // One block across and two down: the top half has turned blue.
    EXPECT_GT(show->canvas().pixelColor(middle.x(), middle.y() / 2).blue(), 200);
    // `middle` is half the height, so the two samples lie at a quarter and three quarters of it,
    // well inside each block.
    EXPECT_GT(show->canvas().pixelColor(middle.x(), middle.y() * 3 / 2).red(), 200);
    show->step(500);
    EXPECT_EQ(show->currentIndex(), 3);
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Still);

    // Five minutes in all: the slideshow ends and the page leaves playing.
    show->step(5 * 60 * 1000);
    EXPECT_FALSE(page->isPlaying());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(AdvertisingPageTest, AListWhosePicturesAllFailEndsWithAMessageAndEscEndsAShow)
{
    start();
    // One file that is no picture and one that is missing: both kinds of failure count towards
    // "nothing to show".
    page->setEntries({junk(QStringLiteral("x.jpg")), path(QStringLiteral("gone.jpg"))});
    click(QStringLiteral("导航头4"));
    click(QStringLiteral("广告播放"));
    // Told once the worker has tried them all; the window never opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPlaying(); }, 20000));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("广告播放生成器"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("列表中没有可以显示的图片,广告播放已停止。"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->slideshow(), nullptr);

    // The page must be able to play again after a show that failed.
    page->setEntries({picture(QStringLiteral("ok.jpg"), QSize(64, 48))});
    click(QStringLiteral("广告播放"));
    ASSERT_TRUE(page->isPlaying());
    SlideshowWindow *show = openedSlideshow();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isVisible());
    QTest::keyClick(show, Qt::Key_Escape);
    EXPECT_FALSE(page->isPlaying());
}

TEST_F(AdvertisingPageTest, PicturesAreToldByTheirHeadersAndCmykInterlacedAndHugeOnesAreHandled)
{
    const QString cmyk = path(QStringLiteral("cmyk.jpg"));
    writeCmykJpeg(cmyk, 64, 48);
    const QString interlaced = path(QStringLiteral("interlaced.png"));
    writeInterlacedPng(interlaced, 300, 200);
    const QString huge = path(QStringLiteral("huge.jpg"));
    TextFile::writeBytes(huge, progressiveJpegHeader(20000, 20000));
    // Videos dropped on the list: 2 GB that are not there (a sparse file), under their name and as a ".jpg".
    QStringList videos;
    // The same bytes under both names, because the file's ending must not decide whether it is a
    // picture.
    for (const char *name : {"clip.mp4", "clip.jpg"}) {
        QFile video(path(QString::fromLatin1(name)));
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        // The literal is split after \x20 because the "f" that follows is a hex digit and would be
        // read as part of the escape. The explicit length of 16 keeps the zero bytes.
        video.write(QByteArray("\0\0\0\x20"
                               "ftypisom\0\0\x02\0",
                               16));
        ASSERT_TRUE(video.resize(2LL * 1024 * 1024 * 1024));
        videos << video.fileName();
    }

    // Only what identifies a picture is read; the huge one is known from its header and refused.
    EXPECT_EQ(Picture::fileSize(huge), QSize(20000, 20000));
    EXPECT_FALSE(Picture::probeFile(huge).usable());
    EXPECT_TRUE(Picture::loadScaled(huge, QSize(1920, 1080)).isNull());
    for (const QString &video : videos) {
        EXPECT_FALSE(Picture::fileSize(video).isValid()) << video.toStdString();
        EXPECT_TRUE(Picture::loadScaled(video, QSize(1920, 1080)).isNull()) << video.toStdString();
    }

    // CMYK comes out in its colours.
    const QImage fromCmyk = Picture::load(cmyk);
    ASSERT_EQ(fromCmyk.size(), QSize(64, 48));
    // Both samples lie 24 pixels from the seam at x = 32, clear of JPEG's blur there. The bounds
    // leave room for the loss in turning CMYK into RGB.
    const QColor left = fromCmyk.pixelColor(8, 24), right = fromCmyk.pixelColor(56, 24);
    EXPECT_GT(left.red(), 220);
    EXPECT_LT(left.green() + left.blue(), 60);
    EXPECT_GT(right.blue(), 220);
    EXPECT_LT(right.red() + right.green(), 60);

    // Interlaced, whole and reduced, as the same picture not interlaced.
    for (const QImage &image : {Picture::load(interlaced), Picture::loadScaled(interlaced, QSize(100, 100))}) {
        ASSERT_FALSE(image.isNull());
        const int w = image.width(), h = image.height();
        EXPECT_EQ(image.pixelColor(w / 4, h / 2), QColor(0, 160, 0));
        EXPECT_EQ(image.pixelColor(w * 3 / 4, h / 2), QColor(230, 200, 0));
    }
    EXPECT_EQ(Picture::load(interlaced).size(), QSize(300, 200));
    // 300 wide becomes 100, a third, and 200 / 3 = 66.7 is cut to 66.
    EXPECT_EQ(Picture::loadScaled(interlaced, QSize(100, 100)).size(), QSize(100, 66));

    start();
    click(QStringLiteral("导航头4"));
    EXPECT_TRUE(drop(videos + QStringList{huge, cmyk, interlaced}));
    EXPECT_EQ(page->entries(), (QStringList{cmyk, interlaced}));
    // The sizes are those of the last picture taken: 300 / 14 = 21 and 200 / 14 = 14, both rounded
    // down.
    EXPECT_EQ(sizeBoxes(), (QStringList{"300", "200", "21", "14"}));
    // Listed anyway (an older list), the huge picture shows nothing and the slideshow passes it by.
    page->setEntries({huge, videos[0], cmyk, interlaced});
    page->fileList()->setCurrentRow(0);
    EXPECT_EQ(sizeBoxes(), (QStringList{"0", "0", "0", "0"}));
    click(QStringLiteral("广告播放"));
    ASSERT_TRUE(page->isPlaying());
    SlideshowWindow *show = openedSlideshow();
    ASSERT_NE(show, nullptr);
    // Entries 0 and 1 cannot be shown, so the show opens with the third.
    EXPECT_EQ(show->currentIndex(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->nextReady(); }));
    // The duration boxes are left as the page set them; 3000 ms on view and then 2000 ms of change
    // carry the show to the next picture.
    show->step(3000);
    show->step(2000);
    EXPECT_EQ(show->currentIndex(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->nextReady(); }));
    show->step(3000);
    show->step(2000);
    EXPECT_EQ(show->currentIndex(), 2) << "round again, past the huge picture and the video";
    click(QStringLiteral("广告停止"));
}

TEST(PictureScaled, AHugePngIsReducedRowByRowAndAJpegAtAReducedScale)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    writeHugePng(huge, 20000, 2500);
    const QImage reduced = Picture::loadScaled(huge, QSize(1920, 1080));
    ASSERT_FALSE(reduced.isNull());
    // The width sets the scale: 1920 / 20000 = 0.096, and 2500 × 0.096 = 240.
    EXPECT_EQ(reduced.size(), QSize(1920, 240));
    EXPECT_EQ(qGray(reduced.pixel(500, 100)), 0x80);

    QImage photo(QSize(3000, 2000), QImage::Format_RGB32);
    photo.fill(QColor(20, 140, 60));
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(jpeg, "JPG"));
    const QImage small = Picture::loadScaled(jpeg, QSize(400, 400));
    // Qt's own fitting gives the expected size: 400 wide and 400 × 2000 / 3000 = 266 high, rounded
    // down.
    EXPECT_EQ(small.size(), QSize(3000, 2000).scaled(400, 400, Qt::KeepAspectRatio));
    EXPECT_NEAR(small.pixelColor(200, 130).green(), 140, 4);
    // Never enlarged.
    EXPECT_EQ(Picture::loadScaled(jpeg, QSize(4000, 4000)).size(), QSize(3000, 2000));
    EXPECT_TRUE(Picture::loadScaled(dir.filePath(QStringLiteral("none.jpg")), QSize(100, 100)).isNull());
}

} // namespace

// The first picture too is read on a worker: a large one (or one on a drive that does not answer) leaves the
// console as it was, and the slideshow opens when the picture is ready.
TEST_F(AdvertisingPageTest, TheFirstPictureIsReadOnAWorkerAndTheSlideshowOpensWithIt)
{
    const QString huge = path(QStringLiteral("huge.png"));
    writeHugePng(huge, 20000, 2500);
    start();
    page->setEntries({huge, picture(QStringLiteral("red.jpg"), QSize(160, 90), Qt::red)});
    click(QStringLiteral("导航头4"));
    QElapsedTimer took;
    took.start();
    click(QStringLiteral("广告播放"));
    // Reading 50 million pixels during the click would be felt here; the limit shows that the
    // click only hands the work over.
    EXPECT_LT(took.elapsed(), 100);
    // Taken straight from the page, since openedSlideshow() would wait until Opening is over.
    SlideshowWindow *show = page->slideshow();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(page->isPlaying());
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Opening);
    EXPECT_FALSE(show->isVisible());
    // Its time has not begun.
    show->step(10 * 60 * 1000);
    // The step was ten minutes, twice the advertising time, so a clock that already counted would
    // have ended the show.
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Opening);

    // It must be the same object that the click made, now shown, and not a second window.
    ASSERT_EQ(openedSlideshow(), show);
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(show->currentIndex(), 0);
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Still);
    click(QStringLiteral("广告停止"));
    EXPECT_FALSE(page->isPlaying());
}

// A stop while the first picture is still being read ends the slideshow before it opens.
TEST_F(AdvertisingPageTest, AStopBeforeTheFirstPictureIsReadEndsItUnopened)
{
    const QString huge = path(QStringLiteral("huge.png"));
    writeHugePng(huge, 20000, 2500);
    start();
    page->setEntries({huge});
    click(QStringLiteral("导航头4"));
    click(QStringLiteral("广告播放"));
    // A QPointer turns null when its object is deleted, which the check after the deferred delete
    // relies on.
    QPointer<SlideshowWindow> show = page->slideshow();
    ASSERT_TRUE(show);
    ASSERT_EQ(show->phase(), SlideshowWindow::Phase::Opening);
    click(QStringLiteral("广告停止"));
    EXPECT_FALSE(page->isPlaying());
    // The stopped object still exists until its deferred delete is sent, so its phase can only be
    // read before that.
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Ended);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(show);
    // The worker's late report finds nothing to open.
    QThreadPool::globalInstance()->waitForDone();
    // Order matters: once the pool is idle, what the worker posted is in the queue, and only then
    // is it delivered. Otherwise a late report could come after the checks and go unnoticed.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(page->isPlaying());
}

// The next picture is read on a worker: when its time comes before it is read, the picture on view stays and the
// GUI does not wait; the change comes as soon as the worker has it.
TEST_F(AdvertisingPageTest, APictureStillBeingReadIsNotWaitedForTheOneOnViewStays)
{
    const QString red = picture(QStringLiteral("red.jpg"), QSize(160, 90), Qt::red);
    const QString huge = path(QStringLiteral("huge.png"));
    writeHugePng(huge, 20000, 2500);
    start();
    page->setEntries({red, huge});
    click(QStringLiteral("导航头4"));
    child<QLineEdit>(QStringLiteral("编辑框图片持续时间"))->setText(QStringLiteral("1"));
    click(QStringLiteral("广告播放"));
    SlideshowWindow *show = openedSlideshow();
    ASSERT_NE(show, nullptr);
    // The rest means something only if the worker is still busy; with the picture ready, the step
    // would start the change at once.
    ASSERT_FALSE(show->nextReady()) << "a picture this large takes the worker a while";
    QElapsedTimer took;
    took.start();
    // This uses up the whole second that the first picture is given.
    show->step(1000);
    EXPECT_LT(took.elapsed(), 50);
    EXPECT_EQ(show->phase(), SlideshowWindow::Phase::Still);
    EXPECT_EQ(show->currentIndex(), 0);
    // The clock is held and no further step is made, so it is the worker's finished picture that
    // starts the change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->phase() == SlideshowWindow::Phase::Transition; }, 20000));
    EXPECT_EQ(show->nextIndex(), 1);
    click(QStringLiteral("广告停止"));
}
