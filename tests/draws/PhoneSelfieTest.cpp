#include "TestPictures.h"

#include "draws/photo/PhoneSelfie.h"

#include <gtest/gtest.h>

namespace {

const QSize kWindow(342, 352);

TEST(PhoneSelfie, AJpegBecomesABmpAtTheCaptureWindowsSizeCutAroundItsMiddle)
{
    // A wide picture whose outer thirds are a colour the cut must remove.
    QImage wide(1200, 400, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QPainter(&wide).fillRect(400, 0, 400, 400, Qt::blue);
    const PhoneSelfie::Photo photo = PhoneSelfie::convert(TestPictures::encoded(wide, "JPG"), kWindow);
    ASSERT_EQ(photo.problem, PhoneSelfie::Problem::None);
    ASSERT_TRUE(photo.bmp.startsWith("BM"));
    const QImage stored = QImage::fromData(photo.bmp, "BMP");
    EXPECT_EQ(stored.size(), kWindow);
    // 400 of 1200 wide kept: the middle's colour reaches both edges.
    for (const QPoint at : {QPoint(2, 176), QPoint(339, 176), QPoint(171, 2)})
        EXPECT_GT(stored.pixelColor(at).blue(), 200) << at.x() << ',' << at.y();
}

TEST(PhoneSelfie, APortraitTakenSidewaysIsStoredUpright)
{
    // What a phone held upright stores: the sensor's landscape pixels, and orientation 6.
    const QByteArray jpeg =
        TestPictures::withOrientation(TestPictures::encoded(TestPictures::quadrants(640, 480), "JPG"), 6, true);
    const PhoneSelfie::Photo photo = PhoneSelfie::convert(jpeg, kWindow);
    ASSERT_EQ(photo.problem, PhoneSelfie::Problem::None);
    // Upright, the stored bottom-left (blue) is at the top left and the stored top-left (red) at the top right.
    EXPECT_GT(photo.picture.pixelColor(60, 60).blue(), 200);
    EXPECT_GT(photo.picture.pixelColor(280, 60).red(), 200);
    EXPECT_LT(photo.picture.pixelColor(280, 60).blue(), 60);
}

TEST(PhoneSelfie, RefusesWhatIsNoPictureAndPicturesAboveThePixelLimit)
{
    const QByteArray jpeg = TestPictures::selfieJpeg();
    const struct
    {
        const char *what;
        QByteArray bytes;
        PhoneSelfie::Problem problem;
    } cases[] = {
        {"text named .jpg", "<html>not a photo</html>", PhoneSelfie::Problem::NotAPicture},
        {"a JPEG's first bytes only", jpeg.left(3), PhoneSelfie::Problem::NotAPicture},
        {"a PNG header and nothing else", TestPictures::pngHeader(640, 480, true), PhoneSelfie::Problem::NotAPicture},
        {"a PNG whose data is cut", TestPictures::pngHeader(640, 480), PhoneSelfie::Problem::NotAPicture},
        // Refused from its header: 80 million pixels are never decoded.
        {"a PNG above the limit", TestPictures::pngHeader(10000, 8000), PhoneSelfie::Problem::TooManyPixels},
        {"a PNG at the limit's edge", TestPictures::pngHeader(8192, 8193), PhoneSelfie::Problem::TooManyPixels},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PhoneSelfie::convert(c.bytes, kWindow).problem, c.problem) << c.what;
    // A PNG within the limit, with transparency, is taken (on white).
    QImage clear(300, 300, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const PhoneSelfie::Photo png = PhoneSelfie::convert(TestPictures::encoded(clear, "PNG"), kWindow);
    ASSERT_EQ(png.problem, PhoneSelfie::Problem::None);
    EXPECT_EQ(png.picture.pixelColor(171, 176), QColor(Qt::white));
}

} // namespace
