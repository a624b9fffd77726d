/*
 * Runs CaptureWindow against synthetic cameras, taking it through connecting, previewing, taking
 * pictures, changing the format and losing the source. The fixture installs its own provider in
 * CaptureService before each test and removes it afterwards. Frames carry a number that
 * frameNumberOf reads back from the pixels, so a test can tell which frame a picture shows, and
 * step() delivers the next one on demand, without timers.
 */
#include "platform/CaptureFormatDialog.h"
#include "platform/CaptureService.h"
#include "platform/CaptureWindow.h"
#include "platform/SyntheticCamera.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class CaptureWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CaptureService::setProvider(&provider);
        window.resize(342, 352);
    }
    void TearDown() override
    {
        // The window lets go of its source before the provider is withdrawn. The service was given
        // the address of a fixture member, so it has to be reset before the fixture is destroyed
        // or it would keep a dangling pointer.
        window.disconnectSource();
        CaptureService::setProvider(nullptr);
    }

    // Declared before the window so that it is destroyed after it, members being destroyed in
    // reverse order.
    SyntheticCameraProvider provider{2};
    CaptureWindow window;
};

TEST_F(CaptureWindowTest, SnapshotIsTheLatestFrameAtTheSourcesSize)
{
    ASSERT_EQ(window.driverCount(), 2);
    // Descriptions are indexed from 0: with two sources, 1 is the second and 2 is already past the
    // end, which gives an empty text.
    EXPECT_EQ(window.driverDescription(1), QStringLiteral("合成测试图像 2"));
    EXPECT_TRUE(window.driverDescription(2).isEmpty());
    ASSERT_TRUE(window.connectSource(1));
    ASSERT_TRUE(window.startPreview(60));
    SyntheticCameraSource *card = provider.lastOpened();
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 4; ++i)
        card->step();

    const QImage shot = window.snapshot();
    EXPECT_EQ(shot.size(), QSize(640, 480));
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(shot), card->framesArrived());
    // Four steps make five frames because one had already arrived before the first step.
    EXPECT_EQ(card->framesArrived(), 5);

    // The BMP bytes decode to the same frame: 24 bits, bottom-up rows, nothing cut.
    const QByteArray bmp = window.snapshotBmp();
    ASSERT_TRUE(bmp.startsWith("BM"));
    // The headers take 14 + 40 = 54 bytes. A row is 640 × 3 = 1920 bytes, already a multiple of 4
    // as BMP requires, so no padding is added and the total is 921654.
    EXPECT_EQ(bmp.size(), 54 + 640 * 3 * 480);
    const QImage decoded = QImage::fromData(bmp, "BMP");
    ASSERT_EQ(decoded.size(), QSize(640, 480));
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(decoded), 5);
    EXPECT_EQ(decoded.pixel(100, 100), shot.pixel(100, 100));
}

// The window's picture is what the preview shows at the window's size: the frame scaled in whole, centred on
// black; without a source, the card.
TEST_F(CaptureWindowTest, WindowPictureIsTheFrameFittedIntoTheWindow)
{
    EXPECT_EQ(window.windowPicture().size(), QSize(342, 352));
    ASSERT_TRUE(window.connectSource(1));
    ASSERT_TRUE(window.startPreview(60));
    SyntheticCameraSource *card = provider.lastOpened();
    card->step();
    const QImage picture = window.windowPicture();
    ASSERT_EQ(picture.size(), QSize(342, 352));
    // 640×480 into 342×352: 342×256, with 48 rows of black above and below.
    EXPECT_EQ(picture.pixelColor(171, 20), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(171, 340), QColor(Qt::black));
    // The crop takes off the black bars, as the number is read from the frame's own area; it must
    // survive the scaling.
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(picture.copy(0, 48, 342, 256)), card->framesArrived());
}

TEST_F(CaptureWindowTest, FormatDialogAppliesTheChosenResolution)
{
    ASSERT_TRUE(window.connectSource(1));
    ASSERT_TRUE(window.startPreview(60));
    ASSERT_TRUE(window.openFormatDialog());
    CaptureFormatDialog *dialog = window.formatDialog();
    ASSERT_NE(dialog, nullptr);
    // The controls are looked up by object name, so renaming them in the dialog breaks this test.
    auto *list = dialog->findChild<QComboBox *>(QStringLiteral("格式组合框"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("640×480  30 帧/秒"));
    // findText gives -1 for a missing entry, which would clear the selection, so the entry's text
    // must match exactly.
    list->setCurrentIndex(list->findText(QStringLiteral("320×240  30 帧/秒")));
    dialog->findChild<QPushButton *>(QStringLiteral("确定"))->click();
    // The snapshot is the latest frame, so one is delivered after the change to be sure of a
    // picture at the new size.
    provider.lastOpened()->step();
    EXPECT_EQ(window.snapshot().size(), QSize(320, 240));
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(window.snapshot()), provider.lastOpened()->framesArrived());

    // The other driver dialogs do not exist.
    EXPECT_FALSE(window.openSourceDialog());
    EXPECT_FALSE(window.openDisplayDialog());
    EXPECT_FALSE(window.openCompressionDialog());
}

TEST_F(CaptureWindowTest, WithoutASourceTheCardIsTheSnapshot)
{
    provider.setCount(0);
    EXPECT_EQ(window.driverCount(), 0);
    EXPECT_FALSE(window.connectSource(1));
    EXPECT_FALSE(window.startPreview(60));
    EXPECT_FALSE(window.openFormatDialog());
    EXPECT_EQ(window.snapshot().size(), QSize(342, 352));
    // A picture without a frame number, such as the card, reads as -1.
    EXPECT_EQ(SyntheticCameraSource::frameNumberOf(window.snapshot()), -1);
}

TEST_F(CaptureWindowTest, UnpluggedSourceLeavesTheCardAndNoFormatDialog)
{
    ASSERT_TRUE(window.connectSource(1));
    ASSERT_TRUE(window.startPreview(60));
    QSignalSpy lost(&window, &CaptureWindow::sourceLost);
    provider.lastOpened()->unplug();
    // No event loop runs in between, so the signal has to be emitted during unplug() itself, and
    // just once.
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(window.isConnected());
    EXPECT_FALSE(window.isPreviewing());
    EXPECT_FALSE(window.openFormatDialog());
    EXPECT_EQ(window.snapshot().size(), QSize(342, 352));
    // Connecting again finds the machine's sources anew.
    EXPECT_TRUE(window.connectSource(2));
    EXPECT_TRUE(window.startPreview(60));
    // No step is needed here: a frame is already available once the preview has started.
    EXPECT_EQ(window.snapshot().size(), QSize(640, 480));
}

} // namespace
