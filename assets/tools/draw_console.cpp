// The settings console: its background, the header strip's heads and window buttons,
// the start/stop buttons and the two language flags.
//
// The console is a deep burgundy-to-navy window with gold trim; every button shares that
// trim so the heads, window buttons and activity buttons read as one family.

#include "AssetKit.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

#include <functional>

namespace {

using HouseColours::kGoldLight;
using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kBurgundy;
using HouseColours::kNavy;

const QColor kCrimson(0x8e, 0x14, 0x26);

// ---- background ---------------------------------------------------------------------

void paintConfetti(QPainter &p)
{
    // Fixed seed: the picture is identical on every run.
    QRandomGenerator rng(20240208);
    const QColor colours[] = {kGold, kGoldLight, QColor(0xff, 0x6a, 0x6a), QColor(0xff, 0xc0, 0x70),
                              QColor(0xe8, 0x9c, 0x3a)};
    for (int i = 0; i < 170; ++i) {
        // Each piece takes its random values in a fixed sequence, and the shape branches below
        // draw none of their own. A shape can therefore be restyled without moving other pieces,
        // while an extra draw added here would shift every piece after it.
        const qreal x = rng.bounded(800.0);
        const qreal y = 50 + rng.bounded(345.0);
        // Fainter over the left column and the panels, denser toward the right and bottom.
        qreal strength = 0.35 + 0.65 * (x / 800.0) * (0.5 + 0.5 * (y / 400.0));
        if (x < 225)
            strength *= 0.55;
        QColor c = colours[rng.bounded(5)];
        // The alpha starts between 30 and 84 and strength stays below 1, so the result is a valid
        // alpha without clamping. The faintest case is x = 0: 30 * 0.35 * 0.55 = 5.8, rounded to
        // 6.
        c.setAlpha(qRound((30 + rng.bounded(55)) * strength));
        // The painter is moved and turned so that each shape can be drawn around the origin.
        // Without the matching restore, offsets and rotations would add up from piece to piece.
        p.save();
        p.translate(x, y);
        p.rotate(rng.bounded(360.0));
        // bounded(10) gives 0 to 9, so about half the pieces are paper strips, three in ten are
        // dots and two in ten are stars.
        const int kind = rng.bounded(10);
        const qreal s = 1.6 + rng.bounded(3.2);
        if (kind < 5) {
            p.fillRect(QRectF(-s, -s * 0.45, 2 * s, s * 0.9), c);
        } else if (kind < 8) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(0, 0), s * 0.55, s * 0.55);
        } else {
            p.fillPath(AssetKit::star(QPointF(0, 0), s * 1.3, 0), c);
        }
        p.restore();
    }
}

void paintBokeh(QPainter &p)
{
    // Out-of-focus party lights, kept to the right half where pages leave the surface open.
    QRandomGenerator rng(1888);
    for (int i = 0; i < 14; ++i) {
        const QPointF c(430 + rng.bounded(370.0), 60 + rng.bounded(330.0));
        const qreal r = 10 + rng.bounded(26.0);
        const QColor tint = (i % 3 == 0) ? QColor(0xff, 0xb0, 0x80) : kGoldLight;
        QRadialGradient disc(c, r);
        // The disc is dimmer in the middle than near its rim, as an out-of-focus light looks. With
        // a = 23 the centre gets alpha 11 (integer division), rises to 23 at 85% of the radius and
        // then drops to 0 at the edge.
        const int a = 10 + rng.bounded(14);
        disc.setColorAt(0.0, AssetKit::withAlpha(tint, a / 2));
        disc.setColorAt(0.85, AssetKit::withAlpha(tint, a));
        disc.setColorAt(1.0, AssetKit::withAlpha(tint, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(c, r, r);
    }
}

void paintRibbons(QPainter &p)
{
    // Two silk streaks sweeping up to the right, mostly behind the right-hand pages.
    struct Ribbon
    {
        QPointF a, c1, c2, b;
        qreal width;
        int alpha;
    };
    // The curves start below the 400-pixel bottom edge and end beyond the right edge at 800, so
    // the flat ends of the bands fall outside the picture. Moving an end point inside would show a
    // square cut.
    const Ribbon ribbons[] = {
        {{120, 420}, {330, 300}, {520, 380}, {820, 170}, 46, 26},
        {{260, 430}, {450, 330}, {600, 420}, {830, 250}, 26, 20},
    };
    for (const Ribbon &r : ribbons) {
        QPainterPath centre(r.a);
        centre.cubicTo(r.c1, r.c2, r.b);
        // The stroker turns the centre curve into a closed outline of the given width, so the band
        // can be filled as a path with its own gradient.
        QPainterPathStroker stroker;
        stroker.setWidth(r.width);
        stroker.setCapStyle(Qt::FlatCap);
        const QPainterPath band = stroker.createStroke(centre);
        QLinearGradient g(r.a, r.b);
        g.setColorAt(0.0, AssetKit::withAlpha(kGold, 0));
        g.setColorAt(0.55, AssetKit::withAlpha(kGold, r.alpha));
        g.setColorAt(1.0, AssetKit::withAlpha(kGoldLight, r.alpha / 2));
        p.fillPath(band, g);
        QLinearGradient line(r.a, r.b);
        line.setColorAt(0.0, AssetKit::withAlpha(kGoldLight, 0));
        line.setColorAt(0.6, AssetKit::withAlpha(kGoldLight, r.alpha * 2));
        line.setColorAt(1.0, AssetKit::withAlpha(kGoldLight, r.alpha));
        p.setPen(QPen(QBrush(line), 1.0));
        p.setBrush(Qt::NoBrush);
        // The highlight is the centre curve moved straight up by half the width. The band's width
        // is measured across the curve, so where it slopes the line runs slightly inside the upper
        // edge.
        p.drawPath(centre.translated(0, -r.width / 2));
    }
}

void paintSparkle(QPainter &p, QPointF at, qreal size, int alpha)
{
    // Fixes the shape and warm white tint for the background's sparkles, so callers choose only
    // place, size and strength.
    AssetKit::drawSparkle(p, at, size, alpha, 1.6, 0.16, QColor(255, 250, 230));
}

void paintHeader(QPainter &p)
{
    const QRectF strip(0, 0, 800, 44);
    p.fillRect(strip, AssetKit::verticalGradient(strip, {{0.0, QColor(0x9c, 0x1a, 0x2c, 245)},
                                                         {0.5, QColor(0x6c, 0x0e, 0x1e, 245)},
                                                         {1.0, QColor(0x40, 0x07, 0x12, 250)}}));
    // Glass band over the upper half.
    const QRectF glass(0, 0, 800, 21);
    p.fillRect(glass,
               AssetKit::verticalGradient(glass, {{0.0, QColor(255, 255, 255, 58)}, {1.0, QColor(255, 255, 255, 10)}}));
    // A faint warm light in the middle of the bar.
    QRadialGradient warm(QPointF(330, 6), 360);
    warm.setColorAt(0.0, QColor(255, 190, 120, 40));
    warm.setColorAt(1.0, QColor(255, 190, 120, 0));
    p.fillRect(strip, warm);

    // Shadow the bar throws onto the body.
    const QRectF below(0, 44, 800, 10);
    p.fillRect(below, AssetKit::verticalGradient(below, {{0.0, QColor(0, 0, 0, 90)}, {1.0, QColor(0, 0, 0, 0)}}));
    // Gold rule under the bar, fading at the ends.
    QLinearGradient gold(0, 0, 800, 0);
    gold.setColorAt(0.0, AssetKit::withAlpha(kGoldDeep, 60));
    gold.setColorAt(0.12, kGold);
    gold.setColorAt(0.45, kGoldLight);
    gold.setColorAt(0.85, kGold);
    gold.setColorAt(1.0, AssetKit::withAlpha(kGoldDeep, 60));
    p.fillRect(QRectF(0, 43, 800, 1.5), gold);
    p.fillRect(QRectF(0, 44.5, 800, 0.8), QColor(0x2a, 0x04, 0x0a, 200));

    // Emblem left of the first head: a gold medallion carrying a red star.
    const QPointF c(27, 22);
    QPainterPath medal;
    medal.addEllipse(c, 15, 15);
    AssetKit::drawShadow(p, medal, QPointF(0, 1.5), 3, QColor(0, 0, 0, 150));
    QRadialGradient body(QPointF(c.x() - 5, c.y() - 6), 22);
    body.setColorAt(0.0, kGoldLight);
    body.setColorAt(0.5, kGold);
    body.setColorAt(1.0, kGoldDeep);
    p.fillPath(medal, body);
    QPainterPath inner;
    inner.addEllipse(c, 11.5, 11.5);
    QRadialGradient disc(QPointF(c.x() - 3, c.y() - 4), 16);
    disc.setColorAt(0.0, QColor(0xd8, 0x2a, 0x30));
    disc.setColorAt(1.0, QColor(0x7a, 0x0a, 0x14));
    p.fillPath(inner, disc);
    p.setPen(QPen(AssetKit::withAlpha(kGoldDeep, 220), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);
    p.drawPath(medal);
    // An upright five-pointed star reaches a full radius up but only about 0.81 of it down.
    // Lowering it by 0.8 centres it by eye in the disc: 8.5 * 0.19 / 2 is about 0.8.
    const QPainterPath star = AssetKit::star(QPointF(c.x(), c.y() + 0.8), 8.5, 0);
    p.fillPath(star, AssetKit::verticalGradient(star.boundingRect(), {{0.0, kGoldLight}, {1.0, kGold}}));
    QPainterPath shine;
    shine.addEllipse(QRectF(c.x() - 10, c.y() - 13.5, 20, 10));
    p.fillPath(shine, AssetKit::verticalGradient(shine.boundingRect(),
                                                 {{0.0, QColor(255, 255, 255, 110)}, {1.0, QColor(255, 255, 255, 0)}}));

    // Small gold diamonds between the heads (heads at x 54, 198, 343, 484, 77 wide).
    for (const qreal x : {164.5, 309.0, 452.5, 600.0}) {
        QPainterPath d;
        d.moveTo(x, 16);
        d.lineTo(x + 3.5, 20);
        d.lineTo(x, 24);
        d.lineTo(x - 3.5, 20);
        d.closeSubpath();
        p.fillPath(d, AssetKit::verticalGradient(d.boundingRect(), {{0.0, kGoldLight}, {1.0, kGoldDeep}}));
        // One gradient serves both side rules. Its peak lies behind the diamond, in the 10-pixel
        // gap between the two rectangles, so each rule is strongest next to the diamond and fades
        // outward.
        QLinearGradient side(x - 22, 0, x + 22, 0);
        side.setColorAt(0.0, AssetKit::withAlpha(kGold, 0));
        side.setColorAt(0.5, AssetKit::withAlpha(kGold, 120));
        side.setColorAt(1.0, AssetKit::withAlpha(kGold, 0));
        p.fillRect(QRectF(x - 22, 19.6, 17, 0.8), side);
        p.fillRect(QRectF(x + 5, 19.6, 17, 0.8), side);
    }
}

void paintClockInset(QPainter &p)
{
    const QRectF well(636, 351, 158, 38);
    const QPainterPath shape = AssetKit::roundedRect(well, 8);
    // A light lower lip makes the well look sunk into the surface.
    p.fillPath(AssetKit::roundedRect(well.adjusted(-1, -1, 1, 1.5), 9),
               AssetKit::verticalGradient(well, {{0.0, QColor(0, 0, 0, 120)}, {1.0, AssetKit::withAlpha(kGold, 90)}}));
    p.fillPath(shape, AssetKit::verticalGradient(
                          well, {{0.0, QColor(0x05, 0x06, 0x0e, 245)}, {1.0, QColor(0x14, 0x16, 0x26, 240)}}));
    // The inner shadow comes after the well's fill, which would hide it, and before the sheen, so
    // the glass appears to lie over the recess.
    AssetKit::drawInnerShadow(p, shape, QPointF(0, 2), 4, QColor(0, 0, 0, 220));
    // Faint glass sheen across the top of the well.
    const QRectF sheen(well.left() + 4, well.top() + 2, well.width() - 8, 12);
    p.fillPath(AssetKit::roundedRect(sheen, 6),
               AssetKit::verticalGradient(sheen, {{0.0, QColor(255, 255, 255, 22)}, {1.0, QColor(255, 255, 255, 0)}}));
}

// Paints from back to front: base colours, texture, lights and confetti, then the vignette, then
// the header, clock well and frame. Those last three come after the vignette so the darkening
// toward the rim does not dull them.
QImage drawBackground()
{
    QImage image = AssetKit::canvas(800, 400);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // This fill covers the full canvas, corners included. The picture is saved as a JPEG, which
    // has no transparency, so the rounded corners are left to the window mask.
    QLinearGradient base(0, 0, 800, 400);
    base.setColorAt(0.0, QColor(0x6e, 0x10, 0x22));
    base.setColorAt(0.45, QColor(0x3e, 0x0b, 0x26));
    base.setColorAt(1.0, kNavy);
    p.fillRect(image.rect(), base);

    QRadialGradient glow(QPointF(360, 130), 430);
    glow.setColorAt(0.0, QColor(0xc8, 0x22, 0x36, 125));
    glow.setColorAt(0.6, QColor(0xc2, 0x26, 0x3a, 25));
    glow.setColorAt(1.0, QColor(0xc2, 0x26, 0x3a, 0));
    p.fillRect(image.rect(), glow);
    QRadialGradient blueGlow(QPointF(760, 380), 320);
    blueGlow.setColorAt(0.0, QColor(0x30, 0x48, 0x9a, 70));
    blueGlow.setColorAt(1.0, QColor(0x30, 0x48, 0x9a, 0));
    p.fillRect(image.rect(), blueGlow);

    // Fine diagonal damask lines, barely visible, give the surface a woven texture.
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 7), 1));
    // Each line climbs 400 pixels to the right over the full height, so the first must start at
    // -400 for the pattern to reach the top left corner. Starting at 0 would leave a bare triangle
    // there.
    for (int x = -400; x < 800; x += 9)
        p.drawLine(QPointF(x, 400), QPointF(x + 400, 0));
    p.restore();

    paintBokeh(p);
    paintRibbons(p);
    paintConfetti(p);
    for (const auto &[x, y, s, a] : std::initializer_list<std::tuple<qreal, qreal, qreal, int>>{
             {588, 82, 6, 120}, {742, 140, 4.5, 100}, {690, 300, 5, 90}, {455, 372, 4, 70}, {238, 70, 3.5, 60}})
        paintSparkle(p, QPointF(x, y), s, a);

    // Vignette: darker toward the rim, especially the corners.
    QRadialGradient vignette(QPointF(400, 210), 470);
    vignette.setColorAt(0.0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.6, QColor(0, 0, 0, 15));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 150));
    p.fillRect(image.rect(), vignette);

    paintHeader(p);
    paintClockInset(p);

    // Window frame following the 10 px rounded corners of the window mask.
    const QRectF frame(0.5, 0.5, 799, 399);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AssetKit::verticalGradient(frame, {{0.0, AssetKit::withAlpha(kGoldLight, 170)},
                                                     {0.12, AssetKit::withAlpha(kGold, 120)},
                                                     {1.0, AssetKit::withAlpha(kGoldDeep, 110)}}),
                  1.0));
    p.drawRoundedRect(frame, 10, 10);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
    // One pixel further in, the radius drops from 10 to 9 so that both outlines keep the same
    // corner centres and stay parallel around the curve.
    p.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 9, 9);
    return image;
}

// ---- header heads ---------------------------------------------------------------------

const QRectF kHeadPill(2, 2.5, 73, 24);

QPainterPath headShape()
{
    return AssetKit::roundedRect(kHeadPill, kHeadPill.height() / 2);
}

qreal labelSize(const QString &text)
{
    // The first character decides for the whole label, so a label must not be empty. Below 0x80 it
    // counts as Latin and gets 15, otherwise 16: "Draw" is set at 15 and "抽奖" at 16. The letter
    // spacing in drawHead and drawActiveHead is chosen by the same test.
    return text.at(0).unicode() < 0x80 ? 15 : 16;
}

QImage drawHead(const QString &label)
{
    QImage image = AssetKit::canvas(77, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = headShape();
    AssetKit::drawShadow(p, shape, QPointF(0, 1.5), 2.5, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, shape, {QColor(0x6a, 0x10, 0x20), kGold.darker(115), 0.5, 1.1});
    const QPainterPath text = AssetKit::textPath(label, labelSize(label), kHeadPill.translated(0, -0.5),
                                                 label.at(0).unicode() < 0x80 ? 0.3 : 1.5);
    AssetKit::Lettering style;
    style.fill = AssetKit::goldGradient(text.boundingRect());
    style.shadow = QColor(0x20, 0x00, 0x05, 220);
    AssetKit::drawText(p, text, style);
    return image;
}

// Builds the lit oval in layers: a wide red glow, a tight dark shadow that separates it from the
// bar, the glossy body and last the hot core. The order matters because each layer partly covers
// the one before.
void paintHighlight(QPainter &p)
{
    QPainterPath oval;
    oval.addEllipse(QRectF(3, 3.5, 71, 23));
    AssetKit::drawShadow(p, oval, QPointF(0, 0), 5, QColor(0xff, 0x30, 0x20, 230));
    AssetKit::drawShadow(p, oval, QPointF(0, 1), 2, QColor(0x50, 0, 0, 160));
    AssetKit::drawGlossy(p, oval, {QColor(0xc4, 0x08, 0x10), QColor(0xff, 0x70, 0x50), 0.38, 1.0});
    // A hot core so the oval reads as lit from within.
    p.save();
    // The core gradient is painted through a rectangle, so the clip keeps it inside the oval. The
    // restore afterwards removes the clip for whatever is painted next.
    p.setClipPath(oval);
    QRadialGradient core(QPointF(38.5, 19), 30);
    core.setColorAt(0.0, QColor(0xff, 0x40, 0x20, 70));
    core.setColorAt(1.0, QColor(0xff, 0x60, 0x30, 0));
    p.fillRect(oval.boundingRect(), core);
    p.restore();
}

QImage drawHighlight()
{
    QImage image = AssetKit::canvas(77, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintHighlight(p);
    return image;
}

QImage drawActiveHead(const QString &label)
{
    // Starts from the same oval that is saved unlabelled as head_highlight.png and letters over
    // it, so a change to paintHighlight alters both.
    QImage image = drawHighlight();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath text =
        AssetKit::textPath(label, labelSize(label), QRectF(3, 3.5, 71, 23), label.at(0).unicode() < 0x80 ? 0.3 : 1.5);
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(text.boundingRect(), {{0.0, QColor(255, 255, 255)}, {1.0, kGoldLight}});
    style.shadow = QColor(0x5a, 0x00, 0x00, 240);
    style.shadowBlur = 2;
    AssetKit::drawText(p, text, style);
    return image;
}

// ---- window buttons ---------------------------------------------------------------------

QImage drawRoundButton(int width, int height, const QColor &base, bool hot,
                       const std::function<QPainterPath(QPointF, qreal)> &glyph)
{
    QImage image = AssetKit::canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle sits one pixel above the middle and keeps 3.5 pixels from the shorter side,
    // leaving room for glow and shadow. For 35 by 34 the centre is (17.5, 16) and the radius 13.5,
    // so the circle ends at 29.5 and 4.5 pixels remain below it.
    const QPointF c(width / 2.0, height / 2.0 - 1);
    const qreal r = std::min(width, height) / 2.0 - 3.5;
    QPainterPath circle;
    circle.addEllipse(c, r, r);
    if (hot)
        AssetKit::drawShadow(p, circle, QPointF(0, 0), 4, AssetKit::withAlpha(base.lighter(160), 220));
    AssetKit::drawShadow(p, circle, QPointF(0, 1.5), 2.5, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, circle, {hot ? base.lighter(125) : base, hot ? kGoldLight : kGold, 0.7, 1.4});
    // The glyph function receives the circle's centre and radius and returns a path in image
    // coordinates, so one button routine serves both marks at both sizes.
    const QPainterPath mark = glyph(c, r);
    AssetKit::Lettering style;
    style.fill = QColor(255, 255, 255, hot ? 255 : 240);
    style.shadow = QColor(0, 0, 0, 170);
    style.weight = 0;
    AssetKit::drawText(p, mark, style);
    return image;
}

QPainterPath minusGlyph(QPointF c, qreal r)
{
    // The length follows the radius, about 13 pixels for 13.5, but the thickness is fixed at 3.2.
    // The corner radius of 1.6 is half of that, which makes the ends fully round.
    return AssetKit::roundedRect(QRectF(c.x() - r * 0.48, c.y() - 1.6, r * 0.96, 3.2), 1.6);
}

QPainterPath crossGlyph(QPointF c, qreal r)
{
    // The bar is built around the origin because it is rotated there. Placed at the button's
    // centre first, it would swing away from it.
    QPainterPath bar = AssetKit::roundedRect(QRectF(-r * 0.55, -1.7, r * 1.1, 3.4), 1.7);
    QTransform a, b;
    // Qt applies the last-added operation to the points first, so translate followed by rotate
    // turns the bar and then moves it. Swapping the calls would rotate the offset too.
    a.translate(c.x(), c.y());
    a.rotate(45);
    b.translate(c.x(), c.y());
    b.rotate(-45);
    // Uniting the bars gives a single outline. Simply adding both to one path would leave a hole
    // where they cross, since a QPainterPath uses the odd-even fill rule by default.
    return a.map(bar).united(b.map(bar));
}

// ---- activity buttons -----------------------------------------------------------------

QImage drawActivityButton(const QString &label, bool start, bool hot)
{
    QImage image = AssetKit::canvas(152, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The body ends at 149.5 by 35.5 on a 152 by 40 canvas. Most of the spare space is at the
    // bottom, where the shadow falls.
    const QRectF body(2.5, 2.5, 147, 33);
    const QPainterPath shape = AssetKit::roundedRect(body, body.height() / 2);
    const QColor base = start ? QColor(0x1a, 0x8c, 0x3a) : QColor(0xb0, 0x10, 0x1a);
    const QColor deep = start ? QColor(0x06, 0x3a, 0x16) : QColor(0x4a, 0x04, 0x08);
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), 4,
                             start ? QColor(0x70, 0xff, 0x90, 200) : QColor(0xff, 0x70, 0x60, 200));
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 3, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, shape, {hot ? base.lighter(115) : base, hot ? kGoldLight : kGold, 0.42, 1.3});

    // Icon disc on the left carrying a play triangle or a stop square.
    const QPointF ic(body.left() + 19, body.center().y());
    QPainterPath disc;
    disc.addEllipse(ic, 11.5, 11.5);
    AssetKit::drawShadow(p, disc, QPointF(0, 1), 1.5, AssetKit::withAlpha(deep, 200));
    QRadialGradient discFill(QPointF(ic.x() - 3, ic.y() - 4), 16);
    discFill.setColorAt(0.0, QColor(255, 255, 255));
    discFill.setColorAt(1.0, QColor(0xe6, 0xe0, 0xd0));
    p.fillPath(disc, discFill);
    QPainterPath mark;
    if (start) {
        // The triangle runs from 3.6 left to 6.4 right of the disc's centre. Its centre of mass is
        // then only about 0.3 off the middle, whereas centring its box would make it look shifted
        // to the left.
        mark.moveTo(ic.x() - 3.6, ic.y() - 6.2);
        mark.lineTo(ic.x() + 6.4, ic.y());
        mark.lineTo(ic.x() - 3.6, ic.y() + 6.2);
        mark.closeSubpath();
    } else {
        mark = AssetKit::roundedRect(QRectF(ic.x() - 5, ic.y() - 5, 10, 10), 1.5);
    }
    p.fillPath(mark,
               AssetKit::verticalGradient(mark.boundingRect(), {{0.0, base.lighter(120)}, {1.0, base.darker(130)}}));

    const bool latin = label.at(0).unicode() < 0x80;
    // The disc ends 30.5 pixels into the body (19 + 11.5), so starting the text at 34 leaves a gap
    // of 3.5. The width of body minus 40 keeps 6 pixels free at the right end.
    const QRectF textBox(body.left() + 34, body.top(), body.width() - 40, body.height());
    const QPainterPath text = AssetKit::textPath(label, latin ? 19 : 18, textBox, latin ? 0.8 : 2.5);
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(text.boundingRect(),
                                            {{0.0, QColor(255, 255, 255)}, {1.0, QColor(0xf4, 0xf0, 0xe4)}});
    style.shadow = AssetKit::withAlpha(deep, 230);
    style.shadowBlur = 2;
    style.weight = 0.6;
    AssetKit::drawText(p, text, style);
    return image;
}

// ---- flags ------------------------------------------------------------------------------

// Flags are drawn flat at four times the size, waved, shaded and shadowed at that size,
// then reduced: the reduction gives clean edges to the curved outline.
constexpr int kFlagScale = 4;
// Also sets the flag width in drawConsole: (200 - 2 * 4) * 4 = 768 pixels at the enlarged size.
constexpr int kFlagMargin = 4; // each side at 1x, room for the soft shadow

QImage flatChina(int width)
{
    // Multiplying before dividing matters in integer arithmetic, as 2 / 3 alone would be 0. A
    // width of 768 gives a height of 512.
    const int height = width * 2 / 3;
    QImage image = AssetKit::canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(0xde, 0x29, 0x10));
    // The construction grid: the flag is 30 x 20 units; the stars sit in the upper-left
    // quarter. The large star points straight up; each small star turns one point to the
    // large star's centre.
    const qreal u = width / 30.0;
    const QColor yellow(0xff, 0xde, 0x00);
    const QPointF big(5, 5);
    p.fillPath(AssetKit::star(big * u, 3 * u, 0), yellow);
    for (const QPointF small : {QPointF(10, 2), QPointF(12, 4), QPointF(12, 7), QPointF(10, 9)}) {
        const QPointF toBig = big - small;
        // Image y grows downward, so negating it measures the angle clockwise from straight up.
        // For the star at (10, 2) the vector to (5, 5) is (-5, 3), which gives about -121 degrees,
        // pointing down and to the left.
        const qreal angle = qRadiansToDegrees(qAtan2(toBig.x(), -toBig.y()));
        p.fillPath(AssetKit::star(small * u, u, angle), yellow);
    }
    return image;
}

QImage flatBritain(int width)
{
    // 3:5, with the cross and saltire widths of the standard construction measured in
    // thirtieths of the height: saltire 6 (red 2 counterchanged), cross 6 with 2 of white
    // on each side.
    const int height = width * 3 / 5;
    QImage image = AssetKit::canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width;
    const qreal h = height;
    const qreal u = h / 30.0;
    const QColor blue(0x01, 0x21, 0x69);
    const QColor red(0xc8, 0x10, 0x2e);
    p.fillRect(image.rect(), blue);

    p.setPen(QPen(Qt::white, 6 * u, Qt::SolidLine, Qt::FlatCap));
    // Both diagonals run a tenth past the corners so that the flat line ends fall outside the
    // flag. Ending them at the corners would leave blue notches.
    p.drawLine(QPointF(-w * 0.1, -h * 0.1), QPointF(w * 1.1, h * 1.1));
    p.drawLine(QPointF(-w * 0.1, h * 1.1), QPointF(w * 1.1, -h * 0.1));

    // Counterchanged red: in each quarter the red lies on the same rotational side of its
    // diagonal (below it in the upper hoist, above it in the upper fly), touching the
    // diagonal, so the broad white shows on the other side.
    const QPointF centre(w / 2, h / 2);
    const QPointF corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    p.setPen(Qt::NoPen);
    for (const QPointF &corner : corners) {
        QPointF d = corner - centre;
        const qreal len = std::hypot(d.x(), d.y());
        d /= len;
        // The normal is the outward direction turned by a quarter, the same way for every corner,
        // which is what produces the rotational symmetry. For the upper left corner it points down
        // and left, for the upper right corner up and left.
        const QPointF n(d.y(), -d.x());
        QPainterPath strip;
        strip.moveTo(centre);
        // The strip overshoots the corner by a fifth so that its square end is cut off by the
        // clip. It is 2 units wide on one side of a white band reaching 3 units each way, leaving
        // 1 unit of white on the red side and 3 on the other.
        strip.lineTo(centre + d * len * 1.2);
        strip.lineTo(centre + d * len * 1.2 + n * 2 * u);
        strip.lineTo(centre + n * 2 * u);
        strip.closeSubpath();
        // The corner may lie above or left of the centre, which gives the rectangle a negative
        // width or height; normalized() turns it into a proper clip area.
        const QRectF quarter = QRectF(centre, corner).normalized();
        p.save();
        p.setClipRect(quarter);
        p.fillPath(strip, red);
        p.restore();
    }

    // The upright cross goes over the saltire and hides the strips' inner ends at the centre. Both
    // white bars must precede both red ones, or the second white bar would cut through the first
    // red one.
    p.fillRect(QRectF(0, h / 2 - 5 * u, w, 10 * u), Qt::white);
    p.fillRect(QRectF(w / 2 - 5 * u, 0, 10 * u, h), Qt::white);
    p.fillRect(QRectF(0, h / 2 - 3 * u, w, 6 * u), red);
    p.fillRect(QRectF(w / 2 - 3 * u, 0, 6 * u, h), red);
    return image;
}

// Expects a flat flag at the enlarged scale and returns it on a 200 by 200 transparent square. Its
// width may be at most 784 pixels, because columns are written from x = 16 on an 800-pixel canvas
// without a horizontal check; drawConsole passes 768.
QImage waveFlag(const QImage &flat)
{
    const int size = 200 * kFlagScale;
    const int fw = flat.width();
    const int fh = flat.height();
    const int left = kFlagMargin * kFlagScale;
    const int top = (size - fh) / 2 - kFlagScale; // a touch high: the shadow falls below

    // Each column is shifted vertically along a gentle wave that grows toward the fly, and
    // lit by its slope: rising cloth faces the light, falling cloth is in shade.
    QImage waved = AssetKit::canvas(size, size);
    const qreal amplitude = 3.2 * kFlagScale;
    for (int x = 0; x < fw; ++x) {
        const qreal t = qreal(x) / fw;
        const qreal phase = 2 * M_PI * 1.25 * t + 0.9;
        // The wave has a quarter of its strength at the left edge and full strength at the right.
        // The shift therefore stays within 12.8 pixels, or 3.2 in the finished flag.
        const qreal envelope = 0.25 + 0.75 * t;
        const int dy = qRound(amplitude * envelope * qSin(phase));
        const qreal slope = envelope * qCos(phase); // -1..1
        const qreal light = 1.0 + 0.17 * slope;
        // The sixth power limits the gloss to the strongest positive slopes. A slope of 0.77,
        // about the peak near 70% of the width, adds roughly 8 to each channel, while 0.5 adds
        // less than 1.
        const qreal sheen = 0.15 * std::pow(std::max(0.0, slope), 6);
        for (int y = 0; y < fh; ++y) {
            const int ty = top + y + dy;
            // Rows shifted off the canvas are dropped, since setPixel needs valid coordinates. A
            // 512-pixel flag starts at 140 and moves by at most 13, so it stays inside.
            if (ty < 0 || ty >= size)
                continue;
            const QRgb s = flat.pixel(x, y);
            auto channel = [&](int v) { return qBound(0, qRound(v * light + 255 * sheen), 255); };
            // A slight darkening toward top and bottom edges rounds the cloth.
            const qreal edge = qreal(y) / fh;
            // The brightest row is at 42% of the height. The factor falls to about 0.94 at the top
            // and 0.84 at the bottom, so the lower edge is darker.
            const qreal round = 1.0 - 0.10 * std::pow(std::abs(edge - 0.42) * 2, 3);
            waved.setPixel(
                left + x, ty,
                qRgba(channel(qRed(s) * round), channel(qGreen(s) * round), channel(qBlue(s) * round), qAlpha(s)));
        }
    }

    QImage result = AssetKit::canvas(size, size);
    {
        QPainter p(&result);
        // QImage shares its pixels until one copy is painted on, so recolouring this copy leaves
        // waved intact for the later steps.
        QImage shadow = waved;
        {
            QPainter sp(&shadow);
            // SourceIn keeps the flag's outline and replaces its colours with translucent black,
            // which turns the copy into a silhouette. The inner block ends the painter before the
            // blur works on the image.
            sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            sp.fillRect(shadow.rect(), QColor(0, 0, 0, 120));
        }
        AssetKit::blur(shadow, 5 * kFlagScale);
        p.drawImage(QPointF(1.5 * kFlagScale, 3.5 * kFlagScale), shadow);
        p.drawImage(0, 0, waved);
        // A thin dark hem keeps the edge crisp on light backgrounds.
        QImage hem = waved;
        {
            QPainter hp(&hem);
            hp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            hp.fillRect(hem.rect(), QColor(0, 0, 0, 60));
        }
        QImage inner = waved;
        AssetKit::blur(inner, 2);
        QPainter hp(&hem);
        // DestinationOut erases the hem wherever the blurred copy is opaque. Blurring thins the
        // copy only near the outline, so just a narrow dark edge survives.
        hp.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        hp.drawImage(0, 0, inner);
        // The painter is closed before its image is used as a source for the next draw.
        hp.end();
        p.drawImage(0, 0, hem);
    }
    return result.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The arrows of the console's spin and time boxes (drawn at twice the size they are shown).
QImage drawSpinArrow(bool up)
{
    QImage image = AssetKit::canvas(16, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, up ? 9 : 1);
    arrow.lineTo(15, up ? 9 : 1);
    // The tip takes the row opposite the base: y 1 over a base at 9 for up, the reverse for down.
    // The 1-pixel inset leaves room for smoothed edges.
    arrow.lineTo(8, up ? 1 : 9);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0x7a, 0x14, 0x20));
    return image;
}

// ---- theme --------------------------------------------------------------------------------

void drawConsole(AssetKit &kit)
{
    kit.save(drawBackground(), "console/background.jpg");

    struct Head
    {
        const char *role;
        QString zh;
        QString en;
    };
    const Head heads[] = {{"draw", QStringLiteral("抽奖"), QStringLiteral("Draw")},
                          {"redeem", QStringLiteral("兑奖"), QStringLiteral("Redeem")},
                          {"voice", QStringLiteral("语音"), QStringLiteral("Voice")},
                          {"ads", QStringLiteral("广告"), QStringLiteral("Ads")}};
    for (const Head &head : heads) {
        // The stem and a suffix form the file name, for example console/head_draw_zh_active.png,
        // so a new role in the table yields four pictures.
        const QString stem = QStringLiteral("console/head_%1_").arg(QLatin1String(head.role));
        kit.save(drawHead(head.zh), stem + "zh.png");
        kit.save(drawHead(head.en), stem + "en.png");
        kit.save(drawActiveHead(head.zh), stem + "zh_active.png");
        kit.save(drawActiveHead(head.en), stem + "en_active.png");
    }
    kit.save(drawHighlight(), "console/head_highlight.png");

    const QColor navyButton(0x24, 0x38, 0x78);
    const QColor redButton(0xc0, 0x18, 0x22);
    kit.save(drawRoundButton(35, 34, navyButton, false, minusGlyph), "console/minimise.png");
    kit.save(drawRoundButton(35, 34, navyButton, true, minusGlyph), "console/minimise_hot.png");
    kit.save(drawRoundButton(38, 37, redButton, false, crossGlyph), "console/close.png");
    kit.save(drawRoundButton(38, 37, redButton, true, crossGlyph), "console/close_hot.png");

    struct Activity
    {
        const char *file;
        QString label;
        bool start;
    };
    const Activity activities[] = {
        {"start_activity_zh", QStringLiteral("启动活动"), true},
        {"start_activity_en", QStringLiteral("Start"), true},
        {"stop_activity_zh", QStringLiteral("停止活动"), false},
        {"stop_activity_en", QStringLiteral("Stop"), false},
    };
    for (const Activity &a : activities) {
        const QString stem = QStringLiteral("console/") + QLatin1String(a.file);
        kit.save(drawActivityButton(a.label, a.start, false), stem + ".png");
        kit.save(drawActivityButton(a.label, a.start, true), stem + "_hot.png");
    }

    kit.save(drawSpinArrow(true), "console/spin_up.png");
    kit.save(drawSpinArrow(false), "console/spin_down.png");

    // The width leaves a margin on both sides once waveFlag reduces it: 768 / 4 = 192, plus 4 on
    // each side, makes 200. Both flags share it and differ only in height, 512 against 460.
    const int flagWidth = (200 - 2 * kFlagMargin) * kFlagScale;
    kit.save(waveFlag(flatChina(flagWidth)), "flags/china.png");
    kit.save(waveFlag(flatBritain(flagWidth)), "flags/britain.png");
}

} // namespace

ASSET_THEME("console", drawConsole);
