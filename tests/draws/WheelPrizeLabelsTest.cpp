/*
 * Checks the lettering that WheelPrizeLabels paints over the wheel pictures, and the screen that
 * shows it. The image tests sample pixels along circles around the pivot and compare them with the
 * plain picture, the palette or WheelRules, so a misplaced label shows up as a wrong colour or a
 * changed pixel. Others test the geometry that fit() returns, the alignment of the plain face
 * picture, and the backdrop of an opened WheelDrawScreen. Whole images are converted to ARGB32 on
 * both sides before they are compared, since QImage equality also looks at the format.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/wheel/WheelDrawScreen.h"
#include "draws/wheel/WheelPanel.h"
#include "draws/wheel/WheelPrizeLabels.h"
#include "draws/wheel/WheelRules.h"
#include "records/WinnersList.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <cmath>

namespace {

// Returns the palette index with the smallest squared RGB distance, so slightly blended pixels
// still map to a sector colour. The index is compared directly with a prize number, which makes
// entry 0 the losing colour. A tie keeps the lower index, and an empty palette gives -1.
int nearestCategory(QRgb pixel, int wheelType)
{
    int best = -1;
    double bestDistance = 1e9;
    const auto colours = WheelGeometry::palette(wheelType);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const double dr = qRed(pixel) - int((colours[i] >> 16) & 0xff);
        const double dg = qGreen(pixel) - int((colours[i] >> 8) & 0xff);
        const double db = qBlue(pixel) - int(colours[i] & 0xff);
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

// Turns a wheel angle into a picture pixel: 0 is straight up and degrees grow clockwise, because x
// adds the sine and y subtracts the cosine. At angle 90 and radius 100 the point lies 100 pixels
// to the right of the pivot.
QPoint at(int type, double radius, double angle)
{
    const auto pivot = WheelGeometry::pivot(WheelGeometry::layout(type));
    const double t = angle * WheelGeometry::kPi / 180.0;
    return {int(std::floor(pivot.x + radius * std::sin(t))), int(std::floor(pivot.y - radius * std::cos(t)))};
}

// How many pixels of the sector's lettering ring differ between two pictures.
int changedPixels(const QImage &a, const QImage &b, int type, const WheelPrizeLabels::Sector &s)
{
    const auto &l = WheelGeometry::layout(type);
    int changed = 0;
    // Half a degree is less than a pixel at radii below about 114, so one pixel can be counted
    // more than once there: the result is a number of samples.
    for (double r = WheelPrizeLabels::innerRadius(); r < WheelPrizeLabels::outerRadius(l); r += 1.0) {
        // A degree from each edge: the edges of a neighbour's lettering blend into the outermost pixels.
        for (double angle = s.first + 1; angle <= s.last - 1; angle += 0.5) {
            const QPoint p = at(type, r, angle);
            if (a.pixel(p) != b.pixel(p))
                ++changed;
        }
    }
    return changed;
}

QImage plainWheel(int type)
{
    return QImage(QStringLiteral(":/pictures/wheel/wheel%1.png").arg(type)).convertToFormat(QImage::Format_ARGB32);
}

const QStringList kLongNames = {"豪华全自动滚筒洗衣机一台",
                                "55英寸超高清智能电视",
                                "Super Deluxe Rice Cooker",
                                "精美茶具",
                                "电饭煲",
                                "雨伞",
                                "保温杯",
                                "纪念品",
                                "谢谢"};

} // namespace

// The lettering must stay off the ring under the needle's tip, or a letter's colour there would no
// longer match its sector. Both lists hold more names than the smaller layouts have prizes, so
// surplus names are covered too.
TEST(WheelPrizeLabels, TheSweepStillAwardsTheSectorUnderTheTipWhateverTheNames)
{
    for (int type = 1; type <= 4; ++type) {
        for (const QStringList &names : {kLongNames, QStringList{"A", "B", "C", "D", "E", "F", "G", "H"}}) {
            const QImage wheel = WheelPrizeLabels::paint(type, names);
            const WheelRules rules(type, 1, 1);
            const double r = WheelGeometry::tipSampleRadius(rules.layout());
            for (int angle = 0; angle < 360; ++angle)
                ASSERT_EQ(nearestCategory(wheel.pixel(at(type, r, angle)), type), rules.touchedPrize(angle))
                    << "layout " << type << " angle " << angle;
        }
    }
}

TEST(WheelPrizeLabels, EveryNamedSectorIsLetteredAndEveryOtherKeepsThePicture)
{
    for (int type = 1; type <= 4; ++type) {
        // Layout 3 takes five names, the fifth being for its losing sector (prize 0).
        QStringList names = kLongNames.mid(0, type == 3 ? 5 : WheelGeometry::layout(type).prizeCount);
        names[1].clear(); // an empty name box keeps the fixed label
        const QImage plain = plainWheel(type);
        const QImage named = WheelPrizeLabels::paint(type, names).convertToFormat(QImage::Format_ARGB32);
        for (const auto &sector : WheelPrizeLabels::sectors(type)) {
            const bool named5 = type == 3 && sector.prize == 0;
            // Both end degrees belong to the sector, hence the + 1: 40 to 51 is 12 degrees and
            // gets letters, 40 to 50 is 11 and keeps the picture.
            const bool wideEnough = sector.last - sector.first + 1 >= 12;
            const bool lettered = wideEnough && ((sector.prize > 0 && sector.prize != 2) || named5);
            const int changed = changedPixels(plain, named, type, sector);
            if (lettered)
                EXPECT_GT(changed, 50) << "layout " << type << " sector at " << sector.first;
            else
                EXPECT_EQ(changed, 0) << "layout " << type << " sector at " << sector.first;
        }
    }
}

TEST(WheelPrizeLabels, WithoutNamesTheWheelIsThePictureItself)
{
    for (int type = 1; type <= 4; ++type)
        EXPECT_EQ(WheelPrizeLabels::paint(type, {}).convertToFormat(QImage::Format_ARGB32), plainWheel(type)) << type;
}

TEST(WheelPrizeLabels, ANameFitsItsSectorOrIsShortenedWithAnEllipsis)
{
    struct Case
    {
        int type;
        QString name;
        bool whole;
    };
    const Case cases[] = {
        {1, "电饭煲", true},     {2, "茶具", true},
        {4, "豪华电饭煲", true}, {2, "豪华全自动滚筒洗衣机一台另送烘干机", false},
        {3, "保温杯", true},     {3, "Super Deluxe Rice Cooker With Steamer", false},
    };
    for (const Case &c : cases) {
        const auto &l = WheelGeometry::layout(c.type);
        for (const auto &sector : WheelPrizeLabels::sectors(c.type)) {
            if (sector.prize == 0)
                continue;
            const auto placed = WheelPrizeLabels::fit(c.type, sector, c.name);
            // A sliver (the red sector of the five-prize wheel spans six degrees) may stay as it is.
            if (sector.last - sector.first + 1 < 12 && !placed)
                continue;
            ASSERT_TRUE(placed) << c.name.toStdString() << " layout " << c.type << " sector at " << sector.first;
            // A name that fits must come back unchanged; a shortened one differs from the input
            // and ends in an ellipsis.
            EXPECT_EQ(placed->text == c.name, c.whole) << c.name.toStdString() << " " << placed->text.toStdString();
            if (!c.whole)
                EXPECT_TRUE(placed->text.endsWith(QChar(0x2026))) << placed->text.toStdString();
            EXPECT_GE(placed->pixelSize, WheelPrizeLabels::kMinPixelSize);
            // Within the lettering ring, and as wide as the line is high where it begins.
            EXPECT_GE(placed->innerRadius, WheelPrizeLabels::innerRadius() - 0.01);
            EXPECT_LE(placed->outerRadius, WheelPrizeLabels::outerRadius(l) + 0.01);
            // Twice the inner radius times the sine of half the span is the chord across the
            // sector where the text begins, its narrowest place. A 20 pixel font needs 20 * 1.2 +
            // 5 = 29, so in a 90 degree sector the text may begin no closer to the pivot than
            // about 20.5.
            const double halfSpan = ((sector.last - sector.first + 1) / 2.0) * WheelGeometry::kPi / 180.0;
            EXPECT_GE(2 * placed->innerRadius * std::sin(halfSpan), placed->pixelSize * 1.2 + 5)
                << c.name.toStdString() << " layout " << c.type << " sector at " << sector.first;
            // The text runs along the radius, so its measured width in the chosen font must equal
            // the length of ring it occupies.
            const double width =
                QFontMetricsF(WheelPrizeLabels::labelFont(placed->pixelSize)).horizontalAdvance(placed->text);
            EXPECT_NEAR(placed->outerRadius - placed->innerRadius, width, 0.01);
        }
    }
}

class WheelScreenLabels : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        panel = std::make_unique<WheelPanel>(*state);
        winners = std::make_unique<WinnersList>();
    }
    // The panel is built on a reference to the state, so the state is declared first: members are
    // destroyed in reverse order and it outlives the panel.
    std::unique_ptr<AppState> state;
    std::unique_ptr<WheelPanel> panel;
    std::unique_ptr<WinnersList> winners;
};

TEST_F(WheelScreenLabels, TheScreenShowsTheNamesOfTheNameBoxesWhenItOpens)
{
    const int type = 2;
    panel->chooseLayout(type);
    // The second name is empty at opening and is the one filled in later, so a screen that
    // followed the boxes live would gain a label.
    const QStringList names = {"彩电", "", "茶具", "雨伞"};
    for (int i = 0; i < 4; ++i)
        panel->nameBox(type, i + 1)->setText(names[i]);
    state->setWheelType(type);
    QPointer<WheelDrawScreen> screen = new WheelDrawScreen(*state, panel.get(), winners.get());
    screen->stage()->setAutoStep(false);
    screen->show();
    const QImage shown = screen->stage()->model().backgroundLayer().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(1024, 768));
    EXPECT_EQ(shown, WheelPrizeLabels::paint(type, names).convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(shown, plainWheel(type));
    // A name typed after the screen opened waits for the next opening.
    panel->nameBox(type, 2)->setText("电饭煲");
    EXPECT_EQ(screen->stage()->model().backgroundLayer().convertToFormat(QImage::Format_ARGB32), shown);
    screen->close();
}

TEST(WheelPrizeLabels, ThePlainFaceLinesUpWithTheWheelPicture)
{
    for (int type = 1; type <= 4; ++type) {
        const QImage plain = plainWheel(type);
        const QImage face =
            QImage(QStringLiteral(":/pictures/wheel/face%1.png").arg(type)).convertToFormat(QImage::Format_ARGB32);
        const WheelGeometry::Rect box = WheelPrizeLabels::faceBox(type);
        ASSERT_EQ(face.size(), QSize(box.width, box.height)) << type;
        // The hub and the sectors' rim band carry no lettering: there the face is the picture, pixel for pixel.
        const auto &l = WheelGeometry::layout(type);
        int differing = 0;
        // Three circles of 120 samples each: two close to the pivot and one 12 pixels outside the
        // lettering ring.
        for (double r : {10.0, 25.0, WheelPrizeLabels::outerRadius(l) + 12})
            for (int angle = 0; angle < 360; angle += 3) {
                // The face picture covers just its box, so a wheel pixel is shifted by the box's
                // corner before the face is read.
                const QPoint p = at(type, r, angle);
                if (face.pixel(p - QPoint(box.left, box.top)) != plain.pixel(p))
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << type;
    }
}
