// The dice screen: the large and small die faces, the tumbling die, the felt table with its festive
// surroundings, the result pop-up, the keypad backdrop, the prize strip and the throw button.
//
// Everything that a control lies over is placed by DiceGeometry.h, the same numbers the screen lays its
// controls out with: the faces tray of the pop-up under the three result boxes, the number block of the
// backdrop under the keypad's transparent labels.

#include "AssetKit.h"

#include "../../draws/dice/DiceGeometry.h"
#include "../../draws/game/NumberBlock.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

namespace {

using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kGoldLight;
using G = DiceGeometry;

const QColor kIvory(0xfb, 0xf7, 0xee);
const QColor kPipBlack(0x1c, 0x1a, 0x22);
const QColor kPipRed(0xd0, 0x12, 0x22);
// The two felt greens are shared by the table in drawTable() and the faces tray in drawPopup(), so
// both cloths change together.
const QColor kFeltLight(0x1f, 0x9a, 0x52);
const QColor kFeltDark(0x0a, 0x4a, 0x28);

QRectF toRectF(const G::Rect &r)
{
    return QRectF(r.left, r.top, r.width, r.height);
}

// Pip positions of each face in units of the pip step, centre at 0.
const QList<QPointF> &pips(int face)
{
    // Entry 0 is an empty placeholder so that the face value can be the index as it stands. There
    // is no range check, so callers must pass 0 to 6. The list is static, which keeps the returned
    // reference valid after the call. Painter y grows downwards, so {1, -1} is the upper right
    // pip.
    static const QList<QPointF> faces[7] = {
        {},
        {{0, 0}},
        {{1, -1}, {-1, 1}},
        {{1, -1}, {0, 0}, {-1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
    };
    return faces[face];
}

// A die seen from above, centred at the origin of the painter: an ivory body with rounded corners, lit from
// the top left, and pips pressed into it. Ones and fours have red pips, as on Chinese dice.
void paintDieBody(QPainter &p, qreal size, int face, bool withShadow)
{
    // The square is centred on the origin, so callers move and turn the painter first and the die
    // then rotates about its own middle. At size 68 it runs from -34 to 34. Other measures below
    // are fractions of size, so one routine serves the 35 px strip die and the 92 px table die.
    const QRectF body(-size / 2, -size / 2, size, size);
    const QPainterPath shape = AssetKit::roundedRect(body, size * 0.2);
    if (withShadow)
        AssetKit::drawShadow(p, shape, QPointF(size * 0.05, size * 0.07), size * 0.06, QColor(0, 0, 0, 150));
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0.0, QColor(255, 255, 255));
    shade.setColorAt(0.5, kIvory);
    shade.setColorAt(1.0, QColor(0xc9, 0xc0, 0xb0));
    p.fillPath(shape, shade);
    // The flat top face, a little inside the rounded edge, catches more light than the bevel around it.
    const QRectF top = body.adjusted(size * 0.09, size * 0.09, -size * 0.09, -size * 0.09);
    const QPainterPath topFace = AssetKit::roundedRect(top, size * 0.14);
    QRadialGradient sheen(top.topLeft() + QPointF(top.width() * 0.3, top.height() * 0.25), top.width() * 1.1);
    sheen.setColorAt(0.0, QColor(255, 255, 255));
    sheen.setColorAt(1.0, QColor(0xee, 0xe8, 0xdc));
    p.fillPath(topFace, sheen);
    // The lower bound keeps thin lines visible on small dice: at size 68 the outline is 68 / 90,
    // about 0.76 px, but at size 35 it would be 0.39 px and is held at 0.6.
    p.setPen(QPen(QColor(0x8a, 0x80, 0x70, 170), qMax(0.6, size / 90.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setPen(QPen(QColor(255, 255, 255, 140), qMax(0.5, size / 120.0)));
    p.drawPath(topFace);

    // Outer pips lie a quarter of the size from the centre. For size 68 that is 17 px, and with a
    // radius of 5.6 px they end 22.6 px out, well inside the flat top face, which reaches 27.9 px.
    const qreal step = size * 0.25;
    // The single pip of a one is larger than the pips of the other faces: 8.8 px in radius instead
    // of 5.6 at size 68.
    const qreal r = face == 1 ? size * 0.13 : size * 0.082;
    const QColor ink = face == 1 || face == 4 ? kPipRed : kPipBlack;
    p.setPen(Qt::NoPen);
    for (const QPointF &pip : pips(face)) {
        const QPointF at(pip.x() * step, pip.y() * step);
        // Pressed in: dark rim at the top left, the light falling on the lower right of the hollow.
        QRadialGradient hollow(at + QPointF(r * 0.35, r * 0.35), r * 1.3);
        // lighter() multiplies the brightness of a colour, so near-black ink needs a far larger
        // factor than red. The value 34 of kPipBlack rises to about 88 with 260, while the red
        // starts at 208 and needs only a small push.
        hollow.setColorAt(0.0, ink.lighter(face == 1 || face == 4 ? 135 : 260));
        hollow.setColorAt(0.55, ink);
        hollow.setColorAt(1.0, ink.darker(170));
        p.setBrush(hollow);
        p.drawEllipse(at, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 120), qMax(0.5, size / 110.0)));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, hence
        // the factor 16 and the minus signs. This highlight starts 60° clockwise of three o'clock
        // and sweeps another 120° through the bottom to nine o'clock.
        p.drawArc(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), -60 * 16, -120 * 16);
        // The pen must be off again before the next pip, or its ellipse would get the white
        // highlight as a full outline. Nothing here is saved or restored, so callers get the
        // painter back with no pen and no brush.
        p.setPen(Qt::NoPen);
    }
}

QImage drawLargeFace(int face)
{
    QImage image = AssetKit::canvas(G::kDieSize, G::kDieSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin sits 2 px up and left of the middle to leave room for the shadow, which falls 3.4
    // px right and 4.8 px down for a 68 px die.
    p.translate(G::kDieSize / 2.0 - 2, G::kDieSize / 2.0 - 2);
    paintDieBody(p, 68, face, true);
    return image;
}

QImage drawSmallFace(int face)
{
    QImage image = AssetKit::canvas(G::kStripFace, G::kStripFace);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The small die is 35 px and its shadow is shorter in proportion, so half a pixel of shift is
    // enough here.
    p.translate(G::kStripFace / 2.0 - 0.5, G::kStripFace / 2.0 - 0.5);
    paintDieBody(p, 35, face, true);
    return image;
}

// Six frames of a die tumbling: each turned a further 15° with the face that comes up, blurred along its
// turn by fainter copies behind it.
QImage drawRolling()
{
    // One face per frame, so this list and kRollFrames belong together. With a larger frame count
    // the extra entries would be 0, and pips() would give those frames a blank die.
    static const int faces[G::kRollFrames] = {3, 5, 2, 6, 4, 1};
    QImage strip = AssetKit::canvas(G::kDieSize * G::kRollFrames, G::kDieSize);
    for (int f = 0; f < G::kRollFrames; ++f) {
        // Each frame is painted on a canvas of its own and then copied into the strip, so ghosts,
        // shadow and streaks are cut off at the frame's edge instead of spilling into its
        // neighbour.
        QImage frame = AssetKit::canvas(G::kDieSize, G::kDieSize);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal angle = f * 15.0;
        // The die is flattened a little as it turns, to suggest tilting. The factor is 1.0 at 0°,
        // 0.93 at 30°, lowest at 45° with 0.86, and back to about 0.98 at 75°.
        const qreal squash = 0.86 + 0.14 * std::abs(qCos(qDegreesToRadians(angle * 2)));
        // Copies are painted from the back forwards, so the solid die ends up on top. Ghost 2 has
        // opacity 0.11, lies 6 px left and 3 px down and lags 18° behind; ghost 1 has 0.22 and
        // half those offsets.
        for (int ghost = 2; ghost >= 0; --ghost) {
            p.save();
            p.setOpacity(ghost == 0 ? 1.0 : 0.22 / ghost);
            p.translate(G::kDieSize / 2.0 - ghost * 3, G::kDieSize / 2.0 + ghost * 1.5);
            p.rotate(angle - ghost * 9);
            // The scale comes after the rotation in the code and so acts first on the drawing: the
            // die is squashed along its own axis and then turned, which keeps its corners square.
            p.scale(1.0, squash);
            // Only the front copy casts a shadow; shadows from the ghosts as well would pile up
            // into a dark smear.
            paintDieBody(p, 56, faces[f], ghost == 0);
            p.restore();
        }
        // Motion streaks at the trailing corner.
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int s = 0; s < 3; ++s) {
            // The remainder is taken before the multiplication, so odd frames have their streaks 3
            // px lower and the lines flicker as the strip plays. Frame 1 has them at 21, 30 and
            // 39.
            const qreal y = 18 + s * 9 + f % 2 * 3;
            p.drawLine(QPointF(4 + s * 2, y), QPointF(14 + s * 2, y + 2));
        }
        // Painting on the frame has to be finished before the frame is used as the source of
        // another painter.
        p.end();
        QPainter out(&strip);
        out.drawImage(f * G::kDieSize, 0, frame);
    }
    return strip;
}

// The festive red room around the table: a radial glow with a lattice of faint gold diamonds and confetti.
void paintRoom(QPainter &p, const QRectF &area)
{
    // Glow and lattice use fixed design coordinates and not the given area. This makes the
    // background of drawTable() and drawMargin() line up, as long as the caller's origin is the
    // corner of the design area.
    QRadialGradient bg(QPointF(800, 300), 1000);
    bg.setColorAt(0.0, QColor(0xd0, 0x1c, 0x2c));
    bg.setColorAt(0.5, QColor(0x90, 0x0c, 0x1c));
    bg.setColorAt(1.0, QColor(0x40, 0x04, 0x10));
    p.fillRect(area, bg);
    p.save();
    p.setPen(QPen(AssetKit::withAlpha(kGoldLight, 16), 1.2));
    // Each line covers 1200 px both across and down, so it runs at 45°. The range of d is far
    // wider than needed, so that the diagonals also reach the corners of the larger margin
    // picture; the canvas cuts off the rest.
    for (qreal d = -2000; d < 3000; d += 48) {
        p.drawLine(QPointF(d, -200), QPointF(d + 1200, 1000));
        p.drawLine(QPointF(d, 1000), QPointF(d + 1200, -200));
    }
    p.restore();
    const QColor colours[] = {kGold, kGoldLight, QColor(0xff, 0x90, 0x90), QColor(0xff, 0xd8, 0x70)};
    AssetKit::scatterConfetti(p, area, 1106, 200, colours);
}

void paintLettering(QPainter &p, const QString &text, qreal size, const QRectF &box, qreal spacing)
{
    // Shadow and outline scale with the letter size, so titles of different sizes look alike: at
    // size 40 the shadow drops 2.5 px and the outline is about 1.7 px wide. The shadow is painted
    // first, so the letters cover it.
    const QPainterPath path = AssetKit::textPath(text, size, box, spacing);
    AssetKit::drawShadow(p, path, QPointF(0, size / 16), size / 12, QColor(0, 0, 0, 190));
    AssetKit::Lettering style;
    style.fill = AssetKit::goldGradient(box);
    style.outline = QColor(0x5a, 0x10, 0x08);
    style.outlineWidth = size / 24;
    AssetKit::drawText(p, path, style);
}

void paintCaption(QPainter &p, const QRectF &box, const QString &text, qreal size)
{
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(box, {{0, Qt::white}, {1, kGoldLight}});
    style.shadow = QColor(0, 0, 0, 200);
    AssetKit::drawText(p, AssetKit::textPath(text, size, box, 1.5), style);
}

QImage drawTable()
{
    QImage image = AssetKit::canvas(G::kDesignWidth, G::kDesignHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintRoom(p, QRectF(0, 0, G::kDesignWidth, G::kDesignHeight));

    // The felt table on the left: a gold rim, then green baize with a soft light in the middle. The result pop-up
    // grows to its full size on the felt, inside the rim, whatever picture it shows.
    const G::Rect &popup = G::kPopupEnd;
    // The rim follows the pop-up's final rectangle sideways, 20 px beyond it on each side, but its
    // top and height are fixed. After the 12 px inset below, the felt still reaches 8 px beyond
    // the pop-up to the left and right.
    const QRectF rim(popup.left - 20, 58, popup.width + 40, 700);
    const QPainterPath rimShape = AssetKit::roundedRect(rim, 46);
    AssetKit::drawShadow(p, rimShape, QPointF(0, 8), 12, QColor(0, 0, 0, 190));
    p.fillPath(rimShape, AssetKit::verticalGradient(rim, {{0, kGoldLight}, {0.3, kGold}, {1, kGoldDeep}}));
    const QRectF feltRect = rim.adjusted(12, 12, -12, -12);
    const QPainterPath felt = AssetKit::roundedRect(feltRect, 36);
    QRadialGradient baize(QPointF(rim.center().x(), 420), 420);
    baize.setColorAt(0.0, kFeltLight);
    baize.setColorAt(1.0, kFeltDark);
    p.fillPath(felt, baize);
    p.save();
    // The clip keeps the square specks, which are scattered over the whole rectangle, out of the
    // rounded corners and off the gold rim.
    p.setClipPath(felt);
    // A fixed seed gives the same grain each time the tool runs, so the picture does not change
    // without a reason.
    QRandomGenerator rng(2024);
    for (int i = 0; i < 9000; ++i) {
        const QPointF at(feltRect.left() + rng.bounded(feltRect.width()), feltRect.top() + rng.bounded(feltRect.height()));
        // Two coin tosses choose red and green separately, which gives four tints. At an alpha of
        // 16 out of 255 a single speck barely shows, and only the mass of them reads as cloth.
        p.fillRect(QRectF(at, QSizeF(1, 1)), QColor(rng.bounded(2) ? 0 : 255, rng.bounded(2) ? 40 : 255, 0, 16));
    }
    // A gold line around the playing field, and the field's name in the felt.
    p.setPen(QPen(AssetKit::withAlpha(kGoldLight, 110), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(AssetKit::roundedRect(feltRect.adjusted(18, 18, -18, -18), 24));
    const QRectF motto(feltRect.left(), 684, feltRect.width(), 44);
    AssetKit::Lettering embossed;
    embossed.fill = QColor(0x0a, 0x3a, 0x20, 150);
    embossed.shadow = QColor(255, 255, 255, 40);
    embossed.shadowOffset = QPointF(0, 1.2);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("好 运 连 连   LUCKY DICE"), 30, motto, 2), embossed);
    // This drops the felt clip along with the dashed pen, so the shadow and the button socket that
    // follow are not cut by it.
    p.restore();
    AssetKit::drawInnerShadow(p, felt, QPointF(0, 4), 10, QColor(0, 0, 0, 170));

    // The socket of the throw button: a gold ring on the felt.
    const QRectF button = toRectF(G::kThrowButton);
    QPainterPath socket;
    // The socket reaches 10 px beyond the button and the dark well 4 px, which leaves a gold ring
    // 6 px wide. The disc in drawThrowButton() is inset by another 3 px, so 7 px of dark gap show
    // between button and ring.
    socket.addEllipse(button.adjusted(-10, -10, 10, 10));
    AssetKit::drawShadow(p, socket, QPointF(0, 3), 5, QColor(0, 0, 0, 160));
    p.fillPath(socket, AssetKit::verticalGradient(button, {{0, kGoldLight}, {1, kGoldDeep}}));
    QPainterPath well;
    well.addEllipse(button.adjusted(-4, -4, 4, 4));
    p.fillPath(well, QColor(0x30, 0x06, 0x0e));

    // On the right, the title above the keypad's place and the hints below it.
    const qreal right = rim.right() + 12, rightWidth = G::kDesignWidth - 10 - right;
    paintLettering(p, QStringLiteral("掷骰子"), 76, QRectF(right, 64, rightWidth, 96), 10);
    paintLettering(p, QStringLiteral("赢 大 奖"), 40, QRectF(right, 158, rightWidth, 54), 8);
    // Three dice where the keypad appears after a win.
    const QPointF at[3] = {{730, 330}, {852, 318}, {792, 426}};
    const qreal turns[3] = {-14, 10, 4};
    const int shown[3] = {6, 6, 6};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(at[i]);
        p.rotate(turns[i]);
        paintDieBody(p, 92, shown[i], true);
        p.restore();
    }
    // The remainders scatter the sparkles without a random generator: i = 1 lands at (710, 390)
    // with size 12, i = 5 at (910, 500) with size 15.
    for (int i = 0; i < 7; ++i)
        AssetKit::drawSparkle(p, QPointF(660 + i * 50, 250 + (i % 3) * 110 + (i % 2) * 30), 9 + (i % 3) * 3, 220, 2.6,
                              0.18, kGoldLight);
    const QRectF hints(right, 560, rightWidth, 140);
    const QPainterPath hintFrame = AssetKit::roundedRect(hints, 18);
    p.fillPath(hintFrame, QColor(0x30, 0x02, 0x0a, 140));
    p.setPen(QPen(AssetKit::withAlpha(kGold, 180), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hintFrame);
    paintCaption(p, QRectF(hints.left(), hints.top() + 14, hints.width(), 34), QStringLiteral("点击“掷”按钮掷出三颗骰子"), 22);
    paintCaption(p, QRectF(hints.left(), hints.top() + 54, hints.width(), 34), QStringLiteral("点数与奖项相符即中奖"), 22);
    paintCaption(p, QRectF(hints.left(), hints.top() + 94, hints.width(), 34), QStringLiteral("按空格键开始下一位"), 22);
    return image;
}

// The room alone, reaching beyond every side of the design area, for displays of another shape.
QImage drawMargin()
{
    QImage image = AssetKit::canvas(1400, 860);
    QPainter p(&image);
    // Design point (0, 0) falls on pixel (188, 46), and the area passed on starts at the negative
    // of that, so it fills the picture from its first pixel. The two pairs of numbers must change
    // together.
    p.translate(188, 46);
    paintRoom(p, QRectF(-188, -46, 1400, 860));
    return image;
}

void paintPanel(QPainter &p, const QRectF &outer, qreal radius)
{
    const QPainterPath shape = AssetKit::roundedRect(outer, radius);
    AssetKit::drawShadow(p, shape, QPointF(0, 5), 7, QColor(0, 0, 0, 170));
    p.fillPath(shape, AssetKit::verticalGradient(outer, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDeep}}));
    const QRectF innerRect = outer.adjusted(9, 9, -9, -9);
    // The inner corners are rounded 7 px less than the outer ones, so the radius passed in must be
    // above 7. The callers use 28 and 22.
    const QPainterPath inner = AssetKit::roundedRect(innerRect, radius - 7);
    QRadialGradient body(innerRect.center() - QPointF(0, innerRect.height() * 0.3), innerRect.width());
    body.setColorAt(0, QColor(0xe0, 0x22, 0x30));
    body.setColorAt(1, QColor(0x6e, 0x06, 0x14));
    p.fillPath(inner, body);
    AssetKit::drawInnerShadow(p, inner, QPointF(0, 3), 6, QColor(0, 0, 0, 160));
    // The seed comes from the panel's size, so the pop-up and the keypad get star patterns of
    // their own that repeat on each run. Resizing a panel reshuffles its stars.
    QRandomGenerator rng(quint32(outer.width() * 7 + outer.height()));
    // One star for each full 6000 square pixels keeps the density equal on panels of different
    // sizes: an interior of 500 by 400 would get 33.
    for (int i = 0; i < int(innerRect.width() * innerRect.height() / 6000); ++i) {
        const QPointF at(innerRect.left() + 10 + rng.bounded(innerRect.width() - 20),
                         innerRect.top() + 10 + rng.bounded(innerRect.height() - 20));
        p.fillPath(AssetKit::star(at, 2.5 + rng.bounded(3.5), rng.bounded(72.0)),
                   AssetKit::withAlpha(kGoldLight, 40 + rng.bounded(70)));
    }
}

void paintField(QPainter &p, const QRectF &r, const QBrush &fill, qreal radius = 8)
{
    // The gold frame lies outside r, so a control placed on exactly that rectangle covers the
    // field and not its border. Callers need 5 px of free space around it.
    const QPainterPath frame = AssetKit::roundedRect(r.adjusted(-5, -5, 5, 5), radius + 4);
    p.fillPath(frame, AssetKit::verticalGradient(r, {{0, kGoldLight}, {1, kGoldDeep}}));
    const QPainterPath field = AssetKit::roundedRect(r, radius);
    p.fillPath(field, fill);
    AssetKit::drawInnerShadow(p, field, QPointF(0, 2), 3, QColor(0, 0, 0, 110));
}

QImage drawPopup()
{
    const G::Rect &end = G::kPopupEnd;
    QImage image = AssetKit::canvas(end.width, end.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The panel leaves 4 px free at the top and sides but 6 px at the bottom, because its shadow
    // falls downwards.
    paintPanel(p, QRectF(4, 4, end.width - 8, end.height - 10), 28);
    paintLettering(p, QStringLiteral("开奖结果"), 46, QRectF(0, 26, end.width, 66), 10);

    // The felt tray under the three thrown faces.
    const int firstX = G::kResultFaces[0].x, lastX = G::kResultFaces[2].x + G::kDieSize;
    // The tray is measured from the left edge of the first face to the right edge of the third,
    // with 26 px to spare at the sides and 12 px above and below. This relies on kResultFaces
    // running from left to right on one line.
    const QRectF tray(firstX - 26, G::kResultFaces[0].y - 12, lastX - firstX + 52, G::kDieSize + 24);
    // The gradient's radius is 0.625 of the width, so at the left and right ends the felt is four
    // fifths of the way to its dark tone.
    QRadialGradient baize(tray.center(), tray.width() / 1.6);
    baize.setColorAt(0, kFeltLight);
    baize.setColorAt(1, kFeltDark);
    paintField(p, tray, baize, 14);

    // The cream band under the message.
    const QRectF message = toRectF(G::kMessage);
    paintField(p, message, AssetKit::verticalGradient(message, {{0, QColor(0xff, 0xfd, 0xf2)}, {1, QColor(0xf6, 0xe9, 0xc8)}}));

    paintCaption(p, QRectF(0, 318, end.width, 40), QStringLiteral("三颗骰子  任意顺序  点数相符即中奖"), 22);
    for (int i = 0; i < 9; ++i)
        AssetKit::drawSparkle(p, QPointF(70 + i * 57.5, 392 + (i % 2) * 14), 8 + (i % 3) * 3, 220, 2.4, 0.18,
                              kGoldLight);
    return image;
}

void paintKey(QPainter &p, const QRectF &r, const QString &text, const QColor &base)
{
    const QPainterPath key = AssetKit::roundedRect(r.adjusted(1, 1, -1, -1), 6);
    AssetKit::drawShadow(p, key, QPointF(0, 2), 2, QColor(0, 0, 0, 160));
    AssetKit::drawGlossy(p, key, {base, base.darker(170), 0.55, 1.0});
    AssetKit::Lettering style;
    style.fill = Qt::white;
    style.shadow = QColor(0, 0, 0, 170);
    // Labels of more than one character, such as the two-character ones on the function keys, get
    // the smaller size 12 to fit the key; single digits get 19.
    AssetKit::drawText(p, AssetKit::textPath(text, text.size() > 1 ? 12 : 19, r.adjusted(0, 0, 0, -1)), style);
}

QImage drawKeypadBackdrop()
{
    const G::Rect &b = G::kBackdrop;
    QImage image = AssetKit::canvas(b.width, b.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintPanel(p, QRectF(2, 2, b.width - 4, b.height - 6), 22);
    paintField(p, toRectF(G::kPhoneEdit), QColor(0xff, 0xfe, 0xf4));

    const QColor keyBlue(0x2a, 0x5a, 0xb0);
    for (int d = 0; d <= 9; ++d) {
        // The place of each digit comes from NumberBlock, counted from the seven key, so no digit
        // positions are listed here. Moving kSevenKey or changing kKeyPitch moves the ten painted
        // keys as a block.
        const QRectF r = NumberBlock::digitKey<QRect>(G::kSevenKey.x, G::kSevenKey.y, d, G::kKeyPitch);
        paintKey(p, r, QString::number(d), keyBlue);
    }
    paintKey(p, QRectF(G::kBackspaceKey.x, G::kBackspaceKey.y, G::kKeySize, G::kKeySize), QStringLiteral("退格"),
             QColor(0xd0, 0x70, 0x10));
    paintKey(p, QRectF(G::kEnterKey.x, G::kEnterKey.y, G::kKeySize, 2 * G::kKeySize), QStringLiteral("确认"),
             QColor(0x18, 0x98, 0x40));

    // A small gift on each side of the number block.
    for (const qreal x : {54.0, 296.0}) {
        // The gifts span x from 30 to 78 and from 272 to 320, mirrored about x = 175. These are
        // fixed numbers and do not follow kBackdrop when its width changes.
        const QRectF gift(x - 24, 150, 48, 40);
        const QPainterPath box = AssetKit::roundedRect(gift, 4);
        AssetKit::drawShadow(p, box, QPointF(0, 3), 3, QColor(0, 0, 0, 150));
        AssetKit::drawGlossy(p, box, {QColor(0xf0, 0xb0, 0x20), kGoldDeep, 0.7, 1.0});
        p.fillRect(QRectF(gift.center().x() - 4, gift.top(), 8, gift.height()), QColor(0xc0, 0x10, 0x20));
        p.fillRect(QRectF(gift.left(), gift.center().y() - 4, gift.width(), 8), QColor(0xc0, 0x10, 0x20));
        p.setPen(QPen(QColor(0xc0, 0x10, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The two loops of the bow rest on the top edge of the box, 2 px apart. The 4 px pen adds
        // 2 px on each side of its line, so they meet in the middle as a knot.
        p.drawEllipse(QRectF(gift.center().x() - 16, gift.top() - 12, 15, 12));
        p.drawEllipse(QRectF(gift.center().x() + 1, gift.top() - 12, 15, 12));
    }
    paintCaption(p, QRectF(0, 254, b.width, 32), QStringLiteral("恭喜中奖！请输入手机号码"), 20);
    return image;
}

QImage drawStripFrame()
{
    const G::Rect &f = G::kStripFrame;
    QImage image = AssetKit::canvas(f.width, f.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), AssetKit::verticalGradient(QRectF(0, 0, f.width, f.height),
                                                        {{0, QColor(0x2a, 0x02, 0x08)},
                                                         {0.5, QColor(0x50, 0x06, 0x12)},
                                                         {1, QColor(0x22, 0x02, 0x06)}}));
    p.fillRect(QRectF(0, f.height - 3, f.width, 3), AssetKit::verticalGradient(QRectF(0, f.height - 3, f.width, 3),
                                                                                {{0, kGoldLight}, {1, kGoldDeep}}));
    p.fillRect(QRectF(0, 0, f.width, 1), AssetKit::withAlpha(kGold, 160));
    return image;
}

QImage drawStrip()
{
    QImage image = AssetKit::canvas(G::kStripWidth, G::kStripHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The ribbon is inset by 1 px because half of the 1.6 px outline falls outside the path and
    // would otherwise be cut off by the canvas.
    const QRectF ribbon(1, 1, G::kStripWidth - 2, G::kStripHeight - 2);
    const QPainterPath shape = AssetKit::roundedRect(ribbon, 20);
    p.fillPath(shape, AssetKit::verticalGradient(ribbon, {{0, QColor(0xe8, 0x30, 0x3c)},
                                                          {0.5, QColor(0xb0, 0x10, 0x20)},
                                                          {1, QColor(0x78, 0x06, 0x12)}}));
    p.setPen(QPen(kGold, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // A gold tag under each prize name.
    for (int prize = 1; prize <= 3; ++prize) {
        // Prizes count from 1 and the group list from 0. The tag starts 4 px before its group and
        // ends 8 px short of the group's start plus kStripFacesOffset.
        const QRectF tag(G::kStripGroups[prize - 1] - 4, 6, G::kStripFacesOffset - 4, G::kStripHeight - 12);
        p.fillPath(AssetKit::roundedRect(tag, 8),
                   AssetKit::verticalGradient(tag, {{0, QColor(0x6a, 0x04, 0x10)}, {1, QColor(0x3a, 0x02, 0x08)}}));
        p.setPen(QPen(AssetKit::withAlpha(kGoldLight, 170), 1));
        p.drawPath(AssetKit::roundedRect(tag, 8));
        // The sparkle separates a prize from the one before it, so the first prize has none. It is
        // centred 10 px left of the tag.
        if (prize > 1)
            AssetKit::drawSparkle(p, QPointF(G::kStripGroups[prize - 1] - 14, G::kStripHeight / 2.0), 6, 230, 2.2,
                                  0.18, kGoldLight);
    }
    return image;
}

QImage drawThrowButton(bool hot)
{
    const G::Rect &b = G::kThrowButton;
    QImage image = AssetKit::canvas(b.width, b.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(3, 3, b.width - 6, b.height - 6));
    const QColor base = hot ? QColor(0xf0, 0x30, 0x30) : QColor(0xc8, 0x14, 0x20);
    AssetKit::drawGlossy(p, disc, {base, kGoldDeep, 0.9, 2.4});
    // The glow is painted after the disc and before the lettering, so it tints the button while
    // the letters stay crisp on top.
    if (hot)
        AssetKit::drawShadow(p, disc, QPointF(0, 0), 5, AssetKit::withAlpha(kGoldLight, 90));
    const QRectF box(0, 6, b.width, 52);
    paintLettering(p, QStringLiteral("掷"), 40, box, 0);
    AssetKit::Lettering small;
    small.fill = kGoldLight;
    small.shadow = QColor(0, 0, 0, 180);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("THROW"), 10, QRectF(0, 52, b.width, 14), 1.5), small);
    return image;
}

void drawDiceTheme(AssetKit &kit)
{
    // Faces start at 1, as entry 0 of pips() is empty. The face value goes into the file name, as
    // in dice/face_3.png and dice/face_small_3.png.
    for (int face = 1; face <= 6; ++face) {
        kit.save(drawLargeFace(face), QStringLiteral("dice/face_%1.png").arg(face));
        kit.save(drawSmallFace(face), QStringLiteral("dice/face_small_%1.png").arg(face));
    }
    kit.save(drawRolling(), QStringLiteral("dice/rolling.png"));
    kit.save(drawTable(), QStringLiteral("dice/table.png"));
    kit.save(drawMargin(), QStringLiteral("dice/margin.png"));
    kit.save(drawPopup(), QStringLiteral("dice/popup.png"));
    kit.save(drawKeypadBackdrop(), QStringLiteral("dice/keypad.png"));
    kit.save(drawStripFrame(), QStringLiteral("dice/strip_frame.png"));
    kit.save(drawStrip(), QStringLiteral("dice/strip.png"));
    kit.save(drawThrowButton(false), QStringLiteral("dice/throw.png"));
    kit.save(drawThrowButton(true), QStringLiteral("dice/throw_hot.png"));
}

} // namespace

ASSET_THEME("dice", drawDiceTheme);
