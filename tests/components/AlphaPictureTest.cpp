/*
 * Checks how AlphaPicture shows pictures with transparency on the widgets it is attached to,
 * mostly by grabbing the parent and reading single pixels. Two 80×80 widgets lie on a blue parent,
 * so red or green at a point tells which picture was drawn there and blue tells that nothing
 * covers it. The pictures are drawn in code and mostly handed over as PNG bytes, which keep the
 * alpha channel.
 */
#include "TestEnv.h"

#include "components/AlphaPicture.h"

#include <QBuffer>
#include <QPainter>

namespace {

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The disc fills the square, so (40, 40) has the given colour while (1, 1) stays transparent.
QImage face(QColor colour)
{
    // An 80×80 picture whose corners are transparent.
    QImage img(80, 80, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 80, 80);
    return img;
}

class AlphaPictureTest : public TestEnv
{
protected:
    void SetUp() override
    {
        parent.resize(300, 120);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(0, 0, 255));
        parent.setPalette(pal);
        // The parent owns both widgets, so the plain pointers need no delete.
        first = new QWidget(&parent);
        first->setGeometry(0, 0, 80, 80);
        second = new QWidget(&parent);
        second->setGeometry(100, 0, 80, 80);
    }

    QWidget parent;
    QWidget *first = nullptr;
    QWidget *second = nullptr;
};

TEST_F(AlphaPictureTest, OneObjectServesSeveralWindowsEachKeepingItsPicture)
{
    AlphaPicture dice;
    dice.attachWindow(first);
    dice.setImageBytes(pngOf(face(Qt::red)));
    // Setting a picture affects the window attached last, so red stays on the first widget and
    // green goes to the second.
    dice.attachWindow(second);
    dice.setImageBytes(pngOf(face(Qt::green)));

    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(40, 40), QColor(Qt::red));
    // The second widget starts at x 100, so its centre is at 140.
    EXPECT_EQ(shot.pixelColor(140, 40), QColor(Qt::green));
    // Transparent corners show what lies beneath.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 0, 255));
    EXPECT_EQ(dice.window(), second);
}

TEST_F(AlphaPictureTest, AttachingTwiceChangesNothingButTheServedWindow)
{
    AlphaPicture a;
    a.attachWindow(first, face(Qt::red));
    // Attaching again without a picture must not wipe the one already shown.
    a.attachWindow(first);
    EXPECT_TRUE(AlphaPicture::isServed(first));
    EXPECT_FALSE(AlphaPicture::imageOf(first).isNull());
    // A null window is ignored, and the first one stays the served window.
    a.attachWindow(nullptr);
    EXPECT_EQ(a.window(), first);
}

TEST_F(AlphaPictureTest, BadBytesClearThePicture)
{
    AlphaPicture a;
    a.attachWindow(first);
    a.setImageBytes(pngOf(face(Qt::red)));
    // Bytes that cannot be decoded remove the red picture instead of leaving it in place.
    a.setImageBytes(QByteArray("this is a text file, not a picture\r\n"));
    EXPECT_TRUE(AlphaPicture::imageOf(first).isNull());
    EXPECT_EQ(parent.grab().toImage().pixelColor(40, 40), QColor(0, 0, 255));
}

TEST_F(AlphaPictureTest, ReplacedPictureLeavesNoTrace)
{
    AlphaPicture a;
    a.attachWindow(first);
    // The red square also covers the corners, which the green disc leaves open. If the old picture
    // were not erased, (1, 1) would still be red.
    QImage full(80, 80, QImage::Format_ARGB32);
    full.fill(Qt::red);
    a.setImageBytes(pngOf(full));
    a.setImageBytes(pngOf(face(Qt::green)));
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(40, 40), QColor(Qt::green));
}

TEST_F(AlphaPictureTest, FitPlacementKeepsProportionsAndCentres)
{
    struct Case { QSize picture, area; int mode; QRect expected; };
    // Mode 7 is not a named mode and places like Natural. Fit takes the smaller scale and centres
    // the result: 200×100 in 100×100 becomes 100×50 with (100 − 50) / 2 = 25 above it. Fit does
    // not enlarge: 40×20 keeps its size, with margins of 20 and 30.
    const Case cases[] = {
        {{80, 80}, {80, 80}, AlphaPicture::Natural, {0, 0, 80, 80}},
        {{40, 20}, {80, 80}, 7, {0, 0, 40, 20}},
        {{40, 20}, {80, 80}, AlphaPicture::Stretch, {0, 0, 80, 80}},
        {{200, 100}, {100, 100}, AlphaPicture::Fit, {0, 25, 100, 50}},
        {{100, 300}, {100, 100}, AlphaPicture::Fit, {33, 0, 33, 100}},
        {{40, 20}, {80, 80}, AlphaPicture::Fit, {20, 30, 40, 20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AlphaPicture::placement(c.picture, c.area, c.mode), c.expected);
}

} // namespace
