// The photo mode: the sign-in screen's background with its two picture frames, the draw stage's background,
// the thumbnail strip's film edge, the screen's buttons and the capture window's "no camera" card.
//
// Sign-in is a reception desk: a deep wine wall with gold trim, soft spotlights and two framed windows (the
// live camera, the photo just taken). The draw is the same room in party dress: a large gilded frame on the
// left where the guests' photos roll, streamers and stars on the right.

#include "AssetKit.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>
#include <cmath>

namespace {

using HouseColours::kBurgundy;
using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kGoldLight;
using HouseColours::kNavy;

// The wall's gradient ends on kWine at the bottom, and the same colour serves as the shadow behind
// gold lettering, the thin lines on the frames and the dark details inside the button glyphs.
// Changing it therefore shifts all of these together, not just the wall.
const QColor kWine(0x2c, 0x03, 0x0c);
const QColor kCrimson(0xb0, 0x12, 0x22);

// Judges by the first character alone, so "WELCOME · GUEST SIGN-IN" counts as Latin although its
// middle dot is not ASCII, and "导出EXCEL表格" does not. The text must not be empty, because at(0)
// needs a character to read; callers have to check that first.
bool isLatin(const QString &text)
{
    return text.at(0).unicode() < 0x80;
}

void goldLettering(QPainter &p, const QString &text, qreal size, const QRectF &box, qreal spacing, qreal outline)
{
    AssetKit::drawGoldLettering(p, text, size, box, spacing, outline, kWine);
}

// White counterpart of goldLettering: `deep` is the shadow colour, which callers choose darker
// than the ground they write on. Letter spacing is not a parameter here; it follows from the
// script, tight for Latin and wider for Chinese. The text must not be empty, since isLatin reads
// its first character.
void whiteLettering(QPainter &p, const QString &text, qreal size, const QRectF &box, const QColor &deep)
{
    const QPainterPath path = AssetKit::textPath(text, size, box, isLatin(text) ? 0.4 : 1.5);
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(path.boundingRect(), {{0.0, Qt::white}, {1.0, QColor(0xf4, 0xee, 0xe0)}});
    style.shadow = AssetKit::withAlpha(deep, 230);
    style.shadowOffset = QPointF(0, size / 20);
    // Blur and weight grow with the size but have floors, so small lettering keeps a visible
    // shadow and stroke. At size 34 the blur is 2.125 and the weight about 0.76; at size 13 the
    // quotients 0.81 and 0.29 are too small, and 1.4 and 0.4 apply instead.
    style.shadowBlur = std::max<qreal>(1.4, size / 16);
    style.weight = std::max<qreal>(0.4, size / 45);
    AssetKit::drawText(p, path, style);
}

// The wall behind both photo screens, designed at `size` and painted over `area` (which may reach beyond the
// design into the margins of a wider or taller display; the gradient, the lights and the damask continue there).
void paintWallArea(QPainter &p, const QRectF &area, const QSizeF &size, quint32 seed)
{
    const QRectF all(QPointF(0, 0), size);
    // The gradient is built from the design rectangle and merely painted over `area`. Building it
    // from `area` would stretch it in the margin picture, and the wall's colours would no longer
    // meet at the edge of the screen.
    p.fillRect(area, AssetKit::verticalGradient(
                         all, {{0.0, QColor(0x5c, 0x08, 0x18)}, {0.55, QColor(0x3a, 0x05, 0x10)}, {1.0, kWine}}));
    // Two soft spotlights from above.
    for (qreal x : {size.width() * 0.25, size.width() * 0.75}) {
        // Each light is centred 40 above the top edge. With a design height of 768 its radius is
        // 614.4, so it has faded out by y = 574.4. Both stops share one colour and differ in
        // alpha, which keeps the fade from turning grey.
        QRadialGradient light(QPointF(x, -40), size.height() * 0.8);
        light.setColorAt(0.0, QColor(255, 200, 150, 70));
        light.setColorAt(1.0, QColor(255, 200, 150, 0));
        p.fillRect(area, light);
    }
    // A damask of faint diamonds.
    p.save();
    p.setPen(QPen(QColor(255, 210, 140, 18), 1));
    // The lattice starts on a multiple of 32 at or before the area's corner, so its nodes fall on
    // the same design coordinates whatever the area. For the margin picture, -46 becomes -64 and
    // -188 becomes -192; std::floor is what rounds negative values outwards.
    const qreal top = std::floor(area.top() / 32) * 32, left = std::floor(area.left() / 32) * 32;
    // Odd rows are shifted by half a step, 16. The parity comes from the row's absolute number,
    // not from its distance to the top: with top = -64, the row at y = 0 counts 2 + (-2) = 0 and
    // stays unshifted, just as it does when top is 0. The test is `!= 0` because the remainder of
    // a negative odd number is -1.
    for (qreal y = top; y < area.bottom(); y += 32)
        for (qreal x = left + ((int(y - top) / 32 + int(top) / 32) % 2 != 0 ? 16.0 : 0.0); x < area.right(); x += 32) {
            QPolygonF d;
            d << QPointF(x, y - 8) << QPointF(x + 8, y) << QPointF(x, y + 8) << QPointF(x - 8, y);
            p.drawPolygon(d);
        }
    p.restore();
    QRandomGenerator rng(seed);
    // The count follows the area, so the density of sparkles stays the same: 40 on a 1024×768
    // screen, and 61 on the 1400×860 margin picture, where 40 × 1.531 is cut down to a whole
    // number.
    const int sparkles = int(40 * area.width() * area.height() / (size.width() * size.height()));
    for (int i = 0; i < sparkles; ++i)
        AssetKit::drawSparkle(p,
                              QPointF(area.left() + rng.bounded(area.width()), area.top() + rng.bounded(area.height())),
                              2 + rng.bounded(4.0), 60 + rng.bounded(120), 3.0, 0.22, kGoldLight);
}

void paintWall(QPainter &p, const QSizeF &size, quint32 seed)
{
    paintWallArea(p, QRectF(QPointF(0, 0), size), size, seed);
}

// The wall continued around the design area, for displays that are not 4:3; the design's origin lies at (188, 46).
QImage drawMargin()
{
    // 1400 is 1024 plus twice 188, and 860 is 768 plus twice 46, so the design area sits exactly
    // in the middle. The offsets in the translation, the rectangle passed to paintWallArea and
    // these two sizes have to change together.
    QImage image = AssetKit::canvas(1400, 860);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(188, 46);
    // The seed differs from those of the two screens, so the sparkles here do not repeat theirs.
    // Gradient, lights and damask depend on the design size alone and therefore line up with both.
    paintWallArea(p, QRectF(-188, -46, 1400, 860), QSizeF(1024, 768), 75);
    return image;
}

// A gilded frame around `window` (the opening), `width` wide.
void paintFrame(QPainter &p, const QRectF &window, qreal width, qreal radius)
{
    // The frame grows outwards from the opening, which keeps the size the caller gave. A 342×352
    // window at (92, 150) with width 14 gets an outer edge from (78, 136) to (448, 516). The outer
    // radius is enlarged by the same width, so the band stays equally thick round the corners.
    const QRectF outer = window.adjusted(-width, -width, width, width);
    QPainterPath frame = AssetKit::roundedRect(outer, radius + width);
    AssetKit::drawShadow(p, frame, QPointF(0, 6), 10, QColor(0, 0, 0, 190));
    p.fillPath(AssetKit::roundedRect(window, radius), QColor(0x1a, 0x06, 0x0c));
    // The gold goes on a ring with the opening cut out, so this fill does not cover the dark
    // ground laid inside it a step earlier.
    QPainterPath ring = frame.subtracted(AssetKit::roundedRect(window, radius));
    QLinearGradient gold(outer.topLeft(), outer.bottomRight());
    gold.setColorAt(0.0, kGoldLight);
    gold.setColorAt(0.35, kGold);
    gold.setColorAt(0.6, kGoldDeep);
    gold.setColorAt(1.0, kGold);
    p.fillPath(ring, gold);
    p.setPen(QPen(AssetKit::withAlpha(kWine, 160), 1.2));
    p.drawPath(frame);
    p.drawPath(AssetKit::roundedRect(window.adjusted(-width * 0.45, -width * 0.45, width * 0.45, width * 0.45),
                                     radius + width * 0.45));
    p.drawPath(AssetKit::roundedRect(window, radius));
    AssetKit::drawInnerShadow(p, AssetKit::roundedRect(window, radius), QPointF(0, 3), 6, QColor(0, 0, 0, 200));
    // Studs at the corners.
    for (const QPointF c : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
        // Moves each stud from the outer corner to the middle of the band, half the width inwards
        // on both axes; comparing with the window's centre gives the direction. The corner (78,
        // 136) with width 14 puts the stud at (85, 143), where its radius of 4.48 fits inside the
        // band.
        const QPointF at = c + QPointF(c.x() < window.center().x() ? width / 2 : -width / 2,
                                       c.y() < window.center().y() ? width / 2 : -width / 2);
        // The highlight's centre is moved up and to the left of the stud, which makes the flat
        // disc look like a bead lit from that side.
        QRadialGradient stud(at - QPointF(1.5, 1.5), width * 0.45);
        stud.setColorAt(0.0, Qt::white);
        stud.setColorAt(0.5, kGoldLight);
        stud.setColorAt(1.0, kGoldDeep);
        p.setPen(Qt::NoPen);
        p.setBrush(stud);
        p.drawEllipse(at, width * 0.32, width * 0.32);
    }
}

// The plate's radius is half its height, which makes it a pill, and the lettering takes 0.56 of
// the height: a box 30 high gets lettering of size 16.8. A function of the same name in the poker
// drawing looks different; each lives in its own unnamed namespace, so they do not clash.
void paintCaption(QPainter &p, const QString &text, const QRectF &box)
{
    const QPainterPath plate = AssetKit::roundedRect(box, box.height() / 2);
    AssetKit::drawShadow(p, plate, QPointF(0, 2), 3, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, plate, {kCrimson, kGold, 0.5, 1.4});
    whiteLettering(p, text, box.height() * 0.56, box, kWine);
}

// `s` is half the camera's width. The body with its viewfinder hump reaches from 0.8 s above `c`
// to 0.75 s below it, so the shape sits almost centred. The function leaves the painter without a
// pen and with another brush, so callers that draw on must set their own or wrap the call in save
// and restore.
void paintCamera(QPainter &p, const QPointF &c, qreal s, const QColor &body, const QColor &lens)
{
    QPainterPath shape = AssetKit::roundedRect(QRectF(c.x() - s, c.y() - s * 0.55, 2 * s, 1.3 * s), s * 0.2);
    shape.addRoundedRect(QRectF(c.x() - s * 0.45, c.y() - s * 0.8, s * 0.9, s * 0.35), s * 0.1, s * 0.1);
    // The hump overlaps the body by 0.1 s. Under the default odd-even rule that overlap would
    // become a hole; the winding rule joins the two, and simplified() turns them into one outline.
    shape.setFillRule(Qt::WindingFill);
    p.fillPath(shape.simplified(), body);
    p.setPen(Qt::NoPen);
    p.setBrush(lens);
    p.drawEllipse(QPointF(c.x(), c.y() + s * 0.08), s * 0.45, s * 0.45);
    // A smaller disc in the body colour over the lens disc leaves the lens as a ring between 0.28
    // s and 0.45 s.
    p.setBrush(body);
    p.drawEllipse(QPointF(c.x(), c.y() + s * 0.08), s * 0.28, s * 0.28);
    p.setBrush(AssetKit::withAlpha(Qt::white, 200));
    p.drawEllipse(QPointF(c.x() - s * 0.1, c.y() - s * 0.02), s * 0.08, s * 0.08);
}

// Paints from back to front: wall, lettering, frames, then captions, which overlap the upper edge
// of their frames and so have to come after them. Each caption is centred on its window: 92 + 342
// / 2 and 203 + 120 / 2 both give 263, and the right-hand pair meets at 733. Moving a window means
// moving its caption too.
QImage drawSignInBackground()
{
    QImage image = AssetKit::canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintWall(p, QSizeF(1024, 768), 71);
    // The title and its subtitle lie wholly inside the rectangle the strip covers when it is open (102, 6,
    // 820×104), so that the open strip hides both and never leaves a cut line of lettering below it.
    goldLettering(p, QStringLiteral("来宾拍照签到"), 50, QRectF(150, 12, 724, 66), 6, 1.6);
    whiteLettering(p, QStringLiteral("WELCOME · GUEST SIGN-IN"), 15, QRectF(150, 80, 724, 22), kWine);
    paintFrame(p, QRectF(92, 150, 342, 352), 14, 6);
    paintFrame(p, QRectF(590, 194, 286, 264), 14, 6);
    paintCaption(p, QStringLiteral("实时影像"), QRectF(203, 124, 120, 30));
    paintCaption(p, QStringLiteral("签到照片"), QRectF(673, 164, 120, 30));
    // A gold rule under the entry boxes and the buttons.
    QLinearGradient rule(0, 0, 1024, 0);
    // The ends are the same gold at zero alpha, so the rule thins out without changing hue. The
    // gradient runs over the full 1024 but the rule starts at x = 60, so it begins at about 12
    // percent of its full strength.
    rule.setColorAt(0.0, AssetKit::withAlpha(kGold, 0));
    rule.setColorAt(0.5, kGold);
    rule.setColorAt(1.0, AssetKit::withAlpha(kGold, 0));
    p.fillRect(QRectF(60, 632, 904, 2), rule);
    return image;
}

QImage drawDrawBackground()
{
    QImage image = AssetKit::canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintWall(p, QSizeF(1024, 768), 73);
    // Streamers hang from the top edge down to just above the title (the banner covers their tops while it
    // shows), and curl in the open space between the subtitle and the start button: none crosses the lettering.
    QRandomGenerator rng(91);
    // The loops below pick from this array with a literal modulus of 5, so that number has to
    // follow the count of entries here.
    const QColor colours[] = {kGold, QColor(0xff, 0x6a, 0x6a), QColor(0x7c, 0xd8, 0xff), QColor(0xa8, 0xf0, 0x90),
                              kGoldLight};
    // Each turn is one quadratic curve that bulges to the right or the left by turns and comes
    // back to the starting x. A quadratic reaches just half of its control point's offset, so a
    // sway of 14 moves the ribbon 7 to each side.
    const auto streamer = [&p](const QPointF &from, int turns, qreal step, qreal sway, const QColor &colour) {
        QPainterPath s;
        s.moveTo(from);
        for (int k = 1; k <= turns; ++k)
            s.quadTo(from.x() + (k % 2 ? sway : -sway), from.y() + k * step - step / 2, from.x(), from.y() + k * step);
        p.setPen(QPen(AssetKit::withAlpha(colour, 190), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(s);
    };
    // The longest ribbon has five turns of less than 28 each and so ends above y = 140, clear of
    // the title box at 150. More turns or a larger step would run it into the lettering.
    for (int i = 0; i < 12; ++i)
        streamer(QPointF(470 + i * 46 + rng.bounded(14.0), 0), 4 + int(rng.bounded(2)), 24 + rng.bounded(4.0), 9,
                 colours[i % 5]);
    // These start between 292 and 312, below the subtitle's lower edge at 270, and hang 120 down.
    // The colour index begins two further on, so the two rows do not start with the same colour.
    for (int i = 0; i < 7; ++i)
        streamer(QPointF(480 + i * 76 + rng.bounded(20.0), 292 + rng.bounded(20.0)), 4, 30, 14, colours[(i + 2) % 5]);
    paintFrame(p, QRectF(112, 292, 302, 312), 22, 8);
    paintCaption(p, QStringLiteral("幸运来宾"), QRectF(203, 244, 120, 34));
    goldLettering(p, QStringLiteral("幸运照片大抽奖"), 58, QRectF(460, 150, 540, 90), 4, 1.6);
    whiteLettering(p, QStringLiteral("LUCKY PHOTO DRAW"), 20, QRectF(460, 240, 540, 30), kWine);
    for (int i = 0; i < 7; ++i) {
        // Position, size and tilt all come from the index, so the row looks scattered without
        // random numbers. For i = 4 the star lies at (808, 660) with size 20 and an angle of 44.
        const QPointF at(520 + i * 72, 660 + (i % 2) * 24);
        const QPainterPath star = AssetKit::star(at, 16 + (i % 3) * 4, i * 11.0);
        AssetKit::drawShadow(p, star, QPointF(0, 0), 6, AssetKit::withAlpha(kGoldLight, 200));
        p.fillPath(star, AssetKit::goldGradient(star.boundingRect()));
    }
    return image;
}

// One edge of the film the thumbnail strip looks like: a dark band with a row of sprocket holes and a gold line
// on its inner side (at the bottom here; the strip turns it over for its lower edge). 144×10, eight holes 18
// apart: repeated along the strip it runs on without a seam. Drawn at four times the design size so that a large
// display shows it sharp.
QImage drawStripEdge()
{
    constexpr qreal k = 4;
    QImage image = AssetKit::canvas(int(144 * k), int(10 * k));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(k, k);
    const QRectF all(0, 0, 144, 10);
    p.fillRect(all,
               AssetKit::verticalGradient(all, {{0.0, QColor(0x0c, 0x02, 0x06)}, {1.0, QColor(0x1c, 0x05, 0x0d)}}));
    // The first hole starts 4.5 from the left and the last, at 130.5, ends 4.5 from the right. Two
    // tiles side by side therefore leave 9 between their neighbouring holes, the same gap as
    // within the tile. A new hole width or step must keep that balance.
    for (qreal x = 4.5; x < 144; x += 18)
        p.fillPath(AssetKit::roundedRect(QRectF(x, 2, 9, 5), 1.5), QColor(0xf2, 0xc7, 0x5c, 120));
    p.fillRect(QRectF(0, 9, 144, 1), AssetKit::withAlpha(kGold, 150));
    return image;
}

// Names the picture in a button's disc. None also drops the disc itself and leaves the lettering
// the whole body. A new value needs its own case in paintGlyph, otherwise its button shows an
// empty disc.
enum class Glyph { None, Camera, Photos, Gear, Back, Star, Text, Sheet, Source };

// Draws the glyph in `ink` around `c`, with `s` as the scale for all its measures. Inner details
// are mostly painted over in translucent wine instead of being cut out. Saving the painter keeps
// the pens and brushes set here, and those paintCamera leaves behind, from reaching the caller.
void paintGlyph(QPainter &p, Glyph glyph, const QPointF &c, qreal s, const QColor &ink)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph) {
    case Glyph::None: break;
    case Glyph::Camera: paintCamera(p, c, s, ink, AssetKit::withAlpha(kWine, 220)); break;
    case Glyph::Photos:
        // Counts down so that the rear card, shifted right and up and half transparent, is painted
        // first and the solid front card covers part of it.
        for (int i = 1; i >= 0; --i) {
            const QRectF card(c.x() - s * 0.8 + i * s * 0.3, c.y() - s * 0.6 - i * s * 0.25, s * 1.3, s * 1.05);
            p.fillPath(AssetKit::roundedRect(card, s * 0.1), i ? AssetKit::withAlpha(ink, 150) : ink);
        }
        {
            // The block limits these two objects to this case. Without it the later case labels
            // would jump over their initialisation, which C++ does not allow.
            QPainterPath hill;
            const QRectF card(c.x() - s * 0.8, c.y() - s * 0.6, s * 1.3, s * 1.05);
            hill.moveTo(card.left() + s * 0.12, card.bottom() - s * 0.12);
            hill.lineTo(card.left() + s * 0.5, card.top() + s * 0.45);
            hill.lineTo(card.left() + s * 0.8, card.bottom() - s * 0.35);
            hill.lineTo(card.left() + s * 0.95, card.top() + s * 0.6);
            hill.lineTo(card.right() - s * 0.12, card.bottom() - s * 0.12);
            hill.closeSubpath();
            p.fillPath(hill, AssetKit::withAlpha(kWine, 200));
        }
        break;
    case Glyph::Gear: {
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            // Qt applies the operation added last to the points first, so a tooth is turned about
            // the origin and then moved to the glyph's centre. In the opposite order the teeth
            // would swing around the picture's corner.
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotateRadians(a);
            gear.addPolygon(t.map(QPolygonF(QRectF(-s * 0.16, -s * 0.85, s * 0.32, s * 0.4))));
        }
        gear.addEllipse(c, s * 0.6, s * 0.6);
        // The teeth begin 0.45 s from the centre, inside the disc of radius 0.6 s, so the shapes
        // overlap and need the winding rule to merge. The hub is subtracted afterwards and is a
        // real opening through which the button's disc shows.
        gear.setFillRule(Qt::WindingFill);
        QPainterPath hole;
        hole.addEllipse(c, s * 0.25, s * 0.25);
        p.fillPath(gear.simplified().subtracted(hole), ink);
        break;
    }
    case Glyph::Back: {
        p.setPen(pen);
        QPainterPath arrow;
        // The shaft stops at -0.55 s, within the head that spans -0.85 s to -0.3 s, so its round
        // cap disappears under the triangle.
        arrow.moveTo(c.x() + s * 0.6, c.y() + s * 0.55);
        arrow.cubicTo(c.x() + s * 0.6, c.y() - s * 0.3, c.x() + s * 0.1, c.y() - s * 0.3, c.x() - s * 0.55,
                      c.y() - s * 0.3);
        p.drawPath(arrow);
        QPainterPath head;
        head.moveTo(c.x() - s * 0.85, c.y() - s * 0.3);
        head.lineTo(c.x() - s * 0.3, c.y() - s * 0.72);
        head.lineTo(c.x() - s * 0.3, c.y() + s * 0.12);
        head.closeSubpath();
        p.fillPath(head, ink);
        break;
    }
    case Glyph::Star: {
        const QPainterPath star = AssetKit::star(c, s, 0);
        p.fillPath(star, ink);
        break;
    }
    case Glyph::Text:
    case Glyph::Sheet: {
        // Both glyphs share the page. Text gets four lines with the last one cut short, like a
        // paragraph; Sheet gets four full rules and one upright, like a table.
        const QRectF page(c.x() - s * 0.6, c.y() - s * 0.8, s * 1.2, s * 1.6);
        p.fillPath(AssetKit::roundedRect(page, s * 0.12), ink);
        p.setPen(QPen(AssetKit::withAlpha(kWine, 200), s * 0.1));
        if (glyph == Glyph::Text) {
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(page.left() + s * 0.2, page.top() + s * (0.35 + i * 0.3)),
                           QPointF(page.right() - s * (i == 3 ? 0.5 : 0.2), page.top() + s * (0.35 + i * 0.3)));
        } else {
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(page.left() + s * 0.15, page.top() + s * (0.3 + i * 0.33)),
                           QPointF(page.right() - s * 0.15, page.top() + s * (0.3 + i * 0.33)));
            p.drawLine(QPointF(c.x() - s * 0.1, page.top() + s * 0.3),
                       QPointF(c.x() - s * 0.1, page.bottom() - s * 0.2));
        }
        break;
    }
    case Glyph::Source: {
        paintCamera(p, c, s * 0.8, ink, AssetKit::withAlpha(kWine, 220));
        break;
    }
    }
    p.restore();
}

// A glossy pill button with a glyph disc on the left and lettering on the right.
QImage drawButton(int w, int h, const QString &label, Glyph glyph, const QColor &base, bool hot, qreal textSize)
{
    QImage image = AssetKit::canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Room left round the body for the glow and the shadow: 5.88 on a button 84 high, and the
    // floor of 3 on one 38 high, where 7 percent would give 2.66.
    const qreal m = std::max<qreal>(3, h * 0.07);
    // The body sits slightly high, with 0.8 m above and 1.2 m below, because the shadow falls
    // downwards by 0.6 m and would otherwise be cut off at the picture's edge.
    const QRectF body(m, m * 0.8, w - 2 * m, h - 2 * m);
    const QPainterPath shape = AssetKit::roundedRect(body, std::min<qreal>(body.height() / 2, 22));
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), m * 1.6, AssetKit::withAlpha(kGoldLight, 220));
    AssetKit::drawShadow(p, shape, QPointF(0, m * 0.6), m, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, shape, {hot ? base.lighter(122) : base, hot ? kGoldLight : kGold, 0.5, 1.8});
    QRectF textBox = body;
    if (glyph != Glyph::None) {
        const qreal r = body.height() * 0.34;
        // The disc's centre is as far from the left end as from the top and bottom, so it nests in
        // the rounded end. On a button 76 high the centre lies at x = 38, the radius is 22.2 and
        // the lettering box starts at about 62.
        const QPointF ic(body.left() + body.height() * 0.5, body.center().y());
        QPainterPath disc;
        disc.addEllipse(ic, r, r);
        AssetKit::drawShadow(p, disc, QPointF(0, 1), 2, AssetKit::withAlpha(base.darker(250), 200));
        QRadialGradient fill(ic - QPointF(r * 0.3, r * 0.4), r * 1.4);
        fill.setColorAt(0.0, Qt::white);
        fill.setColorAt(1.0, QColor(0xf0, 0xe4, 0xc8));
        p.fillPath(disc, fill);
        paintGlyph(p, glyph, ic, r * 0.62, base.darker(170));
        textBox.setLeft(ic.x() + r + 2);
    }
    // The check is needed because whiteLettering looks at the label's first character.
    if (!label.isEmpty())
        whiteLettering(p, label, textSize, textBox.adjusted(2, 0, -6, 0), base.darker(260));
    return image;
}

// The big round start button of the draw: a gold coin with a red centre.
QImage drawStartButton(bool hot)
{
    QImage image = AssetKit::canvas(220, 140);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(10, 8, 200, 118);
    const QPainterPath shape = AssetKit::roundedRect(body, 59);
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), 10, AssetKit::withAlpha(kGoldLight, 230));
    AssetKit::drawShadow(p, shape, QPointF(0, 6), 7, QColor(0, 0, 0, 190));
    AssetKit::drawGlossy(p, shape, {QColor(0xe0, 0xa8, 0x30), kGoldLight, 0.7, 2.6});
    // An inset of 12 on all sides turns the 200×118 coin into a 176×94 core. The radius drops by
    // the same 12, from 59 to 47, which is again half the height, so both ends stay concentric.
    const QRectF inner = body.adjusted(12, 12, -12, -12);
    const QPainterPath core = AssetKit::roundedRect(inner, 47);
    AssetKit::drawGlossy(p, core, {hot ? QColor(0xe8, 0x20, 0x34) : kCrimson, kGoldDeep, 0.6, 1.6});
    whiteLettering(p, QStringLiteral("开始抽奖"), 34, inner, kWine);
    return image;
}

QImage drawNoCameraCard()
{
    // The size equals the live camera's opening in drawSignInBackground, 342×352, so the card
    // fills that window unscaled. The two have to be changed together.
    QImage image = AssetKit::canvas(342, 352);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, 342, 352);
    p.fillRect(all, AssetKit::verticalGradient(all, {{0.0, QColor(0x1c, 0x26, 0x52)}, {1.0, kNavy}}));
    QRadialGradient glow(QPointF(171, 140), 170);
    glow.setColorAt(0.0, QColor(120, 150, 255, 60));
    glow.setColorAt(1.0, QColor(120, 150, 255, 0));
    p.fillRect(all, glow);
    // A camera with a red slash across it.
    paintCamera(p, QPointF(171, 140), 58, QColor(0xdd, 0xe4, 0xf4), QColor(0x2a, 0x34, 0x60));
    p.setPen(QPen(QColor(0xe8, 0x30, 0x40), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(100, 74), QPointF(242, 206));
    // A thin navy stroke, drawn last and about 10 to the lower left of the red one. As the red
    // reaches just 5 from its middle, a sliver of camera stays visible between them and the slash
    // stands out from the body.
    p.setPen(QPen(kNavy, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(96, 84), QPointF(232, 210));
    goldLettering(p, QStringLiteral("未检测到摄像头"), 30, QRectF(0, 236, 342, 44), 2, 1.0);
    whiteLettering(p, QStringLiteral("请连接摄像头后在“拍摄设置”中选择视频来源"), 13, QRectF(0, 284, 342, 22), kNavy);
    whiteLettering(p, QStringLiteral("NO CAMERA DETECTED"), 12, QRectF(0, 310, 342, 20), kNavy);
    return image;
}

// Draws the theme's pictures one after another and hands each to the kit with its path. The
// pictures do not depend on each other, so the order is free; the paths are the names by which
// they are found later.
void drawPhoto(AssetKit &kit)
{
    kit.save(drawSignInBackground(), "photo/signin_background.png");
    kit.save(drawDrawBackground(), "photo/draw_background.png");
    kit.save(drawMargin(), "photo/margin.png");
    kit.save(drawStripEdge(), "photo/strip_edge.png");
    kit.save(drawNoCameraCard(), "camera/no_camera.png");
    const QColor red = kCrimson, green(0x1f, 0x8a, 0x45), blue(0x1f, 0x5a, 0xa8), grey(0x6a, 0x4a, 0x52);
    const struct
    {
        // The file name without folder, state suffix or extension. The loop below builds the rest,
        // so the row "button_capture" yields photo/button_capture.png and
        // photo/button_capture_hot.png.
        const char *file;
        int w, h;
        const char *label;
        Glyph glyph;
        QColor base;
        qreal text;
    } buttons[] = {
        {"button_capture", 124, 84, "拍照", Glyph::Camera, green, 21},
        {"button_view", 160, 56, "查看照片", Glyph::Photos, blue, 19},
        {"button_settings", 160, 56, "拍摄设置", Glyph::Gear, blue, 19},
        {"button_back", 140, 52, "返回主窗口", Glyph::Back, grey, 16},
        {"button_draw", 286, 76, "开始照片抽奖", Glyph::Star, red, 28},
        {"button_export", 286, 76, "导出签到记录", Glyph::Text, red, 28},
        {"button_export_text", 240, 72, "导出文本文件", Glyph::Text, blue, 24},
        {"button_export_sheet", 240, 72, "导出EXCEL表格", Glyph::Sheet, green, 22},
        {"button_source", 64, 38, "", Glyph::Source, red, 14},
    };
    for (const auto &b : buttons) {
        // Both states are drawn on a canvas of the same size with the same body, so one can
        // replace the other on screen without the button jumping.
        for (bool hot : {false, true}) {
            const QString name = QStringLiteral("photo/%1%2.png").arg(QString::fromUtf8(b.file), hot ? "_hot" : "");
            kit.save(drawButton(b.w, b.h, QString::fromUtf8(b.label), b.glyph, b.base, hot, b.text), name);
        }
    }
    kit.save(drawStartButton(false), "photo/button_start.png");
    kit.save(drawStartButton(true), "photo/button_start_hot.png");
}

} // namespace

// Passes drawPhoto on under the name "photo". The function is local to its unnamed namespace and
// is not called elsewhere here, so this line has to stay in the same source file.
ASSET_THEME("photo", drawPhoto);
