/*
 * Holds the poker artwork and the geometry in PokerDial together, so that the card a player sees
 * is the card the rules give. The first test samples the dial's colours beneath the pointers, the
 * second compares the pointer pictures with their outlines, and the third turns the pictures as
 * stage sprites and tests which regions they touch. The pictures are read from Qt resources, which
 * must be linked into the test.
 */
#include "components/SpriteTemplate.h"
#include "components/StageModel.h"
#include "draws/poker/PokerDial.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

namespace {

// The index whose palette colour is nearest to the pixel.
int nearest(QRgb pixel, std::span<const unsigned> palette)
{
    int best = -1;
    double bestDistance = 1e9;
    // Starts at 1, so entry 0 is not a candidate and the result compares directly with rankAt and
    // suitAt. A palette with nothing past entry 0 gives -1.
    for (std::size_t i = 1; i < palette.size(); ++i) {
        // Palette entries are 0xRRGGBB. The cast to int matters: subtracting an unsigned value
        // would wrap a negative difference into a huge one.
        const double dr = qRed(pixel) - int((palette[i] >> 16) & 0xff);
        const double dg = qGreen(pixel) - int((palette[i] >> 8) & 0xff);
        const double db = qBlue(pixel) - int(palette[i] & 0xff);
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

QRgb under(const QImage &picture, const PokerDial::Pointer &pointer, double radius, double angle)
{
    // Angles are in degrees, clockwise from straight up: 0 samples above the pivot and 90 to its
    // right. The cosine is subtracted because y grows downwards.
    const auto pivot = PokerDial::pivot(pointer);
    const double t = angle * PokerDial::kPi / 180.0;
    return picture.pixel(int(std::floor(pivot.x + radius * std::sin(t))),
                         int(std::floor(pivot.y - radius * std::cos(t))));
}

TEST(PokerPictures, RankAndSuitDrawnUnderEachPointersTipAreTheCardTheRulesRead)
{
    const QImage dial(QStringLiteral(":/pictures/poker/dial.png"));
    // Stops here if the picture failed to load or changed size, since the sample positions are
    // dial pixels.
    ASSERT_EQ(dial.size(), QSize(1024, 768));
    // 1440 steps cover 0 to 359.75 degrees, and quarters are exact in a double, so no rounding
    // error builds up.
    for (int quarter = 0; quarter < 4 * 360; ++quarter) {
        const double angle = quarter / 4.0;
        EXPECT_EQ(nearest(under(dial, PokerDial::rankPointer(), PokerDial::kRankSampleRadius, angle),
                          PokerDial::rankPalette()),
                  PokerDial::rankAt(angle))
            << "rank pointer at " << angle;
        EXPECT_EQ(nearest(under(dial, PokerDial::suitPointer(), PokerDial::kSuitSampleRadius, angle),
                          PokerDial::suitPalette()),
                  PokerDial::suitAt(angle))
            << "suit pointer at " << angle;
    }
}

TEST(PokerPictures, PointerPicturesAreTheOutlinesTheRulesDecideWith)
{
    const std::pair<const char *, const PokerDial::Pointer *> pointers[] = {
        {"rank_pointer", &PokerDial::rankPointer()}, {"suit_pointer", &PokerDial::suitPointer()}};
    for (const auto &[name, pointer] : pointers) {
        const QImage picture(QStringLiteral(":/pictures/poker/%1.png").arg(QLatin1String(name)));
        ASSERT_EQ(picture.size(), QSize(pointer->width, pointer->height)) << name;
        // Distance of a pixel centre into (positive) or out of (negative) the union of the convex parts.
        auto depth = [&](double px, double py) {
            double best = -1e9;
            for (const auto &part : pointer->parts) {
                // Twice the signed area of the part; only its sign is used, to make the distances
                // below independent of the winding order.
                double area = 0;
                for (std::size_t i = 0; i < part.size(); ++i)
                    area += part[i].x * part[(i + 1) % part.size()].y - part[(i + 1) % part.size()].x * part[i].y;
                double inside = 1e9;
                for (std::size_t i = 0; i < part.size(); ++i) {
                    const auto &a = part[i], &b = part[(i + 1) % part.size()];
                    const double ex = b.x - a.x, ey = b.y - a.y;
                    // The cross product divided by the edge length is the distance to that edge's
                    // line, and the smallest one is the depth. In the square (0,0), (2,0), (2,2),
                    // (0,2), the point (1,0.5) has distances 0.5, 1, 1.5 and 1, so its depth is
                    // 0.5.
                    inside = std::min(inside,
                                      (area > 0 ? 1 : -1) * (ex * (py - a.y) - ey * (px - a.x)) / std::hypot(ex, ey));
                }
                // Being inside one part is enough to be inside the union, hence the maximum.
                best = std::max(best, inside);
            }
            return best;
        };
        int wrong = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Outlines are measured from the picture's centre: in a picture 100 wide, the
                // centre of pixel 0 lies at -49.5.
                const double d = depth(x + 0.5 - pointer->width / 2.0, y + 0.5 - pointer->height / 2.0);
                const bool solid = qAlpha(picture.pixel(x, y)) >= 128;
                // Pixels within 0.75 of an outline may fall either way, which leaves room for
                // smoothed edges.
                if ((d > 0.75 && !solid) || (d < -0.75 && solid))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << name;
    }
}

TEST(PokerPictures, TheStagesPixelTestOfTheTurnedPointersAgreesWithTheRulesAtEveryStoppingAngle)
{
    // The rank pointer stops at multiples of 10°, the suit pointer at multiples of 20°.
    StageModel stage;
    SpriteTemplate rankTemplate(QStringLiteral("动画物体1"));
    rankTemplate.setPicture(QImage(QStringLiteral(":/pictures/poker/rank_pointer.png")));
    SpriteTemplate suitTemplate(QStringLiteral("动画物体2"));
    suitTemplate.setPicture(QImage(QStringLiteral(":/pictures/poker/suit_pointer.png")));
    const auto &rp = PokerDial::rankPointer(), &sp = PokerDial::suitPointer();
    const int rank = stage.createSprite(rankTemplate, rp.left, rp.top);
    const int suit = stage.createSprite(suitTemplate, sp.left, sp.top);
    for (int angle = 0; angle < 360; angle += 10) {
        stage.setSpriteAngle(rank, angle);
        // Stays 13 when no region is touched. Regions are tried in order and the first one touched
        // wins, so index 0 reads as 1; reordering kRankRegions could change the result where a
        // pointer touches two.
        int read = 13;
        for (std::size_t i = 0; i < PokerDial::kRankRegions.size(); ++i) {
            const auto &r = PokerDial::kRankRegions[i];
            if (stage.spriteTouchesRect(rank, r.left, r.top, r.width, r.height)) {
                read = int(i) + 1;
                break;
            }
        }
        EXPECT_EQ(read, PokerDial::rankAt(angle)) << angle;
        if (angle % 20 == 0) {
            stage.setSpriteAngle(suit, angle);
            // Clubs is the result when no region is touched; otherwise the first touched region
            // supplies its own suit, whatever its index.
            int suitRead = PokerDial::Clubs;
            for (const auto &region : PokerDial::kSuitRegions) {
                const auto &r = region.rect;
                if (stage.spriteTouchesRect(suit, r.left, r.top, r.width, r.height)) {
                    suitRead = region.suit;
                    break;
                }
            }
            EXPECT_EQ(suitRead, PokerDial::suitAt(angle)) << angle;
        }
    }
}

} // namespace
