// The redemption desk and the past winners window: the background behind the winners list, the
// look-up strip, the claim panel with its button, the past-winners button, and the past winners
// window's background, header and close button.
//
// Same family as the console (burgundy, navy, gold trim). The list background stays pale and quiet
// so that black row text reads over it at any point; the festive touches sit at its edges.

#include "AssetKit.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

namespace {

using HouseColours::kGoldLight;
using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kBurgundy;
using HouseColours::kNavy;


// The rule runs from x = 0 across the given width, with y as its top edge. Its colour stops are
// fractions of that width, so the faded ends grow with it: at 980 pixels the outer 15% on each
// side, 147 pixels, fades to nothing.
void paintGoldRule(QPainter &p, qreal y, qreal width, qreal thickness = 1.2)
{
    // Both end points share y = 0, so colour changes along x only and a rule at a different height
    // gets the same sweep.
    QLinearGradient gold(0, 0, width, 0);
    gold.setColorAt(0.0, AssetKit::withAlpha(kGoldDeep, 0));
    gold.setColorAt(0.15, kGold);
    gold.setColorAt(0.5, kGoldLight);
    gold.setColorAt(0.85, kGold);
    gold.setColorAt(1.0, AssetKit::withAlpha(kGoldDeep, 0));
    p.fillRect(QRectF(0, y, width, thickness), gold);
}

// A small lucky knot (a diamond of cord with a tassel), used as a corner ornament.
void paintKnot(QPainter &p, QPointF c, qreal s, int alpha)
{
    // The corners lie s away from c, so s is half the diamond's width; the disc, tassel and cord
    // below scale from it too.
    QPainterPath diamond;
    diamond.moveTo(c.x(), c.y() - s);
    diamond.lineTo(c.x() + s, c.y());
    diamond.lineTo(c.x(), c.y() + s);
    diamond.lineTo(c.x() - s, c.y());
    diamond.closeSubpath();
    const QColor red(0xc8, 0x20, 0x2c);
    p.fillPath(diamond, AssetKit::withAlpha(red, alpha));
    // This pen also draws the tassel and the cord at the end, since the fillPath in between does
    // not use it. The function does not put the caller's pen and brush back.
    p.setPen(QPen(AssetKit::withAlpha(kGoldDeep, alpha), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(diamond);
    QPainterPath inner;
    inner.addEllipse(c, s * 0.32, s * 0.32);
    p.fillPath(inner, AssetKit::withAlpha(kGold, alpha));
    // Three strands start 1.5 apart at the bottom corner and end 2.5 apart, so the tassel flares.
    // With s = 9 they reach 18.9 below the centre, while the cord above reaches 14.4.
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(c.x() + i * 1.5, c.y() + s), QPointF(c.x() + i * 2.5, c.y() + s * 2.1));
    p.drawLine(QPointF(c.x(), c.y() - s), QPointF(c.x(), c.y() - s * 1.6));
}

// ---- list background --------------------------------------------------------------------

QImage drawListBackground()
{
    const int w = 800, h = 244;
    QImage image = AssetKit::canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), AssetKit::verticalGradient(QRectF(0, 0, w, h), {{0.0, QColor(0xff, 0xfd, 0xf6)},
                                                                             {1.0, QColor(0xfb, 0xf0, 0xdc)}}));

    // A fine lattice of gold, barely there, like the weave of festive paper.
    p.setPen(QPen(AssetKit::withAlpha(kGoldDeep, 16), 1));
    // Each line shifts sideways by h over the full height, so starting at -h is what covers the
    // left side; starting at 0 would leave a bare triangle there. The two directions cross to form
    // the lattice.
    for (int x = -h; x < w; x += 16) {
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));
        p.drawLine(QPointF(x, 0), QPointF(x + h, h));
    }

    // A warm glow on the right and a soft ribbon sweeping along the bottom.
    QRadialGradient warm(QPointF(690, 120), 260);
    // Both stops keep the same red, green and blue and differ only in alpha, so the glow fades
    // without changing hue.
    warm.setColorAt(0.0, QColor(0xff, 0xd6, 0x9a, 70));
    warm.setColorAt(1.0, QColor(0xff, 0xd6, 0x9a, 0));
    // Filling the whole canvas is harmless: past the radius of 260 the gradient keeps its last
    // stop, which is fully transparent.
    p.fillRect(image.rect(), warm);
    // Each tuple is the starting height, ribbon width and peak strength. The centre line runs from
    // x = -20 to 820, so the flat ends of the stroke fall outside the 800-pixel canvas and no cut
    // edge shows.
    for (const auto &[y0, width, alpha] : {std::tuple{230.0, 34.0, 26}, std::tuple{248.0, 18.0, 20}}) {
        QPainterPath centre(QPointF(-20, y0));
        centre.cubicTo(QPointF(240, y0 - 70), QPointF(520, y0 + 10), QPointF(820, y0 - 120));
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        const QPainterPath band = stroker.createStroke(centre);
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0.0, QColor(0xd0, 0x30, 0x3a, 0));
        g.setColorAt(0.5, QColor(0xd0, 0x30, 0x3a, alpha));
        // The right end turns gold at twice the middle alpha: 52 for the first ribbon and 40 for
        // the second. The left end starts at zero.
        g.setColorAt(1.0, AssetKit::withAlpha(kGold, alpha * 2));
        p.fillPath(band, g);
    }

    // Watermark on the right: a gift box with a bow, in faint gold line work.
    p.save();
    // From here the box is drawn around its own origin, nearly at the centre of the warm glow
    // (690, 120). The surrounding save and restore keep this shift away from the confetti and
    // knots.
    p.translate(690, 118);
    const QColor line = AssetKit::withAlpha(kGoldDeep, 46);
    p.setPen(QPen(line, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // This faint brush stays active for the lid and the bow as well, so they are tinted as well as
    // outlined.
    p.setBrush(AssetKit::withAlpha(kGold, 14));
    p.drawRoundedRect(QRectF(-52, -18, 104, 70), 5, 5);
    // The lid spans -34 to -16 while the box starts at -18, so they overlap by two pixels and
    // leave no gap.
    p.drawRoundedRect(QRectF(-58, -34, 116, 18), 4, 4);
    p.drawLine(QPointF(0, -34), QPointF(0, 52));
    QPainterPath bow;
    bow.moveTo(0, -34);
    // Each loop starts and ends at the knot point (0, -34) and is shaped only by its two control
    // points; the second loop mirrors the first in x.
    bow.cubicTo(-30, -70, -50, -40, 0, -34);
    bow.moveTo(0, -34);
    bow.cubicTo(30, -70, 50, -40, 0, -34);
    p.drawPath(bow);
    p.restore();

    // Sparse confetti along the top and bottom edges only, away from the lines of text.
    QRandomGenerator rng(8300);
    // The index drawn below is bounded by 4, the length of this array, so the two must change
    // together.
    const QColor colours[] = {kGold, QColor(0xe0, 0x48, 0x50), QColor(0xf0, 0x9a, 0x40), kGoldDeep};
    // The fixed seed makes each run scatter the same confetti. A piece takes six draws in order:
    // x, y, colour, alpha, angle and size. Adding, removing or reordering a draw changes the
    // pieces that follow.
    for (int i = 0; i < 60; ++i) {
        const qreal x = rng.bounded(800.0);
        const bool top = i % 2 == 0;
        // Even pieces land from y = 2 up to 16, odd ones from 241 back to 225. Either branch takes
        // one draw, so the sequence stays in step.
        const qreal y = top ? rng.bounded(14.0) + 2 : h - 3 - rng.bounded(16.0);
        QColor c = colours[rng.bounded(4)];
        // The upper bound is exclusive, giving alphas of 40 to 79. Only the local copy of the
        // colour changes, not the palette.
        c.setAlpha(40 + rng.bounded(40));
        // Without this save and its restore, the shift and rotation of one piece would add to
        // those of the next.
        p.save();
        p.translate(x, y);
        p.rotate(rng.bounded(360.0));
        const qreal s = 1.5 + rng.bounded(2.5);
        // One piece in five, 12 of the 60, is a star; the others are thin strips of length 2s and
        // thickness 0.8s.
        if (i % 5 == 0)
            p.fillPath(AssetKit::star(QPointF(0, 0), s * 1.4, 0), c);
        else
            p.fillRect(QRectF(-s, -s * 0.4, 2 * s, s * 0.8), c);
        p.restore();
    }
    // With h = 244 the knots centre on y = 200 and span roughly 185.6 to 218.9, which keeps them
    // above the band of bottom confetti.
    paintKnot(p, QPointF(22, h - 44), 9, 70);
    paintKnot(p, QPointF(w - 22, h - 44), 9, 70);
    return image;
}

// ---- look-up strip and claim panel --------------------------------------------------------

QImage drawLookupStrip()
{
    const int w = 800, h = 55;
    QImage image = AssetKit::canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The body ends at y = 50 on a 55-pixel canvas, leaving five rows below for the shadow, which
    // is shifted down by 2.
    const QRectF body(8, 3, w - 16, h - 8);
    const QPainterPath shape = AssetKit::roundedRect(body, 10);
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 3, QColor(0, 0, 0, 150));
    p.fillPath(shape, AssetKit::verticalGradient(
                          body, {{0.0, QColor(0x2a, 0x10, 0x2c, 235)}, {1.0, QColor(0x14, 0x12, 0x34, 240)}}));
    // Glass over the upper half and a gold rim.
    const QRectF glass(body.left(), body.top(), body.width(), body.height() / 2);
    // The glass is a plain rectangle, so the clip trims it to the rounded corners. The clip must
    // be dropped before the rim is stroked, because that stroke is centred on the edge and its
    // outer half would be cut off.
    p.save();
    p.setClipPath(shape);
    p.fillRect(glass,
               AssetKit::verticalGradient(glass, {{0.0, QColor(255, 255, 255, 40)}, {1.0, QColor(255, 255, 255, 6)}}));
    p.restore();
    p.setPen(QPen(AssetKit::verticalGradient(body, {{0.0, kGoldLight}, {1.0, kGoldDeep}}), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // A magnifier mark at the left end of the strip.
    p.setPen(QPen(AssetKit::withAlpha(kGold, 230), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The lens relies on the brush still being off. Its rim at 45 degrees lies about 4.95 right of
    // and below (30, 24), which is where the handle starts, at (35, 29).
    p.drawEllipse(QPointF(30, 24), 7, 7);
    p.drawLine(QPointF(35, 29), QPointF(41, 35));
    return image;
}

// Paints from back to front: shadow, glossy pill, trophy badge, then the sunken well. The badge is
// placed relative to the body, but the well uses fixed canvas coordinates, so resizing the panel
// moves one and not the other.
QImage drawClaimPanel()
{
    const int w = 700, h = 48;
    QImage image = AssetKit::canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(3, 2, w - 6, h - 6);
    // A radius of half the height, 21 for a body 42 high, turns the short sides into full half
    // circles.
    const QPainterPath shape = AssetKit::roundedRect(body, body.height() / 2);
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 3, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, shape, {QColor(0x9a, 0x14, 0x24), kGold, 0.35, 1.3});
    // Gold trophy badge on the left.
    const QPointF c(body.left() + 22, body.center().y());
    QPainterPath disc;
    disc.addEllipse(c, 15, 15);
    // The bright centre is moved up and left to suggest light from that side. The farthest point
    // of the disc is about 21.4 away (15 plus an offset of 6.4), so the radius of 22 brings nearly
    // full deep gold to the lower right rim.
    QRadialGradient gold(QPointF(c.x() - 4, c.y() - 5), 22);
    gold.setColorAt(0.0, kGoldLight);
    gold.setColorAt(0.6, kGold);
    gold.setColorAt(1.0, kGoldDeep);
    p.fillPath(disc, gold);
    p.setPen(QPen(AssetKit::withAlpha(kBurgundy, 200), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(disc);
    // The outline goes down the right side, across the foot and back up the left in mirror image,
    // ending at its starting point. An edit to one side needs its counterpart on the other.
    QPainterPath cup;
    cup.moveTo(c.x() - 7, c.y() - 7);
    cup.lineTo(c.x() + 7, c.y() - 7);
    cup.cubicTo(QPointF(c.x() + 7, c.y() + 2), QPointF(c.x() + 3, c.y() + 4), QPointF(c.x() + 1.5, c.y() + 4));
    cup.lineTo(c.x() + 1.5, c.y() + 7);
    cup.lineTo(c.x() + 5, c.y() + 8.5);
    cup.lineTo(c.x() - 5, c.y() + 8.5);
    cup.lineTo(c.x() - 1.5, c.y() + 7);
    cup.lineTo(c.x() - 1.5, c.y() + 4);
    cup.cubicTo(QPointF(c.x() - 3, c.y() + 4), QPointF(c.x() - 7, c.y() + 2), QPointF(c.x() - 7, c.y() - 7));
    p.fillPath(cup, QColor(0x8e, 0x14, 0x26));
    p.setPen(QPen(QColor(0x8e, 0x14, 0x26), 1.6));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 90 and spanning 180 gives the left half of the ellipse; the next line starts at
    // 270 for the right half.
    p.drawArc(QRectF(c.x() - 11, c.y() - 6, 6, 7), 90 * 16, 180 * 16);
    p.drawArc(QRectF(c.x() + 5, c.y() - 6, 6, 7), 270 * 16, 180 * 16);
    // A recessed well where the name box sits.
    const QPainterPath well = AssetKit::roundedRect(QRectF(378, 8, 190, 32), 6);
    // The fill is translucent, so the gloss of the panel still shows through the darkened well,
    // from x = 378 to 568.
    p.fillPath(well, QColor(0x3a, 0x04, 0x0c, 120));
    AssetKit::drawInnerShadow(p, well, QPointF(0, 1.5), 2, QColor(0, 0, 0, 160));
    return image;
}

// Draws one button state. The hot state adds a glow, a lighter body and a brighter rim but leaves
// the geometry alone, so label and icon keep their places when the pictures are swapped. The icon
// may be null; the label then gets the space the icon would have taken.
QImage drawPillButton(int w, int h, const QString &label, const QColor &base, bool hot, qreal textSize,
                      void (*icon)(QPainter &, QPointF, const QColor &))
{
    QImage image = AssetKit::canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin is 2.5 at the top and sides but 4.5 at the bottom, where the shadow falls. A
    // 116×38 button gets a body of 111×31.
    const QRectF body(2.5, 2.5, w - 5, h - 7);
    const QPainterPath shape = AssetKit::roundedRect(body, body.height() / 2);
    // The glow goes down before the drop shadow and the body, so it shows only around the outside.
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), 4, AssetKit::withAlpha(base.lighter(170), 210));
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 2.5, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, shape, {hot ? base.lighter(118) : base, hot ? kGoldLight : kGold, 0.45, 1.3});
    qreal left = body.left() + 8;
    if (icon) {
        // The icon centre sits 18 in and the icons here use a disc of radius 10, ending at 28; the
        // text starts at 30. A larger disc would run into the label.
        icon(p, QPointF(body.left() + 18, body.center().y()), base);
        left = body.left() + 30;
    }
    // At 116 wide with an icon, the box runs from 32.5 to 105.5, leaving 73 pixels for the label.
    const QRectF textBox(left, body.top(), body.right() - 8 - left, body.height());
    const QPainterPath text = AssetKit::textPath(label, textSize, textBox, 1.5);
    AssetKit::Lettering style;
    // The gradient spans the bounds of the letters rather than the button, so the label shows the
    // full change from white to gold.
    style.fill = AssetKit::verticalGradient(text.boundingRect(), {{0.0, QColor(255, 255, 255)}, {1.0, kGoldLight}});
    // The shadow is a much darker shade of the button's own colour: Qt's darker(260) divides the
    // brightness by 2.6.
    style.shadow = AssetKit::withAlpha(base.darker(260), 230);
    style.shadowBlur = 2;
    style.weight = 0.5;
    AssetKit::drawText(p, text, style);
    return image;
}

// Has the signature drawPillButton expects of an icon: painter, centre, and the button's base
// colour, which is darkened for the tick. In a hot button it still receives the normal base, so
// the icon does not change.
void checkIcon(QPainter &p, QPointF c, const QColor &base)
{
    QPainterPath disc;
    disc.addEllipse(c, 10, 10);
    p.fillPath(disc, AssetKit::verticalGradient(disc.boundingRect(), {{0.0, Qt::white}, {1.0, kGoldLight}}));
    p.setPen(QPen(base.darker(130), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(c.x() - 5, c.y());
    tick.lineTo(c.x() - 1.5, c.y() + 4);
    tick.lineTo(c.x() + 5.5, c.y() - 4.5);
    p.drawPath(tick);
}

// A clock face on the same pale disc as the other icons. The brush has to be off before the ring
// is drawn, or the ellipse would be filled over the disc. Both hands, 4.5 and about 3.8 long, stop
// inside the ring of radius 6.5.
void historyIcon(QPainter &p, QPointF c, const QColor &base)
{
    QPainterPath disc;
    disc.addEllipse(c, 10, 10);
    p.fillPath(disc, AssetKit::verticalGradient(disc.boundingRect(), {{0.0, Qt::white}, {1.0, kGoldLight}}));
    p.setPen(QPen(base.darker(120), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 6.5, 6.5);
    p.drawLine(c, QPointF(c.x(), c.y() - 4.5));
    p.drawLine(c, QPointF(c.x() + 3.5, c.y() + 1.5));
}

// A small sheet of ruled cells with an arrow leaving it: the export buttons.
void exportIcon(QPainter &p, QPointF c, const QColor &base)
{
    QPainterPath disc;
    disc.addEllipse(c, 10, 10);
    p.fillPath(disc, AssetKit::verticalGradient(disc.boundingRect(), {{0.0, Qt::white}, {1.0, kGoldLight}}));
    // The sheet reaches 5.5 to the left of centre but only 3.5 to the right, making room for the
    // arrow, whose tip is at 7.
    const QRectF sheet(c.x() - 5.5, c.y() - 5.5, 9, 11);
    p.setPen(QPen(base.darker(125), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sheet);
    p.setPen(QPen(base.darker(110), 0.9));
    // Two rules at thirds of the 11-pixel height, about 3.7 apart, and one line down the middle
    // make six cells.
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(sheet.left(), sheet.top() + i * sheet.height() / 3),
                   QPointF(sheet.right(), sheet.top() + i * sheet.height() / 3));
    p.drawLine(QPointF(sheet.center().x(), sheet.top()), QPointF(sheet.center().x(), sheet.bottom()));
    // The arrow comes last so that it crosses over the sheet, in a fixed red that does not follow
    // the base colour.
    p.setPen(QPen(QColor(0xc0, 0x18, 0x22), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tip(c.x() + 7, c.y() + 1);
    p.drawLine(QPointF(c.x() + 1, c.y() + 1), tip);
    p.drawLine(tip, QPointF(tip.x() - 2.8, tip.y() - 2.8));
    p.drawLine(tip, QPointF(tip.x() - 2.8, tip.y() + 2.8));
}

// ---- past winners window ------------------------------------------------------------------

QImage drawWindowBackground()
{
    const int w = 984, h = 455;
    QImage image = AssetKit::canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, w, h);
    base.setColorAt(0.0, QColor(0x6e, 0x10, 0x22));
    base.setColorAt(0.5, QColor(0x3e, 0x0b, 0x26));
    base.setColorAt(1.0, kNavy);
    p.fillRect(image.rect(), base);
    p.setPen(QPen(QColor(255, 255, 255, 7), 1));
    // Starting at -h lets the slanted lines cover the left side too, as in the list background,
    // but here they run in one direction only.
    for (int x = -h; x < w; x += 9)
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    // The half-pixel inset centres the one-pixel pen on the outermost pixels: the left line covers
    // x = 0 to 1 and the right one 983 to 984. On whole coordinates antialiasing would smear each
    // line over two pixels.
    const QRectF frame(0.5, 0.5, w - 1, h - 1);
    p.setPen(QPen(AssetKit::verticalGradient(frame, {{0.0, kGoldLight}, {1.0, kGoldDeep}}), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    return image;
}

// Builds the strip from back to front: red gradient, glass, warm glow and gold rule, then the
// medallion, both titles and the diamonds. The horizontal positions are fixed canvas coordinates,
// so a change of width does not move them.
QImage drawWindowHeader()
{
    const int w = 980, h = 40;
    QImage image = AssetKit::canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF strip(0, 0, w, h);
    p.fillRect(strip, AssetKit::verticalGradient(strip, {{0.0, QColor(0x9c, 0x1a, 0x2c)},
                                                         {0.5, QColor(0x6c, 0x0e, 0x1e)},
                                                         {1.0, QColor(0x40, 0x07, 0x12)}}));
    const QRectF glass(0, 0, w, h / 2.0);
    p.fillRect(glass,
               AssetKit::verticalGradient(glass, {{0.0, QColor(255, 255, 255, 58)}, {1.0, QColor(255, 255, 255, 10)}}));
    QRadialGradient warm(QPointF(300, 4), 420);
    warm.setColorAt(0.0, QColor(255, 190, 120, 50));
    warm.setColorAt(1.0, QColor(255, 190, 120, 0));
    p.fillRect(strip, warm);
    // Starting 1.5 above the bottom with a thickness of 1.5, the rule ends exactly on the canvas
    // edge.
    paintGoldRule(p, h - 1.5, w, 1.5);

    // Medallion with a star, then the title.
    const QPointF c(26, 20);
    QPainterPath medal;
    medal.addEllipse(c, 14, 14);
    AssetKit::drawShadow(p, medal, QPointF(0, 1.5), 3, QColor(0, 0, 0, 150));
    QRadialGradient body(QPointF(c.x() - 5, c.y() - 6), 20);
    body.setColorAt(0.0, kGoldLight);
    body.setColorAt(0.5, kGold);
    body.setColorAt(1.0, kGoldDeep);
    p.fillPath(medal, body);
    QPainterPath inner;
    // A radius of 10.5 inside the medal's 14 leaves a gold ring 3.5 wide.
    inner.addEllipse(c, 10.5, 10.5);
    p.fillPath(inner, QColor(0xb0, 0x14, 0x20));
    const QPainterPath star = AssetKit::star(QPointF(c.x(), c.y() + 0.8), 8, 0);
    p.fillPath(star, AssetKit::verticalGradient(star.boundingRect(), {{0.0, kGoldLight}, {1.0, kGold}}));

    // The title box ends at x = 220, the English one runs from 226 to 336 and the first diamond
    // begins near 416. A longer title needs these moved together.
    const QPainterPath title = AssetKit::textPath(QStringLiteral("以往中奖记录"), 19, QRectF(50, 2, 170, 36), 2.5);
    AssetKit::Lettering style;
    style.fill = AssetKit::goldGradient(title.boundingRect());
    style.shadow = QColor(0x20, 0x00, 0x05, 230);
    style.shadowBlur = 2;
    style.weight = 0.5;
    AssetKit::drawText(p, title, style);
    const QPainterPath sub = AssetKit::textPath(QStringLiteral("PAST WINNERS"), 11, QRectF(226, 4, 110, 34), 1.6);
    AssetKit::Lettering subStyle;
    subStyle.fill = AssetKit::withAlpha(kGoldLight, 170);
    subStyle.weight = 0;
    AssetKit::drawText(p, sub, subStyle);

    // Gold diamonds trailing off toward the close button.
    for (int i = 0; i < 5; ++i) {
        // The centres fall at 420, 516, 612, 708 and 804.
        const qreal x = 420 + i * 96;
        QPainterPath d;
        d.moveTo(x, 15);
        d.lineTo(x + 3.5, 20);
        d.lineTo(x, 25);
        d.lineTo(x - 3.5, 20);
        d.closeSubpath();
        // Alpha drops by 30 a step, from 200 to 80. The formula stays positive only up to i = 6,
        // so a longer row needs a smaller step.
        p.fillPath(d, AssetKit::withAlpha(kGold, 200 - i * 30));
    }
    return image;
}

// The hot and normal states share one geometry, a circle of radius 12.5 around (16, 15.5), so
// swapping them does not shift the cross. The centre is half a pixel high, leaving more room for
// the shadow below.
QImage drawCloseButton(bool hot)
{
    const int size = 32;
    QImage image = AssetKit::canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0 - 0.5);
    const qreal r = size / 2.0 - 3.5;
    QPainterPath circle;
    circle.addEllipse(c, r, r);
    const QColor base(0xc0, 0x18, 0x22);
    if (hot)
        AssetKit::drawShadow(p, circle, QPointF(0, 0), 3.5, AssetKit::withAlpha(base.lighter(160), 220));
    AssetKit::drawShadow(p, circle, QPointF(0, 1.5), 2, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, circle, {hot ? base.lighter(125) : base, hot ? kGoldLight : kGold, 0.7, 1.3});
    // The bar is built around the origin so that it turns about its own middle. It is 13.75 long
    // and 3.2 thick, and the radius of 1.6 rounds its ends completely.
    QPainterPath bar = AssetKit::roundedRect(QRectF(-r * 0.55, -1.6, r * 1.1, 3.2), 1.6);
    QTransform a, b;
    a.translate(c.x(), c.y());
    // QTransform applies the operation added last to the points first, so the bar is turned and
    // then moved to the centre. Rotating before translating would swing it around the canvas
    // corner.
    a.rotate(45);
    b.translate(c.x(), c.y());
    b.rotate(-45);
    AssetKit::Lettering style;
    style.fill = QColor(255, 255, 255, hot ? 255 : 240);
    style.shadow = QColor(0, 0, 0, 170);
    style.weight = 0;
    // Uniting the two bars gives one outline, so the translucent fill and the shadow treat the
    // cross as a single shape and the overlap is not drawn twice.
    AssetKit::drawText(p, a.map(bar).united(b.map(bar)), style);
    return image;
}

// Draws and saves the pictures one by one. Buttons come in pairs whose calls differ only in the
// hot flag and the file name; label, size, colour and text size have to match within a pair, or
// the button would jump when its state changes.
void drawRedemption(AssetKit &kit)
{
    kit.save(drawListBackground(), "redemption/list_background.png");
    kit.save(drawLookupStrip(), "redemption/lookup_strip.png");
    kit.save(drawClaimPanel(), "redemption/claim_panel.png");
    const QColor green(0x1a, 0x8c, 0x3a);
    const QColor navy(0x24, 0x38, 0x78);
    kit.save(drawPillButton(116, 38, QStringLiteral("确认领奖"), green, false, 16, checkIcon),
             "redemption/claim_button.png");
    kit.save(drawPillButton(116, 38, QStringLiteral("确认领奖"), green, true, 16, checkIcon),
             "redemption/claim_button_hot.png");
    kit.save(drawPillButton(150, 40, QStringLiteral("往期中奖"), navy, false, 16, historyIcon),
             "redemption/past_winners.png");
    kit.save(drawPillButton(150, 40, QStringLiteral("往期中奖"), navy, true, 16, historyIcon),
             "redemption/past_winners_hot.png");
    // The English picture keeps the 150×40 size of the Chinese one, so either fits the same place;
    // the longer label is set at 14 instead of 16.
    kit.save(drawPillButton(150, 40, QStringLiteral("Past winners"), navy, false, 14, historyIcon),
             "redemption/past_winners_en.png");
    kit.save(drawPillButton(150, 40, QStringLiteral("Past winners"), navy, true, 14, historyIcon),
             "redemption/past_winners_en_hot.png");
    const QColor teal(0x14, 0x68, 0x70);
    kit.save(drawPillButton(150, 40, QStringLiteral("导出表格"), teal, false, 16, exportIcon), "redemption/export.png");
    kit.save(drawPillButton(150, 40, QStringLiteral("导出表格"), teal, true, 16, exportIcon),
             "redemption/export_hot.png");
    // The desk's export button lives on the console, which speaks both languages.
    kit.save(drawPillButton(150, 40, QStringLiteral("Export"), teal, false, 16, exportIcon),
             "redemption/export_en.png");
    kit.save(drawPillButton(150, 40, QStringLiteral("Export"), teal, true, 16, exportIcon),
             "redemption/export_en_hot.png");
    kit.save(drawPillButton(120, 36, QStringLiteral("全部导出"), teal, false, 15, exportIcon),
             "redemption/export_all.png");
    kit.save(drawPillButton(120, 36, QStringLiteral("全部导出"), teal, true, 15, exportIcon),
             "redemption/export_all_hot.png");
    // Six characters instead of four need the wider button: at 150 the text box is 107 wide, while
    // at 120 it would be 77.
    kit.save(drawPillButton(150, 36, QStringLiteral("导出查询结果"), teal, false, 15, exportIcon),
             "redemption/export_found.png");
    kit.save(drawPillButton(150, 36, QStringLiteral("导出查询结果"), teal, true, 15, exportIcon),
             "redemption/export_found_hot.png");
    kit.save(drawPillButton(120, 36, QStringLiteral("Export all"), teal, false, 13, exportIcon),
             "redemption/export_all_en.png");
    kit.save(drawPillButton(120, 36, QStringLiteral("Export all"), teal, true, 13, exportIcon),
             "redemption/export_all_en_hot.png");
    kit.save(drawPillButton(150, 36, QStringLiteral("Export found"), teal, false, 14, exportIcon),
             "redemption/export_found_en.png");
    kit.save(drawPillButton(150, 36, QStringLiteral("Export found"), teal, true, 14, exportIcon),
             "redemption/export_found_en_hot.png");
    kit.save(drawWindowBackground(), "redemption/past_background.png");
    kit.save(drawWindowHeader(), "redemption/past_header.png");
    kit.save(drawCloseButton(false), "redemption/close.png");
    kit.save(drawCloseButton(true), "redemption/close_hot.png");
}

} // namespace

// The drawing function is local to this file, so it has to be named here, after its definition.
ASSET_THEME("redemption", drawRedemption);
