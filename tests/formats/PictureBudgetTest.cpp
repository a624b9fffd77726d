#include "TestPictures.h"

#include "formats/Picture.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A progressive JPEG of 4000×4000 (48 MB of coefficients) whose second scan asks for coefficients past the
// last: libjpeg stops with an error in the middle of the decode, after the decoder has reserved its memory.
QByteArray jpegFailingMidway()
{
    QByteArray bytes = TestPictures::jpegBomb(4000, 4000, true);
    const qsizetype first = bytes.indexOf("\xFF\xDA");
    const qsizetype second = bytes.indexOf("\xFF\xDA", first + 2);
    if (second < 0)
        return {};
    const int components = uchar(bytes[second + 4]);
    const qsizetype ss = second + 5 + 2 * components;
    bytes[ss] = char(0x50);
    bytes[ss + 1] = char(0x60);
    return bytes;
}

// A PNG whose image data fails its check: libpng stops with an error while the rows are read.
QByteArray pngFailingMidway()
{
    QByteArray bytes = TestPictures::pngDeflateBomb(4000, 4000);
    const qsizetype data = bytes.indexOf("IDAT");
    bytes[data + 4 + 10] = char(bytes[data + 4 + 10] ^ 0x5a);
    return bytes;
}

TEST(PictureBudget, DecodesThatFailMidwayGiveTheirShareBack)
{
    const QByteArray jpeg = jpegFailingMidway(), png = pngFailingMidway();
    ASSERT_FALSE(jpeg.isEmpty());
    // Needs 48 MB of the budget: it waits (20 s, then gives up) when failed decodes kept theirs.
    const QByteArray good = TestPictures::jpegBomb(4000, 4000, true);
    const struct
    {
        const char *what;
        QByteArray failing;
        int times; // enough that what they would keep leaves no room for the good picture
    } cases[] = {{"JPEG", jpeg, 2}, {"PNG", png, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool allFailed = true, goodDecoded = false;
        qint64 goodMs = 0;
        // Off the GUI thread, where a decoder waits for the budget when others hold it.
        std::thread worker([&] {
            for (int i = 0; i < c.times; ++i)
                allFailed = allFailed && Picture::decodeScaled(c.failing, QSize(32, 32)).isNull();
            QElapsedTimer took;
            took.start();
            goodDecoded = !Picture::decodeScaled(good, QSize(320, 240)).isNull();
            goodMs = took.elapsed();
        });
        worker.join();
        EXPECT_TRUE(allFailed);
        EXPECT_TRUE(goodDecoded);
        EXPECT_LT(goodMs, 5000);
    }
}

TEST(PictureBudget, APictureBeyondTheBudgetIsRefusedOffTheGuiThreadAndDecodedScaledWithinIt)
{
    // 7000×7000 progressive: its coefficients alone are 147 MB.
    const QByteArray bomb = TestPictures::jpegBomb(7000, 7000, true);
    // 4000×4000 progressive: 48 MB, within the budget.
    const QByteArray large = TestPictures::jpegBomb(4000, 4000, true);
    QImage bombImage, largeImage;
    Picture::resetDecodePeak();
    std::thread worker([&] {
        bombImage = Picture::decodeScaled(bomb, QSize(320, 240));
        largeImage = Picture::decodeScaled(large, QSize(320, 240));
    });
    worker.join();
    EXPECT_TRUE(bombImage.isNull());
    EXPECT_EQ(largeImage.size(), QSize(240, 240));
    EXPECT_GT(Picture::decodePeak(), 40LL * 1024 * 1024);
    EXPECT_LE(Picture::decodePeak(), Picture::decodeBudget());
}

} // namespace
