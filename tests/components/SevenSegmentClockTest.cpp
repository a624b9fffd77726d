#include "components/ClockDisplay.h"
#include "components/SevenSegmentClock.h"

#include <QLabel>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QColor kBackground(10, 12, 30);

QImage draw(const QString &text)
{
    return SevenSegmentClock::render(text, ClockGeometry{}, Qt::white, kBackground);
}

bool lit(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == QColor(Qt::white).rgb();
}

QRect litBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (lit(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QSet<std::pair<int, int>> litPixels(const QImage &image, const QRect &area)
{
    QSet<std::pair<int, int>> pixels;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (lit(image, x, y))
                pixels.insert({x, y});
    return pixels;
}

TEST(SevenSegmentClock, PositionsOfTheStandardGeometry)
{
    EXPECT_EQ(SevenSegmentClock::positions(ClockGeometry{}), (QList<int>{17, 35, 53, 63, 81, 99, 109, 127}));
}

TEST(SevenSegmentClock, EightsCoverExactlyTheDesignedArea)
{
    const QImage image = draw(QStringLiteral("88:88:88"));
    EXPECT_EQ(image.size(), QSize(177, 33));
    EXPECT_EQ(litBounds(image), QRect(QPoint(17, 4), QPoint(140, 26)));
    // The background stays untouched everywhere else.
    EXPECT_EQ(image.pixel(0, 0), kBackground.rgb());
    EXPECT_EQ(image.pixel(141, 15), kBackground.rgb());
}

TEST(SevenSegmentClock, LineEndPointsAreNotPainted)
{
    // Hour tens at x 17, y 5: f = 10, R = 30.
    const QImage image = draw(QStringLiteral("88:88:88"));
    // Upper left outer line (17,5)-(17,15): 5..14 painted, 15 not; the lower left starts at 16.
    EXPECT_TRUE(lit(image, 17, 5));
    EXPECT_TRUE(lit(image, 17, 14));
    EXPECT_FALSE(lit(image, 17, 15));
    EXPECT_TRUE(lit(image, 17, 16));
    EXPECT_TRUE(lit(image, 17, 25));
    EXPECT_FALSE(lit(image, 17, 26));
    // Top outer line (18,4)-(30,4): 18..29 painted, 30 not.
    EXPECT_FALSE(lit(image, 17, 4));
    EXPECT_TRUE(lit(image, 18, 4));
    EXPECT_TRUE(lit(image, 29, 4));
    EXPECT_FALSE(lit(image, 30, 4));
    // Bottom outer line (18,26)-(30,26).
    EXPECT_TRUE(lit(image, 18, 26));
    EXPECT_TRUE(lit(image, 29, 26));
    EXPECT_FALSE(lit(image, 30, 26));
    // Inner lines are shorter: the third upper left line (19,7)-(19,14).
    EXPECT_TRUE(lit(image, 19, 13));
    EXPECT_FALSE(lit(image, 19, 14));
}

TEST(SevenSegmentClock, DigitsLightTheSegmentsOfTheCommonDisplay)
{
    // Probe one pixel of each segment of the hour tens digit (x 17, y 5, f 10, R 30), away from the ends
    // where segments meet: upper left, lower left, upper right, lower right, top, middle, bottom.
    const QStringList names = {QStringLiteral("UL"), QStringLiteral("LL"), QStringLiteral("UR"), QStringLiteral("LR"),
                               QStringLiteral("T"),  QStringLiteral("M"),  QStringLiteral("B")};
    const QPoint at[] = {{17, 9}, {17, 21}, {30, 9}, {30, 21}, {24, 4}, {24, 15}, {24, 26}};
    const char *expected[10] = {"UL LL UR LR T B",   "UR LR",         "LL UR T M B",    "UR LR T M B",
                                "UL UR LR M",        "UL LR T M B",   "UL LL LR T M B", "UR LR T",
                                "UL LL UR LR T M B", "UL UR LR T M B"};
    for (int d = 0; d < 10; ++d) {
        const QImage image = draw(QStringLiteral("%10:00:00").arg(d));
        const QStringList want = QString::fromLatin1(expected[d]).split(QLatin1Char(' '));
        for (int s = 0; s < 7; ++s)
            EXPECT_EQ(lit(image, at[s].x(), at[s].y()), want.contains(names[s]))
                << "digit " << d << " segment " << names[s].toStdString();
    }
}

TEST(SevenSegmentClock, ColonDotsAreExactlyTheThreeLineDots)
{
    // First colon at x 53, y 5, w 7, h 20: k 1, p 5, q 7.
    const QImage image = draw(QStringLiteral("00:00:00"));
    QSet<std::pair<int, int>> expected;
    for (const int top : {10, 18}) {
        for (int x = 55; x <= 56; ++x)
            expected.insert({x, top});
        for (int x = 54; x <= 57; ++x)
            expected.insert({x, top + 1});
        for (int x = 55; x <= 56; ++x)
            expected.insert({x, top + 2});
    }
    // Columns between the hour units (ends at 48) and the minute tens (starts at 63).
    EXPECT_EQ(litPixels(image, QRect(QPoint(49, 0), QPoint(62, 32))), expected);
    // The second colon is the same shape 46 pixels further right.
    QSet<std::pair<int, int>> second;
    for (const auto &[x, y] : expected)
        second.insert({x + 46, y});
    EXPECT_EQ(litPixels(image, QRect(QPoint(95, 0), QPoint(108, 32))), second);
}

TEST(SevenSegmentClock, EachPositionShowsItsOwnDigit)
{
    // "12:34:56": hour tens 1 lights no top bar; the minute tens 3 lights no upper left.
    const QImage image = draw(QStringLiteral("12:34:56"));
    EXPECT_FALSE(lit(image, 24, 4));       // 1: no top
    EXPECT_TRUE(lit(image, 35 + 7, 4));    // 2: top
    EXPECT_FALSE(lit(image, 63, 9));       // 3: no upper left
    EXPECT_TRUE(lit(image, 81, 9));        // 4: upper left
    EXPECT_FALSE(lit(image, 109 + 13, 9)); // 5: no upper right
    EXPECT_TRUE(lit(image, 127, 21));      // 6: lower left
}

TEST(ClockDisplay, DrawsOnlyWhenTheTextChangesAndShowsOneFinishedPicture)
{
    QWidget window;
    window.resize(800, 400);
    ClockDisplay clock(&window, QPoint(635, 354));
    clock.setColours(Qt::white, kBackground);

    auto *buffer = window.findChild<QWidget *>(QStringLiteral("电子时钟_缓冲_画板"));
    auto *display = window.findChild<QLabel *>(QStringLiteral("电子时钟_前台_画板"));
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(buffer->geometry(), QRect(635, 354, 177, 33));
    EXPECT_EQ(display->geometry(), QRect(635, 354, 160, 33));
    EXPECT_TRUE(buffer->isHidden());

    EXPECT_TRUE(clock.showTime(QStringLiteral("09:05:00"))); // the first call always draws
    EXPECT_FALSE(clock.showTime(QStringLiteral("09:05:00")));
    EXPECT_FALSE(clock.showTime(QStringLiteral("09:05:00")));
    EXPECT_EQ(clock.drawCount(), 1);
    EXPECT_TRUE(clock.showTime(QStringLiteral("09:05:01")));
    EXPECT_EQ(clock.drawCount(), 2);
    EXPECT_EQ(clock.lastText(), QStringLiteral("09:05:01"));

    // The display holds exactly the drawing, unscaled at its top-left corner; the background shows through.
    const QImage shown = display->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = draw(QStringLiteral("09:05:01"));
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(clock.canvas(), drawn);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_EQ(qAlpha(shown.pixel(x, y)) != 0, lit(drawn, x, y)) << x << "," << y;
}

} // namespace
