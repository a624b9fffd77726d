#include "TestPictures.h"

#include "formats/JpegOrientation.h"
#include "formats/Picture.h"

#include <gtest/gtest.h>

namespace {

// The colour at the middle of each quadrant: top left, top right, bottom left, bottom right.
QList<QRgb> corners(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const auto at = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // JPEG blurs a little: each channel to 0 or 255.
        return qRgb(c.red() > 127 ? 255 : 0, c.green() > 127 ? 255 : 0, c.blue() > 127 ? 255 : 0);
    };
    return {at(w / 4, h / 4), at(3 * w / 4, h / 4), at(w / 4, 3 * h / 4), at(3 * w / 4, 3 * h / 4)};
}

TEST(JpegOrientation, TurnsEachOfTheEightOrientationsUpright)
{
    const QRgb r = qRgb(255, 0, 0), g = qRgb(0, 255, 0), b = qRgb(0, 0, 255), w = qRgb(255, 255, 255);
    // Stored: red, green / blue, white; what each orientation shows upright.
    const struct
    {
        int orientation;
        QList<QRgb> upright;
    } cases[] = {
        {1, {r, g, b, w}}, {2, {g, r, w, b}}, {3, {w, b, g, r}}, {4, {b, w, r, g}},
        {5, {r, b, g, w}}, {6, {b, r, w, g}}, {7, {w, g, b, r}}, {8, {g, w, r, b}},
    };
    const QByteArray stored = TestPictures::encoded(TestPictures::quadrants(160, 80), "JPG", 95);
    for (const auto &c : cases) {
        for (const bool bigEndian : {true, false}) {
            const QByteArray jpeg = TestPictures::withOrientation(stored, c.orientation, bigEndian);
            ASSERT_EQ(JpegOrientation::of(jpeg), c.orientation) << c.orientation << bigEndian;
            const QImage upright = JpegOrientation::upright(Picture::decode(jpeg), c.orientation);
            EXPECT_EQ(upright.size(), c.orientation >= 5 ? QSize(80, 160) : QSize(160, 80)) << c.orientation;
            EXPECT_EQ(corners(upright), c.upright) << c.orientation;
        }
    }
}

TEST(JpegOrientation, ReadsNoOrientationFromBytesThatCarryNone)
{
    const QByteArray plain = TestPictures::encoded(TestPictures::quadrants(16, 16), "JPG");
    QByteArray cut = TestPictures::withOrientation(plain, 6, true);
    cut.truncate(20); // the Exif block's declared length runs past the end
    QByteArray outOfRange = TestPictures::withOrientation(plain, 6, false);
    outOfRange[outOfRange.indexOf("II") + 4] = char(0xF0); // IFD offset far beyond the block
    for (const QByteArray &bytes : {plain, cut, outOfRange, TestPictures::withOrientation(plain, 9, true),
                                    TestPictures::encoded(TestPictures::quadrants(16, 16), "PNG"), QByteArray()})
        EXPECT_EQ(JpegOrientation::of(bytes), 1);
}

} // namespace
