// The mode page: the six animated mode tiles and the shared confirm button of the settings panels.
//
// Each tile is a lacquered plate in its mode's colour with a gold rim, carrying a small scene that says
// the mode at a glance: rolling digit reels, a spinning prize wheel, a camera that flashes, tumbling dice,
// a golden egg under a hammer, a fan of cards. Every tile is a loop of kFrames frames of 100×100, saved
// side by side in one strip; the last frame leads back into the first. Frames are drawn at twice the size
// and reduced, which keeps the small pips, digits and card letters clean.

#include "AssetKit.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

#include <functional>

namespace {

using HouseColours::kGoldLight;
using HouseColours::kGold;
using HouseColours::kGoldDeep;

// The scenes depend on this number beyond phase(): the egg's swing and rock tables hold one entry
// per frame, the camera fires on fixed frame numbers, the dice show four faces for three frames
// each, and the blinking bulbs need an even count to loop without a stutter.
constexpr int kFrames = 12;
// The scenes use literal coordinates on a 100×100 tile, so a new value here would resize the
// canvas but not the drawings.
constexpr int kTile = 100;
constexpr int kScale = 2;


// Shadows are blurred in device pixels; the scenes are drawn in tile pixels.
void shadow(QPainter &p, const QPainterPath &path, QPointF offset, qreal radius, const QColor &color)
{
    // Only the radius is multiplied. A radius of 3 is blurred over 6 pixels of the double-size
    // frame and is back to 3 once makeStrip has halved it; the offset is passed on in tile pixels.
    AssetKit::drawShadow(p, path, offset, radius * kScale, color);
}

// The plate leaves 5 pixels at the sides, 4 above and 6 below, the extra room being for the shadow
// that paintPlate drops downwards.
const QRectF kPlate(5, 4, 90, 90);

QPainterPath plateShape()
{
    return AssetKit::roundedRect(kPlate, 21);
}

// The first step of each scene; paintGlass is the last. The shadow and the opaque plate go down
// first, so anything painted before this call would be covered.
void paintPlate(QPainter &p, const QColor &base)
{
    const QPainterPath shape = plateShape();
    shadow(p, shape, QPointF(0, 2.5), 3, QColor(0, 0, 0, 190));
    AssetKit::drawGlossy(p, shape, {base, kGold, 0.0, 2.2});
    // A soft spotlight behind the scene.
    p.save();
    // The spotlight is filled as a plain rectangle, and the clip keeps it out of the plate's
    // rounded corners. The save and restore around it stop the clip from cutting what the scene
    // draws next.
    p.setClipPath(shape);
    QRadialGradient spot(QPointF(50, 46), 48);
    spot.setColorAt(0.0, AssetKit::withAlpha(base.lighter(175), 150));
    spot.setColorAt(1.0, AssetKit::withAlpha(base.lighter(175), 0));
    p.fillRect(kPlate, spot);
    p.restore();
}

void paintGlass(QPainter &p)
{
    // The plate's glass reflection, over the scene so the whole tile reads as one glossy button.
    const QPainterPath shape = plateShape();
    p.save();
    p.setClipPath(shape);
    QPainterPath glass;
    // The ellipse is wider than the tile and mostly above it, so only its lower arc shows: the
    // reflection ends at y = 42 in the middle and curves up to about 30 at the plate's sides.
    glass.addEllipse(QRectF(-20, -62, 140, 104));
    p.fillPath(glass, AssetKit::verticalGradient(QRectF(0, 6, 100, 36),
                                                 {{0.0, QColor(255, 255, 255, 95)}, {1.0, QColor(255, 255, 255, 8)}}));
    p.restore();
    // Gold rim once more on top, so the scene never covers it.
    p.setBrush(Qt::NoBrush);
    // The rim is stroked after the restore, because the clip to the same outline would cut away
    // the outer half of the line. The pen and the empty brush stay set on the painter afterwards.
    p.setPen(
        QPen(QBrush(AssetKit::verticalGradient(kPlate, {{0.0, kGoldLight}, {0.5, kGold}, {1.0, kGoldDeep}})), 2.2));
    p.drawPath(shape);
}

void paintSparkle(QPainter &p, QPointF at, qreal size, int alpha)
{
    // A size or alpha of zero or less draws nothing, so a scene can fade a sparkle out through its
    // numbers without a test of its own.
    if (alpha <= 0 || size <= 0)
        return;
    AssetKit::drawSparkle(p, at, size, alpha, 1.5, 0.18, QColor(255, 252, 235));
}

// Calls the scene once per frame with a painter scaled by two, shrinks the result and places it at
// x = frame × 100 in a 1200×100 strip. Each frame gets its own image and painter, so a pen, clip
// or transform left set by a scene cannot reach the next frame.
QImage makeStrip(const std::function<void(QPainter &, int)> &scene)
{
    QImage strip = AssetKit::canvas(kTile * kFrames, kTile);
    QPainter out(&strip);
    out.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int f = 0; f < kFrames; ++f) {
        QImage big = AssetKit::canvas(kTile * kScale, kTile * kScale);
        {
            // The inner block ends this painter before the frame is read, so all drawing on the
            // image is finished when it is scaled down.
            QPainter p(&big);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(kScale, kScale);
            scene(p, f);
        }
        out.drawImage(QPointF(f * kTile, 0), big.scaled(kTile, kTile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return strip;
}

qreal phase(int frame)
{
    // Runs from 0 to 11/12 and does not reach 1. A motion that is back at its start at phase 1
    // therefore has no doubled frame: the step from frame 11 to frame 0 is as large as the others.
    return frame / qreal(kFrames);
}

// ---- number: three digit reels rolling behind a window ------------------------------------

void numberScene(QPainter &p, int frame)
{
    paintPlate(p, QColor(0x17, 0x4e, 0xc0));

    // Marquee bulbs above and below the window, chasing.
    for (int row = 0; row < 2; ++row) {
        const qreal y = row == 0 ? 22 : 80;
        for (int i = 0; i < 7; ++i) {
            const QPointF c(20 + i * 10, y);
            // Neighbouring bulbs differ, the two rows are opposite to each other, and each bulb
            // changes state on every frame. With 12 frames, an even count, the change from the
            // last frame to the first is regular too.
            const bool lit = (i + frame + row) % 2 == 0;
            QRadialGradient bulb(c, lit ? 4.5 : 2.6);
            bulb.setColorAt(0.0, lit ? QColor(255, 255, 235) : QColor(0xd8, 0xb0, 0x60));
            bulb.setColorAt(0.45, lit ? QColor(0xff, 0xd6, 0x50, 240) : QColor(0x9a, 0x70, 0x28, 230));
            bulb.setColorAt(1.0, lit ? QColor(0xff, 0xa0, 0x20, 0) : QColor(0x60, 0x40, 0x10, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(bulb);
            p.drawEllipse(c, lit ? 4.5 : 2.6, lit ? 4.5 : 2.6);
        }
    }

    const QRectF frameRect(14, 29, 72, 44);
    const QPainterPath bezel = AssetKit::roundedRect(frameRect, 8);
    shadow(p, bezel, QPointF(0, 1.5), 2, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, bezel, {kGold.darker(105), kGoldDeep, 0.6, 1.0});

    // With gaps of 2.5 the three windows start at x = 18.5, 40 and 61.5 and end at 80.5, which
    // keeps them inside the bezel that runs from 14 to 86.
    const qreal reelW = 19;
    const qreal reelTop = 34;
    const qreal reelH = 34;
    const qreal spacing = 26;
    struct Reel
    {
        QString digits;
        int sign;
    };
    // The strings differ in length, and each reel makes one whole turn per loop, so a longer
    // string rolls faster: 6, 4 and 8 digits move 13, about 8.7 and about 17.3 pixels per frame.
    const Reel reels[3] = {{QStringLiteral("739152"), 1}, {QStringLiteral("8406"), 1}, {QStringLiteral("26183957"), 1}};
    for (int r = 0; r < 3; ++r) {
        const QRectF window(18.5 + r * (reelW + 2.5), reelTop, reelW, reelH);
        const QPainterPath slot = AssetKit::roundedRect(window, 3);
        p.fillPath(slot, QColor(0xfb, 0xf8, 0xee));
        p.save();
        // Digits are painted in full and cut at the window here; those entering or leaving at the
        // top and bottom appear only in part.
        p.setClipPath(slot);
        const int n = reels[r].digits.size();
        const qreal shift = phase(frame) * n * spacing; // a whole turn of the strip per loop
        // This is 34 + 17 = 51, the height of the red pay line. At frame 0 the first digit of each
        // string stands on it: 7, 8 and 2.
        const qreal centreY = window.center().y();
        // A larger shift moves the digits upwards. The index starts below zero and runs past the
        // string's end, so that there are neighbours above the first digit and below the last.
        for (int k = -2; k < n + 3; ++k) {
            const qreal y = centreY + k * spacing - std::fmod(shift, n * spacing) + 0.0;
            // Copies one strip length above and below fill the window near the end of a turn, when
            // the strip itself has moved out at the top.
            for (qreal wrap : {-n * spacing, 0.0, n * spacing}) {
                const qreal cy = y + wrap;
                // Digits whose centre is more than one spacing outside the window cannot show in
                // it, so the costly text paths are not built for them.
                if (cy < window.top() - spacing || cy > window.bottom() + spacing)
                    continue;
                // In C++ the remainder of a negative number is negative or zero, hence the added
                // n: with six digits, k = -1 gives (-1 + 6) % 6 = 5, the last digit.
                const QString digit = reels[r].digits.at(((k % n) + n) % n);
                const QRectF box(window.left(), cy - spacing / 2, window.width(), spacing);
                // A faint trail above each digit: the reel is moving.
                const QPainterPath trail = AssetKit::textPath(digit, 25, box.translated(0, -5));
                p.fillPath(trail, QColor(0x1a, 0x2a, 0x70, 45));
                const QPainterPath glyph = AssetKit::textPath(digit, 25, box);
                p.fillPath(glyph, AssetKit::verticalGradient(glyph.boundingRect(), {{0.0, QColor(0xd0, 0x18, 0x28)},
                                                                                    {1.0, QColor(0x80, 0x06, 0x10)}}));
            }
        }
        // The drum curves away at top and bottom.
        p.fillRect(window, AssetKit::verticalGradient(window, {{0.0, QColor(0, 0, 0, 150)},
                                                               {0.28, QColor(0, 0, 0, 0)},
                                                               {0.55, QColor(255, 255, 255, 40)},
                                                               {0.72, QColor(0, 0, 0, 0)},
                                                               {1.0, QColor(0, 0, 0, 160)}}));
        // The clip is dropped before the slot's edge is stroked; inside it only the inner half of
        // the line would remain.
        p.restore();
        p.setPen(QPen(QColor(0x5a, 0x3a, 0x08, 200), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(slot);
    }
    // The pay line.
    p.fillRect(QRectF(16, 50.4, 68, 1.2), QColor(0xff, 0x30, 0x30, 150));

    paintGlass(p);
}

// ---- wheel: a prize wheel turning under a fixed pointer ------------------------------------

void wheelScene(QPainter &p, int frame)
{
    paintPlate(p, QColor(0x6a, 0x24, 0xb8));
    const QPointF c(50, 53);
    const qreal outer = 35;
    const qreal face = 30;

    QPainterPath rim;
    rim.addEllipse(c, outer, outer);
    shadow(p, rim, QPointF(0, 2), 2.5, QColor(0, 0, 0, 180));
    QRadialGradient rimFill(c - QPointF(8, 10), outer * 1.6);
    rimFill.setColorAt(0.0, kGoldLight);
    rimFill.setColorAt(0.5, kGold);
    rimFill.setColorAt(1.0, kGoldDeep);
    p.fillPath(rim, rimFill);

    // Half a turn per loop; the colours repeat every four segments, so the loop joins seamlessly.
    const qreal turn = phase(frame) * 180.0;
    // Wedges s and s + 4 share a colour. After the half turn each wedge lies where its opposite
    // was, so the picture repeats. Three or five colours would jump at the end of the loop.
    const QColor colours[4] = {QColor(0xe5, 0x2d, 0x3a), QColor(0xff, 0xc2, 0x1a), QColor(0x2f, 0xa8, 0x4f),
                               QColor(0x1e, 0x7c, 0xe0)};
    for (int s = 0; s < 8; ++s) {
        const qreal start = turn + s * 45.0;
        QPainterPath wedge;
        wedge.moveTo(c);
        // arcTo counts its angles counter-clockwise, while cos and sin with y pointing down run
        // clockwise. The negated angles bring the wedge to the same side as the star and the
        // dividing line, which are placed with cos and sin.
        wedge.arcTo(QRectF(c.x() - face, c.y() - face, 2 * face, 2 * face), -start, -45);
        wedge.closeSubpath();
        const QColor base = colours[s % 4];
        QRadialGradient fill(c, face);
        fill.setColorAt(0.0, base.lighter(135));
        fill.setColorAt(1.0, base.darker(110));
        p.fillPath(wedge, fill);
        // A star on each wedge near the rim makes the turn visible.
        const qreal mid = qDegreesToRadians(start + 22.5);
        // The star sits on the wedge's middle line, 21 of the face's 30 pixels from the centre,
        // and its own rotation follows the same angle, so it turns with the wedge.
        const QPointF at(c.x() + 21 * qCos(mid), c.y() + 21 * qSin(mid));
        p.fillPath(AssetKit::star(at, 4.2, start + 22.5 + 90), QColor(255, 255, 255, 230));
    }
    p.setPen(QPen(QColor(255, 255, 255, 210), 1.1));
    for (int s = 0; s < 8; ++s) {
        const qreal a = qDegreesToRadians(turn + s * 45.0);
        p.drawLine(c, QPointF(c.x() + face * qCos(a), c.y() + face * qSin(a)));
    }
    // Motion: a faint light sweep across the face.
    QConicalGradient sweep(c, -turn * 2);
    // The sweep makes a whole turn per loop, twice the wheel's half turn, because a single bright
    // band does not repeat after 180 degrees. It fades out over 0.12 of the circle, about 43
    // degrees.
    sweep.setColorAt(0.0, QColor(255, 255, 255, 60));
    sweep.setColorAt(0.12, QColor(255, 255, 255, 0));
    sweep.setColorAt(1.0, QColor(255, 255, 255, 0));
    QPainterPath faceDisc;
    faceDisc.addEllipse(c, face, face);
    p.fillPath(faceDisc, sweep);
    p.setPen(QPen(kGoldDeep, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, face, face);

    // Bulbs around the rim, alternately lit.
    for (int i = 0; i < 16; ++i) {
        // The bulbs stay in place while the wheel turns, so the frame number appears only in the
        // lit test. Sixteen is even, so two neighbours differ where the ring closes as well.
        const qreal a = qDegreesToRadians(i * 22.5);
        const QPointF b(c.x() + 32.6 * qCos(a), c.y() + 32.6 * qSin(a));
        const bool lit = (i + frame) % 2 == 0;
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? QColor(255, 255, 240) : QColor(0xc0, 0x8a, 0x30));
        p.drawEllipse(b, lit ? 1.5 : 1.1, lit ? 1.5 : 1.1);
        if (lit) {
            QRadialGradient glow(b, 3.5);
            glow.setColorAt(0.0, QColor(255, 240, 180, 160));
            glow.setColorAt(1.0, QColor(255, 240, 180, 0));
            p.setBrush(glow);
            p.drawEllipse(b, 3.5, 3.5);
        }
    }

    // Hub.
    QPainterPath hub;
    // The hub is painted after the wedges and the white lines and covers the point where they all
    // meet.
    hub.addEllipse(c, 6.5, 6.5);
    shadow(p, hub, QPointF(0, 1), 1.2, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, hub, {kGold, kGoldDeep, 0.8, 0.8});

    // Pointer at the top, standing still.
    QPainterPath pointer;
    // The tip at y = 26 reaches 3 pixels into the face, whose upper edge is at 53 - 30 = 23. The
    // pointer uses no angle and is drawn over the wheel.
    pointer.moveTo(50, 26);
    pointer.lineTo(43, 12);
    pointer.quadTo(50, 8, 57, 12);
    pointer.closeSubpath();
    shadow(p, pointer, QPointF(0, 1.5), 1.5, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, pointer, {QColor(0xe0, 0x10, 0x20), kGoldLight, 0.5, 1.0});

    paintGlass(p);
}

// ---- photo: a camera that flashes -------------------------------------------------------------

void photoScene(QPainter &p, int frame)
{
    paintPlate(p, QColor(0x0c, 0x8a, 0x96));

    const QRectF body(17, 35, 66, 42);
    const QPainterPath hump = AssetKit::roundedRect(QRectF(37, 27, 26, 12), 3);
    // Uniting the overlapping hump and body gives one outline, so the shadow, the gradient and the
    // edge line show no seam between them.
    QPainterPath camera = AssetKit::roundedRect(body, 7).united(hump);
    shadow(p, camera, QPointF(0, 2), 2.5, QColor(0, 0, 0, 190));
    p.fillPath(camera, AssetKit::verticalGradient(camera.boundingRect(), {{0.0, QColor(0x5a, 0x60, 0x6c)},
                                                                          {0.3, QColor(0x32, 0x36, 0x40)},
                                                                          {1.0, QColor(0x16, 0x18, 0x1e)}}));
    // Leather band across the middle of the body.
    const QRectF band(17, 45, 66, 24);
    p.save();
    // The band is as wide as the body, and its slanted lines run 3 pixels further right than they
    // start, so the last ones would stick out of the camera without this clip.
    p.setClipPath(camera);
    p.fillRect(band, QColor(0x1c, 0x1a, 0x1a));
    p.setPen(QPen(QColor(255, 255, 255, 14), 0.6));
    for (qreal x = 17; x < 83; x += 2.2)
        p.drawLine(QPointF(x, 45), QPointF(x + 3, 69));
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 60), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(camera);

    // Shutter button, pressed just before the flash.
    const bool pressed = frame == 3 || frame == 4;
    // Both states end at y = 36, since 31 + 5 and 32.5 + 3.5 are equal. The button sinks into the
    // camera instead of moving down as a whole.
    const QRectF shutter(68, pressed ? 32.5 : 31, 9, pressed ? 3.5 : 5);
    const QPainterPath shutterShape = AssetKit::roundedRect(shutter, 1.5);
    AssetKit::drawGlossy(p, shutterShape, {QColor(0xd8, 0x20, 0x28), QColor(0x60, 0x08, 0x08), 0.5, 0.6});

    // Flash window.
    const QRectF flashWin(22, 38.5, 12, 7);
    const QPainterPath flash = AssetKit::roundedRect(flashWin, 1.5);
    // The flash lasts from frame 4 to frame 6. Frame 4 belongs to the pressed state too, so the
    // button is still down when the light appears.
    const bool firing = frame >= 4 && frame <= 6;
    p.fillPath(flash, AssetKit::verticalGradient(
                          flashWin, {{0.0, firing ? QColor(255, 255, 255) : QColor(0xf0, 0xf4, 0xff)},
                                     {1.0, firing ? QColor(0xff, 0xf4, 0xc0) : QColor(0x90, 0xa0, 0xb8)}}));
    p.setPen(QPen(QColor(0, 0, 0, 120), 0.6));
    p.drawPath(flash);

    // Lens: metal ring, dark barrel, coloured glass, and a glint that turns.
    const QPointF lc(50, 57);
    QPainterPath ring;
    ring.addEllipse(lc, 17.5, 17.5);
    shadow(p, ring, QPointF(0, 1.2), 1.5, QColor(0, 0, 0, 200));
    QConicalGradient metal(lc, 45);
    // The first and the last stop have the same colour; a conical gradient would otherwise show a
    // hard line at its start angle.
    metal.setColorAt(0.0, QColor(0xf4, 0xf4, 0xf4));
    metal.setColorAt(0.25, QColor(0x8a, 0x8e, 0x96));
    metal.setColorAt(0.5, QColor(0xe8, 0xe8, 0xea));
    metal.setColorAt(0.75, QColor(0x70, 0x74, 0x7c));
    metal.setColorAt(1.0, QColor(0xf4, 0xf4, 0xf4));
    p.fillPath(ring, metal);
    QPainterPath barrel;
    barrel.addEllipse(lc, 14, 14);
    p.fillPath(barrel, QColor(0x0c, 0x0c, 0x10));
    QPainterPath glass;
    glass.addEllipse(lc, 11, 11);
    QRadialGradient glassFill(lc + QPointF(-3, -4), 14);
    glassFill.setColorAt(0.0, QColor(0x6a, 0x7c, 0xff));
    glassFill.setColorAt(0.45, QColor(0x2a, 0x20, 0x8a));
    glassFill.setColorAt(0.8, QColor(0x10, 0x40, 0x50));
    glassFill.setColorAt(1.0, QColor(0x05, 0x08, 0x10));
    p.fillPath(glass, glassFill);
    QPainterPath pupil;
    pupil.addEllipse(lc, 4.5, 4.5);
    p.fillPath(pupil, QColor(0x04, 0x04, 0x08, 220));
    // One whole turn per loop, 30 degrees a frame from -130. The glint is drawn off centre in a
    // system whose origin is the lens, so the rotation carries it round the glass.
    const qreal glintAngle = -130 + phase(frame) * 360.0;
    p.save();
    p.translate(lc);
    p.rotate(glintAngle);
    QPainterPath arc;
    arc.addEllipse(QRectF(-8.5, -9.5, 7, 4.5));
    p.fillPath(arc, QColor(255, 255, 255, 190));
    p.restore();
    QPainterPath dot;
    dot.addEllipse(lc + QPointF(4.5, 4), 1.6, 1.6);
    p.fillPath(dot, QColor(255, 255, 255, 140));

    // The flash: a bright burst that grows and fades.
    if (firing) {
        // The burst is at full strength at once and then dies down: on frames 4, 5 and 6 the
        // radius is 50, 40 and 26, and the alpha at its centre 250, 187 and 100.
        const qreal k = frame == 4 ? 1.0 : frame == 5 ? 0.75 : 0.4;
        const QPointF fc = flashWin.center();
        QRadialGradient burst(fc, 40 * k + 10);
        burst.setColorAt(0.0, QColor(255, 255, 255, int(250 * k)));
        burst.setColorAt(0.35, QColor(255, 250, 220, int(140 * k)));
        burst.setColorAt(1.0, QColor(255, 250, 220, 0));
        p.save();
        // At full size the burst reaches well past the plate's left edge, and the clip holds it
        // inside the rounded outline.
        p.setClipPath(plateShape());
        p.fillRect(kPlate, burst);
        p.restore();
        paintSparkle(p, fc, 12 + 10 * k, int(255 * k));
        paintSparkle(p, fc + QPointF(16, -14), 5 * k, int(220 * k));
    } else {
        // Between flashes the sparkle grows over four frames, from size 2.5 and alpha 140 to size
        // 4.3 and alpha 215, and starts again. The flash hides the second round up to frame 6, so
        // it returns on frame 7 at its largest.
        const int twinkle = frame % 4;
        paintSparkle(p, QPointF(80, 24), 2.5 + twinkle * 0.6, 140 + twinkle * 25);
    }

    paintGlass(p);
}

// ---- dice: two dice tumbling on felt -----------------------------------------------------------

void paintDie(QPainter &p, QPointF centre, qreal size, qreal angle, int value, const QColor &pipColor)
{
    // The die is built around the origin, so the rotation turns it about its centre, and its
    // shading and pips turn with it.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF body(-size / 2, -size / 2, size, size);
    const QPainterPath shape = AssetKit::roundedRect(body, size * 0.2);
    p.fillPath(shape, QColor(0xe6, 0xe0, 0xd4));
    // Bevelled cube: light from the top left, darker faces toward the bottom right.
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0.0, QColor(255, 255, 255));
    shade.setColorAt(0.55, QColor(0xf2, 0xee, 0xe6));
    shade.setColorAt(1.0, QColor(0xb8, 0xb0, 0xa4));
    p.fillPath(AssetKit::roundedRect(body.adjusted(0.8, 0.8, -0.8, -0.8), size * 0.18), shade);
    QRectF top = body.adjusted(size * 0.1, size * 0.06, -size * 0.1, -size * 0.55);
    p.fillPath(AssetKit::roundedRect(top, size * 0.14),
               AssetKit::verticalGradient(top, {{0.0, QColor(255, 255, 255, 150)}, {1.0, QColor(255, 255, 255, 0)}}));
    p.setPen(QPen(QColor(0x70, 0x68, 0x5c, 160), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    // The value itself is the index, so entry 0 is empty and the value has to lie between 0 and 6.
    // The coordinates are in units of the pip distance from the centre, and the table is built
    // once for all calls.
    static const QList<QPointF> faces[7] = {
        {},
        {{0, 0}},
        {{-1, -1}, {1, 1}},
        {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
    };
    // On the die of size 30 a pip lies 8.1 pixels from the middle with a radius of 2.55, so it
    // ends at about 10.7, inside the half side of 15. A lone pip is drawn larger, with a radius of
    // 3.9.
    const qreal step = size * 0.27;
    const qreal r = value == 1 ? size * 0.13 : size * 0.085;
    for (const QPointF &pip : faces[value]) {
        const QPointF at(pip.x() * step, pip.y() * step);
        QRadialGradient g(at + QPointF(-r * 0.3, -r * 0.3), r * 1.4);
        g.setColorAt(0.0, pipColor.lighter(150));
        g.setColorAt(1.0, pipColor.darker(140));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(at, r, r);
    }
    p.restore();
}

void diceScene(QPainter &p, int frame)
{
    paintPlate(p, QColor(0x15, 0x84, 0x3c));
    // Felt texture.
    p.save();
    p.setClipPath(plateShape());
    // The fixed seed gives the same speckles on each frame. A seed that changed with the frame
    // would make the felt flicker.
    QRandomGenerator rng(4242);
    for (int i = 0; i < 260; ++i) {
        const QPointF at(6 + rng.bounded(88.0), 5 + rng.bounded(88.0));
        p.fillRect(QRectF(at, QSizeF(0.6, 0.6)), QColor(0, 0, 0, 30));
    }
    p.restore();

    const qreal t = phase(frame);
    struct Die
    {
        // x and baseY give the die's centre when it rests, spin its turn in degrees per quarter of
        // the loop with the sign as direction, and bouncePhase its head start as a fraction of the
        // loop.
        qreal x, baseY, size, spin, bouncePhase;
        int values[4];
        QColor pip;
    };
    const Die dice[2] = {{35, 60, 30, 90, 0.0, {5, 3, 6, 1}, QColor(0x18, 0x18, 0x20)},
                         {66, 64, 27, -90, 0.25, {2, 6, 4, 5}, QColor(0xc8, 0x10, 0x20)}};
    for (const Die &d : dice) {
        // Two bounces per loop; the die is highest between the bounces.
        const qreal b = std::abs(qSin((t + d.bouncePhase) * 2 * M_PI));
        // The first die touches the felt on frames 0 and 6 and is 16 pixels up on frames 3 and 9.
        // The second is a quarter loop ahead, so it is up when the first is down.
        const qreal lift = b * 16;
        const QPointF centre(d.x, d.baseY - lift);
        // Shadow on the felt, smaller and fainter when the die is up.
        QPainterPath floor;
        // For the die of size 30 the shadow's half width shrinks from 15 to 11.4 and its alpha
        // from 140 to 80 on the way up. It stays at the resting height and does not take the lift.
        floor.addEllipse(QPointF(d.x, d.baseY + d.size * 0.5 + 3), d.size * (0.5 - 0.12 * b), 4.5 - 1.5 * b);
        shadow(p, floor, QPointF(0, 0), 2.5, QColor(0, 0, 0, int(140 - 60 * b)));
        const qreal angle = d.spin * t * 4 + (d.spin > 0 ? 8 : -8); // a quarter turn per bounce half
        // Each of the four values lasts three frames, which fills the 12 frames exactly.
        const int value = d.values[(frame / 3) % 4];
        // The angle grows by 30 degrees a frame and is cut back to a quarter turn: 8, 38, 68, then
        // 98 becomes 8. That jump comes every third frame, together with the new value, so it
        // looks like the next face rolling up. For the negative spin fmod keeps the sign: -8, -38,
        // -68.
        paintDie(p, centre, d.size, std::fmod(angle, 90.0), value, d.pip);
    }
    paintGlass(p);
}

// ---- eggs: a golden egg under a hammer --------------------------------------------------------------

QPainterPath eggPath(QPointF bottom, qreal w, qreal h)
{
    // Two half ellipses meeting at the widest point: a full, round bottom and a narrower dome on top.
    const qreal waist = bottom.y() - h * 0.42;
    QPainterPath lower;
    // Both ellipses have the width w at the waist, so their halves join without a step. The lower
    // reaches 0.42 h down and the upper 0.58 h up, which together give the full height h.
    lower.addEllipse(QRectF(bottom.x() - w / 2, waist - h * 0.42, w, h * 0.84));
    QPainterPath upper;
    upper.addEllipse(QRectF(bottom.x() - w / 2, waist - h * 0.58, w, h * 1.16));
    QPainterPath below;
    below.addRect(QRectF(bottom.x() - w, waist, 2 * w, h));
    QPainterPath above;
    above.addRect(QRectF(bottom.x() - w, waist - 2 * h, 2 * w, 2 * h));
    // Each ellipse is cut with a rectangle on its own side of the waist before the halves are
    // joined. With the bottom at y = 84 and h = 56 the waist is at 60.48 and the top at 28.
    return lower.intersected(below).united(upper.intersected(above)).simplified();
}

void eggsScene(QPainter &p, int frame)
{
    paintPlate(p, QColor(0xe0, 0x52, 0x10));

    // The hammer swings in from the right, strikes the egg at frame 5, and lifts again.
    static const qreal swing[kFrames] = {7, 6, 3, -3, -9, -13, -11, -6, -1, 3, 5, 7};
    // The egg rocks after the blow.
    static const qreal rock[kFrames] = {0, 0, 0, 0, 0, -1, -7, 5, -3, 2, -1, 0};
    // These are the frames of the burst. On frame 5 the hammer is at its furthest, -13 degrees,
    // and the egg has barely moved; on frame 6 the hammer is already lifting and the egg leans
    // most, by -7.
    const bool hit = frame == 5 || frame == 6;

    const QPointF base(42, 84);
    QPainterPath floor;
    floor.addEllipse(QPointF(42, 84.5), 20, 3.5);
    shadow(p, floor, QPointF(0, 0), 1.8, QColor(0, 0, 0, 140));

    p.save();
    // Moving to the base, rotating and moving back turns the egg about its lowest point, so it
    // rocks on the spot. The code inside can go on using tile coordinates, and the floor shadow
    // above stays still.
    p.translate(base);
    p.rotate(rock[frame]);
    p.translate(-base);
    const QPainterPath egg = eggPath(base, 46, 56);
    QRadialGradient gold(QPointF(34, 44), 44);
    gold.setColorAt(0.0, QColor(255, 250, 210));
    gold.setColorAt(0.3, QColor(0xff, 0xd8, 0x4a));
    gold.setColorAt(0.75, QColor(0xe0, 0x98, 0x16));
    gold.setColorAt(1.0, QColor(0x9a, 0x5a, 0x08));
    p.fillPath(egg, gold);
    // A red ribbon band with small gold stars: a decorated prize egg.
    p.save();
    // The band runs from x = 15 to 69 while the egg is 46 wide around 42, from 19 to 65, and the
    // clip trims it to the shell. The inner restore lifts the clip for the outline but keeps the
    // rocking; the outer one ends that too.
    p.setClipPath(egg);
    QPainterPath band;
    band.moveTo(15, 58);
    band.quadTo(42, 66, 69, 58);
    band.lineTo(69, 67);
    band.quadTo(42, 75, 15, 67);
    band.closeSubpath();
    p.fillPath(band, AssetKit::verticalGradient(band.boundingRect(),
                                                {{0.0, QColor(0xe8, 0x20, 0x30)}, {1.0, QColor(0x90, 0x08, 0x14)}}));
    p.setPen(QPen(kGoldLight, 0.7));
    p.drawPath(band);
    // The middle star is set 1.2 pixels lower than the outer two because the band sags towards its
    // middle.
    for (const qreal x : {27.0, 42.0, 57.0})
        p.fillPath(AssetKit::star(QPointF(x, 64.5 + (x == 42.0 ? 1.2 : 0)), 3.2, 0), kGoldLight);
    // Shine.
    QPainterPath shine;
    shine.addEllipse(QRectF(28, 37, 9, 15));
    p.fillPath(shine, AssetKit::verticalGradient(shine.boundingRect(),
                                                 {{0.0, QColor(255, 255, 255, 200)}, {1.0, QColor(255, 255, 255, 0)}}));
    p.restore();
    p.setPen(QPen(QColor(0x8a, 0x50, 0x06, 180), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(egg);
    p.restore();

    // Hammer: pivot at the lower right, head at the far end of the handle.
    const QPointF pivot(80, 90);
    p.save();
    // The origin becomes the handle's lower end. The handle rises 54 pixels from it and the head
    // sits above that, so one rotation swings both. A negative angle turns counter-clockwise,
    // which takes the head left towards the egg.
    p.translate(pivot);
    p.rotate(swing[frame]);
    const QRectF handle(-2.2, -54, 4.4, 56);
    const QPainterPath handleShape = AssetKit::roundedRect(handle, 2.2);
    shadow(p, handleShape, QPointF(1, 1.5), 1.5, QColor(0, 0, 0, 150));
    QLinearGradient wood(handle.topLeft(), handle.topRight());
    wood.setColorAt(0.0, QColor(0xb8, 0x78, 0x38));
    wood.setColorAt(0.5, QColor(0xe8, 0xb0, 0x70));
    wood.setColorAt(1.0, QColor(0x80, 0x48, 0x18));
    p.fillPath(handleShape, wood);
    // The head reaches 15 pixels to the left of the handle's axis and only 9 to the right, so its
    // striking side stands out towards the egg. The two caps are 3 wide and start at -15 and 6 to
    // end flush with it.
    const QRectF head(-15, -66, 24, 15);
    const QPainterPath headShape = AssetKit::roundedRect(head, 3.5);
    shadow(p, headShape, QPointF(1, 2), 1.8, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, headShape, {QColor(0xd0, 0x14, 0x24), kGold, 0.55, 1.2});
    // Gold caps on both faces of the head.
    for (const qreal x : {-15.0, 6.0}) {
        const QRectF cap(x, -66, 3, 15);
        p.fillPath(AssetKit::roundedRect(cap, 1.2),
                   AssetKit::verticalGradient(cap, {{0.0, kGoldLight}, {1.0, kGoldDeep}}));
    }
    p.restore();

    if (hit) {
        // The burst's star has size 16 on the frame of the blow and 10.6 on the next, and the
        // alpha falls from 230 to 126. The sparkles around it shrink by the same factor.
        const qreal k = frame == 5 ? 1.0 : 0.55;
        const QPointF at(frame == 5 ? 52 : 50, 35);
        p.fillPath(AssetKit::star(at, 12 * k + 4, 10, 0.45), QColor(255, 250, 220, int(230 * k)));
        paintSparkle(p, at, 9 * k + 3, int(255 * k));
        paintSparkle(p, at + QPointF(-16, -6), 4 * k, int(220 * k));
        paintSparkle(p, at + QPointF(-4, -16), 3.5 * k, int(220 * k));
    } else {
        // The two sparkles work against each other: over three frames the left one grows from 2.5
        // to 3.9 while the right one shrinks from 3.2 to 2.2.
        const int tw = frame % 3;
        paintSparkle(p, QPointF(20, 30), 2.5 + tw * 0.7, 170);
        paintSparkle(p, QPointF(74, 22), 3.2 - tw * 0.5, 150);
    }
    paintGlass(p);
}

// ---- poker: a fan of cards opening and closing --------------------------------------------------

QPainterPath suitPath(QChar suit, QPointF c, qreal s)
{
    // s is half the sign's height, with c as its middle, so one set of curves serves both the
    // small sign under the rank and the large one on the card. H, D and S are hearts, diamonds and
    // spades; a different letter falls through to clubs.
    QPainterPath path;
    if (suit == QLatin1Char('H')) {
        path.moveTo(c.x(), c.y() + s * 0.9);
        path.cubicTo(c.x() - s * 1.3, c.y() - s * 0.05, c.x() - s * 0.7, c.y() - s * 1.05, c.x(), c.y() - s * 0.4);
        path.cubicTo(c.x() + s * 0.7, c.y() - s * 1.05, c.x() + s * 1.3, c.y() - s * 0.05, c.x(), c.y() + s * 0.9);
    } else if (suit == QLatin1Char('D')) {
        path.moveTo(c.x(), c.y() - s);
        path.quadTo(c.x() + s * 0.35, c.y() - s * 0.35, c.x() + s * 0.75, c.y());
        path.quadTo(c.x() + s * 0.35, c.y() + s * 0.35, c.x(), c.y() + s);
        path.quadTo(c.x() - s * 0.35, c.y() + s * 0.35, c.x() - s * 0.75, c.y());
        path.quadTo(c.x() - s * 0.35, c.y() - s * 0.35, c.x(), c.y() - s);
    } else if (suit == QLatin1Char('S')) {
        path.moveTo(c.x(), c.y() - s);
        path.cubicTo(c.x() + s * 1.3, c.y() - s * 0.1, c.x() + s * 0.75, c.y() + s * 0.85, c.x(), c.y() + s * 0.3);
        path.cubicTo(c.x() - s * 0.75, c.y() + s * 0.85, c.x() - s * 1.3, c.y() - s * 0.1, c.x(), c.y() - s);
        QPainterPath stem;
        stem.moveTo(c.x(), c.y() + s * 0.2);
        stem.lineTo(c.x() + s * 0.35, c.y() + s);
        stem.lineTo(c.x() - s * 0.35, c.y() + s);
        stem.closeSubpath();
        path = path.united(stem);
    } else {
        // Three discs of radius 0.38 s, one above and two below at the sides, make the leaves. The
        // stem starts at the centre between them, so it joins them as it widens downwards.
        for (const QPointF d : {QPointF(0, -0.45), QPointF(-0.48, 0.12), QPointF(0.48, 0.12)})
            path.addEllipse(c + d * s, s * 0.38, s * 0.38);
        QPainterPath stem;
        stem.moveTo(c.x(), c.y());
        stem.lineTo(c.x() + s * 0.35, c.y() + s);
        stem.lineTo(c.x() - s * 0.35, c.y() + s);
        stem.closeSubpath();
        path = path.united(stem);
    }
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

// Draws one upright card around the origin and leaves its place and tilt to the caller's
// transform. Rank and small suit stand in the top left corner only: pokerScene lays each card over
// the right part of the one before, and that corner remains in view.
void paintCard(QPainter &p, const QString &rank, QChar suit)
{
    const QRectF card(-14, -21, 28, 40);
    const QPainterPath shape = AssetKit::roundedRect(card, 3.5);
    shadow(p, shape, QPointF(0.8, 1.5), 1.5, QColor(0, 0, 0, 140));
    p.fillPath(shape,
               AssetKit::verticalGradient(card, {{0.0, QColor(255, 255, 255)}, {1.0, QColor(0xee, 0xea, 0xe2)}}));
    p.setPen(QPen(QColor(0x90, 0x88, 0x7c), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    const bool red = suit == QLatin1Char('H') || suit == QLatin1Char('D');
    const QColor ink = red ? QColor(0xd0, 0x10, 0x20) : QColor(0x14, 0x14, 0x1c);
    const QPainterPath index = AssetKit::textPath(rank, 10.5, QRectF(-13.5, -20.5, 10, 11));
    p.fillPath(index, ink);
    p.fillPath(suitPath(suit, QPointF(-8.5, -5.5), 2.8), ink);
    p.fillPath(suitPath(suit, QPointF(1.5, 5), 7.5), ink);
}

void pokerScene(QPainter &p, int frame)
{
    paintPlate(p, QColor(0xb8, 0x10, 0x2c));
    // The fan opens wide, closes to a stack and opens again in one loop.
    const qreal spread = 0.35 + 0.65 * (0.5 + 0.5 * qCos(phase(frame) * 2 * M_PI));
    const QPointF pivot(50, 84);
    struct Card
    {
        const char *rank;
        char suit;
        qreal angle;
    };
    // The array order is the stacking order, from the left card at the back to the ace in front.
    // The angles are those of the open fan.
    const Card cards[4] = {{"J", 'C', -36}, {"Q", 'D', -12}, {"K", 'S', 12}, {"A", 'H', 36}};
    for (const Card &c : cards) {
        p.save();
        p.translate(pivot);
        // Spread scales all four angles alike: it is 1 on frame 0, 0.675 on frame 3 and 0.35 on
        // frame 6, so the ace leans by 36, 24.3 and 12.6 degrees. The cards therefore stay fanned
        // a little even when closed.
        p.rotate(c.angle * spread);
        // Only after the rotation is the card moved 38 pixels out from the pivot, so its centre
        // travels on an arc about that point. In the other order the cards would tilt in one
        // place.
        p.translate(0, -38);
        paintCard(p, QString::fromLatin1(c.rank), QLatin1Char(c.suit));
        p.restore();
    }
    // A sparkle on the ace when the fan is fully open.
    const qreal open = qBound(0.0, (spread - 0.8) / 0.2, 1.0);
    // Open is 1 on frame 0 and stays 0 while spread is 0.8 or less, so the sparkle swells from
    // size 4 to 7 only around the widest fan. The sparkle on the left does the reverse and is
    // largest when the fan is closed.
    paintSparkle(p, QPointF(76, 22), 4 + 3 * open, int(90 + 160 * open));
    paintSparkle(p, QPointF(22, 26), 2.5 + 1.5 * (1 - open), 140);
    paintGlass(p);
}

// ---- the confirm button: a green thumbs-up reading YES ---------------------------------------------

QPainterPath thumbsUp(QPointF origin, qreal s)
{
    // In a 24×24 box: a sleeve, a fist, and the thumb raised.
    auto at = [&](qreal x, qreal y) { return origin + QPointF(x * s, y * s); };
    // The helper turns units of the 24×24 box into pixels, so the parts scale together with s. The
    // sleeve ends at 5.5 and the fist starts at 7, which leaves a gap between them as the cuff
    // line.
    QPainterPath sleeve;
    sleeve.addRoundedRect(QRectF(at(1, 10.5), at(5.5, 23)), 1.2 * s, 1.2 * s);
    QPainterPath fist;
    fist.addRoundedRect(QRectF(at(7, 10), at(21, 23)), 3 * s, 3 * s);
    QPainterPath thumb;
    thumb.moveTo(at(7.5, 11.5));
    thumb.lineTo(at(11, 4.5));
    thumb.quadTo(at(12.5, 0.8), at(15, 1.8));
    thumb.quadTo(at(16.8, 3), at(16, 6.5));
    thumb.lineTo(at(15, 10.5));
    thumb.lineTo(at(12, 12));
    thumb.closeSubpath();
    // The thumb's foot overlaps the upper part of the fist, and the union removes the lines
    // inside, so the gradient covers a single hand.
    QPainterPath hand = fist.united(thumb);
    hand.setFillRule(Qt::WindingFill);
    return sleeve.united(hand);
}

// Unlike the tiles, the button is drawn directly at its final size. It therefore calls
// AssetKit::drawShadow itself; the shadow helper above would double the blur.
QImage drawConfirm(bool hot)
{
    QImage image = AssetKit::canvas(100, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(2.5, 2.5, 95, 33);
    // Half the height as the corner radius turns both ends into half circles.
    const QPainterPath shape = AssetKit::roundedRect(body, body.height() / 2);
    const QColor base = hot ? QColor(0x2c, 0xb8, 0x4e) : QColor(0x1c, 0x96, 0x3c);
    const QColor deep(0x05, 0x3a, 0x14);
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), 4, QColor(0x80, 0xff, 0x90, 200));
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 3, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, shape, {base, hot ? kGoldLight : kGold, 0.45, 1.3});

    // The thumbs-up on a white disc at the left.
    const QPointF ic(body.left() + 18, body.center().y());
    QPainterPath disc;
    disc.addEllipse(ic, 13, 13);
    AssetKit::drawShadow(p, disc, QPointF(0, 1), 1.5, AssetKit::withAlpha(deep, 200));
    QRadialGradient discFill(ic + QPointF(-3, -4), 17);
    discFill.setColorAt(0.0, QColor(255, 255, 255));
    discFill.setColorAt(1.0, QColor(0xe2, 0xec, 0xd8));
    p.fillPath(disc, discFill);
    const qreal s = 0.95;
    // The hand spans 1 to 21 across and about 1 to 23 down in its box, so its middle is near (11,
    // 12). Taking that point, times the scale, from the disc's centre puts the hand in the middle
    // of the disc.
    const QPainterPath hand = thumbsUp(ic - QPointF(11 * s + 0.3, 12 * s + 0.3), s);
    p.fillPath(hand, AssetKit::verticalGradient(hand.boundingRect(),
                                                {{0.0, QColor(0x36, 0xc0, 0x58)}, {1.0, QColor(0x0c, 0x6a, 0x28)}}));
    // Finger creases.
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.8, Qt::SolidLine, Qt::RoundCap));
    // The creases must use the same origin as the hand. They run from 15 to 20 across in its
    // units, inside the fist, which ends at 21; a change to one offset needs the same change in
    // the other.
    const QPointF o = ic - QPointF(11 * s + 0.3, 12 * s + 0.3);
    for (const qreal y : {14.5, 17.5, 20.5})
        p.drawLine(o + QPointF(15 * s, y * s), o + QPointF(20 * s, y * s));

    // The text area starts at x = 36.5, 3 pixels right of the disc, which ends at 20.5 + 13 =
    // 33.5.
    const QRectF textBox(body.left() + 34, body.top(), body.width() - 40, body.height());
    const QPainterPath text = AssetKit::textPath(QStringLiteral("YES"), 21, textBox, 1.5);
    AssetKit::Lettering style;
    // The gradient is taken from the letters' own bounds, not from the taller text box, so they
    // run through its full range from white to the tinted foot.
    style.fill = AssetKit::verticalGradient(text.boundingRect(),
                                            {{0.0, QColor(255, 255, 255)}, {1.0, QColor(0xf0, 0xf6, 0xe4)}});
    style.shadow = AssetKit::withAlpha(deep, 230);
    style.shadowBlur = 2;
    style.weight = 0.7;
    AssetKit::drawText(p, text, style);
    return image;
}

void drawModes(AssetKit &kit)
{
    // Each strip, and its first frame on its own: the console shows the still frame at start and decodes
    // the strip only when the tile starts to play.
    const std::pair<const char *, std::function<void(QPainter &, int)>> scenes[] = {
        {"number", numberScene}, {"wheel", wheelScene}, {"photo", photoScene},
        {"dice", diceScene},     {"eggs", eggsScene},   {"poker", pokerScene}};
    // The name goes into the file names as well: wheel gives modes/tile_wheel.png and
    // modes/tile_wheel_still.png.
    for (const auto &[name, scene] : scenes) {
        const QImage strip = makeStrip(scene);
        kit.save(strip, QStringLiteral("modes/tile_%1.png").arg(QLatin1String(name)));
        // The still is cut from the finished strip instead of being drawn again, so it matches
        // frame 0 pixel for pixel and nothing jumps when the animation takes over from it.
        kit.save(strip.copy(0, 0, kTile, kTile), QStringLiteral("modes/tile_%1_still.png").arg(QLatin1String(name)));
    }
    kit.save(drawConfirm(false), QStringLiteral("modes/confirm.png"));
    kit.save(drawConfirm(true), QStringLiteral("modes/confirm_hot.png"));
}

} // namespace

ASSET_THEME("modes", drawModes);
