// The number draw: the panel's toggle and list buttons, the cover over the generator, and the draw
// screen's two backgrounds, its add button and the arrow that marks the prize being drawn.
//
// The screen is what a whole room watches on a projector, so it keeps to big shapes and strong contrast:
// a deep crimson stage with gold trim, confetti, and lettering with dark outlines.

#include "AssetKit.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

namespace {

using HouseColours::kBurgundy;
using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kGoldLight;

// The base colour of the generate button. kWine, below, is the dark edge of the gold lettering and
// the shadow behind the cover's white lines.
const QColor kCrimson(0xb0, 0x12, 0x22);
const QColor kWine(0x2c, 0x03, 0x0c);

// Judges by the first character alone, so a label that starts with a digit counts as Latin too.
// The text must not be empty.
bool isLatin(const QString &text)
{
    return text.at(0).unicode() < 0x80;
}

// Fixes the outline colour to kWine, so that the gold lettering of the panel and the screen
// matches.
void goldLettering(QPainter &p, const QString &text, qreal size, const QRectF &box, qreal spacing, qreal outline)
{
    AssetKit::drawGoldLettering(p, text, size, box, spacing, outline, kWine);
}

// Lays out the text first, because the gradient needs the finished path's bounds: it runs over the
// letters themselves, not over `box`. `deep` colours the shadow that sets the white letters off,
// so callers pass a dark shade of what lies behind.
void whiteLettering(QPainter &p, const QString &text, qreal size, const QRectF &box, const QColor &deep)
{
    const QPainterPath path = AssetKit::textPath(text, size, box, isLatin(text) ? 0.4 : 1.5);
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(path.boundingRect(), {{0.0, Qt::white}, {1.0, QColor(0xf4, 0xee, 0xe0)}});
    style.shadow = AssetKit::withAlpha(deep, 230);
    style.shadowBlur = 1.6;
    style.weight = 0.5;
    AssetKit::drawText(p, path, style);
}

// ---- panel buttons ------------------------------------------------------------------------

enum class Glyph { Auto, Manual, VoiceOn, VoiceOff };

// Paints straight onto `p` instead of returning a path, since the signs mix strokes, fills and a
// second colour. The painter's state is saved and restored, so no pen or brush set here reaches
// the label painted next.
void paintGlyph(QPainter &p, Glyph glyph, QPointF c, const QColor &ink)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph) {
    case Glyph::Auto: {
        // Two chasing arrows around a centre: the draw runs by itself.
        p.setPen(pen);
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The arcs
        // cover 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30 degrees.
        p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), 30 * 16, 150 * 16);
        p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), 210 * 16, 150 * 16);
        QPainterPath head;
        // This head sits at the left, where the first arc ends (180 degrees, x = -7), and points
        // upwards, its tip at y = -3.5.
        head.moveTo(c.x() - 8.5, c.y() + 0.5);
        head.lineTo(c.x() - 4.5, c.y() + 0.5);
        head.lineTo(c.x() - 6.5, c.y() - 3.5);
        head.closeSubpath();
        p.fillPath(head, ink);
        // The second head is the first turned half round about `c`: move `c` to the origin,
        // rotate, move back, with the last call applied first. The tip at (-6.5, -3.5) lands at
        // (6.5, 3.5), by the end of the second arc.
        p.fillPath(QTransform().translate(c.x(), c.y()).rotate(180).translate(-c.x(), -c.y()).map(head), ink);
        // Without this the 2-pixel pen would be stroked round the dot and make it a pixel larger
        // all round.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, 2.2, 2.2);
        break;
    }
    case Glyph::Manual: {
        // A key cap with a space bar: the draw waits for the operator.
        p.setPen(pen);
        // The key cap must stay an outline, whatever brush earlier painting has left on the
        // painter.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(c.x() - 8, c.y() - 6, 16, 12), 2.5, 2.5);
        p.drawLine(QPointF(c.x() - 4.5, c.y() + 1.5), QPointF(c.x() + 4.5, c.y() + 1.5));
        break;
    }
    case Glyph::VoiceOn:
    case Glyph::VoiceOff: {
        // Both voice signs share this body, whose right edge lies at x = +1. The waves or the
        // cross go to the right of it.
        QPainterPath speaker;
        speaker.moveTo(c.x() - 8, c.y() - 3);
        speaker.lineTo(c.x() - 4, c.y() - 3);
        speaker.lineTo(c.x() + 1, c.y() - 7.5);
        speaker.lineTo(c.x() + 1, c.y() + 7.5);
        speaker.lineTo(c.x() - 4, c.y() + 3);
        speaker.lineTo(c.x() - 8, c.y() + 3);
        speaker.closeSubpath();
        p.fillPath(speaker, ink);
        if (glyph == Glyph::VoiceOn) {
            p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
            // Both waves open 50 degrees above and below three o'clock. Their boxes differ in
            // centre as well as size, so that they reach x = +6 and x = +11, still within the
            // toggle's disc of radius 13.
            p.drawArc(QRectF(c.x() - 2, c.y() - 4, 8, 8), -50 * 16, 100 * 16);
            p.drawArc(QRectF(c.x() - 4, c.y() - 7.5, 15, 15), -50 * 16, 100 * 16);
        } else {
            // The cross has a red of its own instead of `ink`, so it stands out from the speaker
            // whatever the toggle's base colour.
            p.setPen(QPen(QColor(0xd0, 0x10, 0x1c), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(c.x() + 3.5, c.y() - 4), QPointF(c.x() + 9.5, c.y() + 4));
            p.drawLine(QPointF(c.x() + 9.5, c.y() - 4), QPointF(c.x() + 3.5, c.y() + 4));
        }
        break;
    }
    }
    p.restore();
}

// The toggle has a single look, without a hot picture. Every shade except the gold rim, the white
// disc and the lettering comes from `base`.
QImage drawToggle(const QString &label, Glyph glyph, const QColor &base)
{
    QImage image = AssetKit::canvas(120, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(2.5, 3, 115, 36);
    // The radius is half the body's height of 36, which makes the ends full half circles; change
    // both together.
    const QPainterPath shape = AssetKit::roundedRect(body, 18);
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 3, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, shape, {base, kGold, 0.45, 1.3});

    // The disc is centred at (21.5, 21) and covers x from 8.5 to 34.5. The label's box then runs
    // from 38.5 to 111.5, clear of the disc and 6 pixels short of the rounded end.
    const QPointF ic(body.left() + 19, body.center().y());
    QPainterPath disc;
    disc.addEllipse(ic, 13, 13);
    AssetKit::drawShadow(p, disc, QPointF(0, 1), 1.5, AssetKit::withAlpha(base.darker(250), 200));
    QRadialGradient fill(QPointF(ic.x() - 3, ic.y() - 4), 18);
    fill.setColorAt(0.0, Qt::white);
    fill.setColorAt(1.0, QColor(0xe8, 0xe2, 0xd4));
    p.fillPath(disc, fill);
    paintGlyph(p, glyph, ic, base.darker(160));

    const QRectF textBox(body.left() + 36, body.top(), body.width() - 42, body.height());
    // Latin labels take the smaller size: `Manual draw` has to fit eleven characters into the 73
    // pixels that hold four Chinese ones.
    whiteLettering(p, label, isLatin(label) ? 13.5 : 15.5, textBox, base.darker(250));
    return image;
}

// With no sign beside it, the label has the whole body as its box. As on the media buttons, `hot`
// changes only colours and glow, never the geometry.
QImage drawSmallButton(const QString &label, const QColor &base, bool hot)
{
    QImage image = AssetKit::canvas(78, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The body ends at y = 25 on a canvas 28 high, which leaves 3 pixels for the shadow below it.
    const QRectF body(1.5, 1.5, 75, 23.5);
    const QPainterPath shape = AssetKit::roundedRect(body, 6);
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), 3, AssetKit::withAlpha(kGoldLight, 220));
    AssetKit::drawShadow(p, shape, QPointF(0, 1.5), 2, QColor(0, 0, 0, 140));
    AssetKit::drawGlossy(p, shape, {hot ? base.lighter(125) : base, hot ? kGoldLight : kGold, 0.45, 1.1});
    whiteLettering(p, label, isLatin(label) ? 11.5 : 13, body, base.darker(250));
    return image;
}

// What covers the generator while the participants bring their own numbers: typed in on the draw screen, or
// signed in by phone through the code the draw screen shows.
QImage drawCover(bool english, bool phoneSignIn)
{
    // The two flags choose independently: `phoneSignIn` the phone's picture, and both together the
    // text. The card starts at y = 8, so the strip above it is left unpainted.
    QImage image = AssetKit::canvas(262, 132);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(1, 8, 260, 123);
    const QPainterPath shape = AssetKit::roundedRect(card, 8);
    p.fillPath(shape,
               AssetKit::verticalGradient(card, {{0.0, QColor(0xa3, 0x18, 0x28)}, {1.0, QColor(0x5c, 0x08, 0x16)}}));
    p.setPen(QPen(kGold, 1.2));
    // No brush has been set on this painter yet, so drawPath strokes the edge and leaves the
    // gradient as it is.
    p.drawPath(shape);
    const QRectF phone(20, 30, 40, 74);
    const QPainterPath body = AssetKit::roundedRect(phone, 7);
    AssetKit::drawShadow(p, body, QPointF(0, 2), 3, QColor(0, 0, 0, 150));
    p.fillPath(body, AssetKit::verticalGradient(phone, {{0.0, kGoldLight}, {1.0, kGold}}));
    if (phoneSignIn) {
        // A phone whose screen shows a scanned code: guests sign in with their own phones.
        const QRectF screen(24, 37, 32, 56);
        p.fillRect(screen, QColor(0xfb, 0xf4, 0xe0));
        const QRectF code(27, 50, 26, 26);
        const QColor ink(0x20, 0x28, 0x48);
        // Three corners get a marker and the bottom right gets none, as on a QR code. Each marker
        // is three squares laid on one another, 9, 5 and 2.6 pixels wide; the offsets 2 and 3.2
        // centre them, as 2 + 5 + 2 = 9.
        for (const QPointF corner :
             {code.topLeft(), QPointF(code.right() - 9, code.top()), QPointF(code.left(), code.bottom() - 9)}) {
            p.fillRect(QRectF(corner, QSizeF(9, 9)), ink);
            p.fillRect(QRectF(corner + QPointF(2, 2), QSizeF(5, 5)), QColor(0xfb, 0xf4, 0xe0));
            p.fillRect(QRectF(corner + QPointF(3.2, 3.2), QSizeF(2.6, 2.6)), ink);
        }
        // Offsets from the code's top left corner for squares of 3 pixels. The largest, 23, ends
        // exactly at the code's edge of 26, and all of them keep clear of the corner markers. The
        // pattern is fixed and is not computed from any data.
        static const int dots[][2] = {{11, 1},  {13, 4},  {11, 7},  {1, 12},  {5, 11},  {9, 13},
                                      {12, 11}, {15, 13}, {19, 12}, {22, 14}, {13, 17}, {17, 19},
                                      {21, 17}, {12, 22}, {16, 23}, {20, 21}, {23, 23}};
        for (const auto &d : dots)
            p.fillRect(QRectF(code.left() + d[0], code.top() + d[1], 3, 3), ink);
    } else {
        // A phone with a keypad: participants type their own numbers on the draw screen.
        p.fillRect(QRectF(25, 38, 30, 22), QColor(0x20, 0x28, 0x48));
        // The keys repeat every 10 pixels, so the last one ends at (53, 92), inside the phone,
        // which reaches to (60, 104).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.fillRect(QRectF(26 + c * 10, 66 + r * 10, 7, 6), kGoldDeep);
    }
    // The order of the tests matters: the second branch is reached only by Chinese, because this
    // one has already taken English sign-in. In all four the text runs from x = 70 to 255, between
    // the phone's edge at 60 and the card's at 261.
    if (phoneSignIn && english) {
        goldLettering(p, QStringLiteral("Phone sign-in"), 17, QRectF(70, 30, 185, 30), 0.4, 0.6);
        whiteLettering(p, QStringLiteral("Guests scan the code"), 11.5, QRectF(70, 66, 185, 20), kWine);
        whiteLettering(p, QStringLiteral("on the draw screen"), 11.5, QRectF(70, 86, 185, 20), kWine);
    } else if (phoneSignIn) {
        goldLettering(p, QStringLiteral("手机扫码签到"), 20, QRectF(70, 30, 185, 32), 2, 0.6);
        // Each call draws one line, so the sentence is split by hand between two boxes 20 pixels
        // apart. A new wording has to be split again.
        whiteLettering(p, QStringLiteral("来宾用手机扫描抽奖"), 13, QRectF(70, 68, 185, 20), kWine);
        whiteLettering(p, QStringLiteral("屏幕上的二维码签到"), 13, QRectF(70, 88, 185, 20), kWine);
    } else if (english) {
        goldLettering(p, QStringLiteral("Customer entry"), 17, QRectF(70, 30, 185, 30), 0.4, 0.6);
        whiteLettering(p, QStringLiteral("Numbers are typed in"), 11.5, QRectF(70, 66, 185, 20), kWine);
        whiteLettering(p, QStringLiteral("on the draw screen"), 11.5, QRectF(70, 86, 185, 20), kWine);
    } else {
        goldLettering(p, QStringLiteral("客户参与录入"), 20, QRectF(70, 30, 185, 32), 2, 0.6);
        whiteLettering(p, QStringLiteral("号码由客户在抽奖屏幕"), 13, QRectF(70, 68, 185, 20), kWine);
        whiteLettering(p, QStringLiteral("上自行录入"), 13, QRectF(70, 88, 185, 20), kWine);
    }
    return image;
}

// ---- screen pieces ------------------------------------------------------------------------

QImage drawAddButton(bool hot)
{
    // The label is Chinese in both states, as there is no language parameter. The body leaves 9
    // pixels free below it for the shadow, but 5 on the other sides for the glow.
    QImage image = AssetKit::canvas(220, 84);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(5, 5, 210, 70);
    const QPainterPath shape = AssetKit::roundedRect(body, 35);
    const QColor base(0x1f, 0x9a, 0x45);
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), 7, QColor(0x90, 0xff, 0xa8, 210));
    AssetKit::drawShadow(p, shape, QPointF(0, 4), 5, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, shape, {hot ? base.lighter(118) : base, hot ? kGoldLight : kGold, 0.5, 2.4});
    QPainterPath plus;
    plus.addRoundedRect(QRectF(36, 36, 34, 8), 3, 3);
    plus.addRoundedRect(QRectF(49, 23, 8, 34), 3, 3);
    // The bars overlap in a square of 8×8 pixels. With the default odd-even rule it would be a
    // hole; with the winding rule it is filled.
    plus.setFillRule(Qt::WindingFill);
    p.fillPath(plus, Qt::white);
    whiteLettering(p, QStringLiteral("参与"), 34, QRectF(78, 5, 120, 70), QColor(0x05, 0x30, 0x12));
    return image;
}

QImage drawArrow()
{
    QImage image = AssetKit::canvas(80, 80);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The outline is symmetric about x = 40: a shaft 24 pixels wide and a head 60 wide with its
    // tip at (40, 70). The 10 pixels below the tip leave room for the glow.
    arrow.moveTo(28, 6);
    arrow.lineTo(52, 6);
    arrow.lineTo(52, 34);
    arrow.lineTo(70, 34);
    arrow.lineTo(40, 70);
    arrow.lineTo(10, 34);
    arrow.lineTo(28, 34);
    arrow.closeSubpath();
    AssetKit::drawShadow(p, arrow, QPointF(0, 0), 6, QColor(0xff, 0xe0, 0x80, 220));
    AssetKit::drawShadow(p, arrow, QPointF(0, 3), 3, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, arrow, {QColor(0xff, 0xc8, 0x30), kWine, 0.8, 2.2});
    return image;
}

// Scatters `count` pieces over `area`. The same seed gives the same picture on every run, but only
// while the calls to `rng` keep their order and number: adding or moving one changes the pieces
// that follow.
void paintConfetti(QPainter &p, quint32 seed, int count, const QRectF &area)
{
    QRandomGenerator rng(seed);
    const QColor colours[] = {kGold,
                              kGoldLight,
                              QColor(0xff, 0x6a, 0x6a),
                              QColor(0xff, 0xc0, 0x70),
                              QColor(0x7c, 0xd8, 0xff),
                              QColor(0xa8, 0xf0, 0x90)};
    for (int i = 0; i < count; ++i) {
        const qreal x = area.left() + rng.bounded(area.width());
        const qreal y = area.top() + rng.bounded(area.height());
        // bounded(6) yields 0 to 5 and has to match the number of colours above. The alpha set
        // next lies between 90 and 209, so no piece is fully opaque.
        QColor c = colours[rng.bounded(6)];
        c.setAlpha(90 + rng.bounded(120));
        p.save();
        // The move comes before the rotation, and the shapes are drawn around the origin, so each
        // piece turns about its own middle and not about the picture's corner.
        p.translate(x, y);
        p.rotate(rng.bounded(360.0));
        const qreal s = 2.5 + rng.bounded(4.0);
        // Out of ten values, six give a paper strip, two a star and two a dot. With s = 5 the
        // strip measures 10×4 pixels.
        const int kind = rng.bounded(10);
        if (kind < 6)
            p.fillRect(QRectF(-s, -s * 0.4, 2 * s, s * 0.8), c);
        else if (kind < 8)
            p.fillPath(AssetKit::star(QPointF(0, 0), s * 1.4, 0), c);
        else {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(0, 0), s * 0.6, s * 0.6);
        }
        p.restore();
    }
}

// The common ground of both backgrounds, painted first so that everything else lies on it. It
// assumes a canvas of 1024×768, and it leaves its last pen on the painter, so callers set their
// own before drawing lines.
void paintStage(QPainter &p)
{
    const QRectF all(0, 0, 1024, 768);
    // The radius of 700 reaches just past the farthest corners: from (512, 330) to (1024, 768) is
    // about 674 pixels, so they get almost the darkest shade.
    QRadialGradient stage(QPointF(512, 330), 700);
    stage.setColorAt(0.0, QColor(0xc4, 0x1a, 0x2a));
    stage.setColorAt(0.55, QColor(0x86, 0x0c, 0x1c));
    stage.setColorAt(1.0, QColor(0x3a, 0x04, 0x0e));
    p.fillRect(all, stage);
    // Light rays from the top centre.
    for (int i = 0; i < 16; ++i) {
        // The angle is measured from straight down, as x uses the sine and y the cosine. Sixteen
        // rays from -80 to 80 degrees lie about 10.7 apart, and the middle two fall 5.3 to either
        // side of the centre line.
        const qreal a = qDegreesToRadians(-80.0 + i * 160.0 / 15);
        QPainterPath ray;
        ray.moveTo(512, -40);
        // Each ray is a thin triangle opening 0.035 radians, about 2 degrees, to either side. Its
        // sides are 1300 long while the light fades out at 900, so its far edge can't be seen.
        ray.lineTo(512 + 1300 * qSin(a - 0.035), -40 + 1300 * qCos(a - 0.035));
        ray.lineTo(512 + 1300 * qSin(a + 0.035), -40 + 1300 * qCos(a + 0.035));
        ray.closeSubpath();
        QRadialGradient fade(QPointF(512, -40), 900);
        fade.setColorAt(0.0, QColor(255, 220, 160, 34));
        fade.setColorAt(1.0, QColor(255, 220, 160, 0));
        p.fillPath(ray, fade);
    }
    // The fixed seed gives both backgrounds the same confetti. The frame comes after it, so that
    // no piece lies across the gold lines.
    paintConfetti(p, 8801, 260, all);
    // Gold frame around the whole stage.
    p.setPen(QPen(kGold, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 1012, 756));
    p.setPen(QPen(AssetKit::withAlpha(kGoldLight, 150), 1.2));
    p.drawRect(QRectF(13, 13, 998, 742));
}

// `top` is where the cord, coming down from the picture's upper edge, meets the cap. The rest
// scales with `size`, the height of the body, except the line widths; the tassel ends 1.62 ×
// `size` below `top`.
void paintLantern(QPainter &p, QPointF top, qreal size)
{
    p.setPen(QPen(kGold, 2));
    p.drawLine(QPointF(top.x(), 0), top);
    const QRectF bodyRect(top.x() - size * 0.6, top.y() + size * 0.12, size * 1.2, size);
    QPainterPath body;
    body.addEllipse(bodyRect);
    AssetKit::drawShadow(p, body, QPointF(0, 0), size * 0.25, QColor(0xff, 0x60, 0x30, 150));
    QRadialGradient glow(QPointF(top.x() - size * 0.15, bodyRect.center().y() - size * 0.15), size * 0.8);
    glow.setColorAt(0.0, QColor(0xff, 0x7a, 0x4a));
    glow.setColorAt(0.6, QColor(0xd8, 0x14, 0x1c));
    glow.setColorAt(1.0, QColor(0x80, 0x06, 0x0e));
    p.fillPath(body, glow);
    p.setPen(QPen(AssetKit::withAlpha(kGold, 200), 1.2));
    for (qreal k : {0.25, 0.5, 0.75}) {
        const qreal w = bodyRect.width() * (0.5 - qAbs(0.5 - k)) * 0.9;
        p.drawEllipse(QRectF(bodyRect.center().x() - w, bodyRect.top(), 2 * w, bodyRect.height()));
    }
    // The gold caps are painted after the body and overlap it by 4 percent of `size`, which hides
    // the joint at each end.
    p.fillRect(QRectF(top.x() - size * 0.3, top.y(), size * 0.6, size * 0.16), kGold);
    p.fillRect(QRectF(top.x() - size * 0.3, bodyRect.bottom() - size * 0.04, size * 0.6, size * 0.16), kGold);
    p.setPen(QPen(kGold, 1.5));
    // Five threads start at the lower cap's bottom edge and spread slightly: with a size of 90 the
    // outer ones go from 12.6 to 16.2 pixels off the middle.
    for (int i = -2; i <= 2; ++i)
        p.drawLine(QPointF(top.x() + i * size * 0.07, bodyRect.bottom() + size * 0.12),
                   QPointF(top.x() + i * size * 0.09, bodyRect.bottom() + size * 0.5));
}

QImage drawWaitingBackground()
{
    QImage image = AssetKit::canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintStage(p);
    paintLantern(p, QPointF(90, 70), 90);
    // This lantern hangs lower than the others because it reaches left to x = 918, under the
    // clock's well. Its top at 104 keeps it below the well, which ends at y = 84.
    paintLantern(p, QPointF(966, 104), 80);
    paintLantern(p, QPointF(190, 40), 58);

    // The clock's well at the top right (the clock is drawn at 752, 40, 160×33).
    const QRectF well(738, 28, 190, 56);
    // The well leaves the clock 14 pixels at the left, 16 at the right, 12 above and 11 below. If
    // the clock moves or grows, the well has to follow.
    const QPainterPath wellShape = AssetKit::roundedRect(well, 10);
    AssetKit::drawShadow(p, wellShape, QPointF(0, 2), 4, QColor(0, 0, 0, 180));
    p.fillPath(wellShape, QColor(0x14, 0x06, 0x0c));
    p.setPen(QPen(kGold, 2));
    p.drawPath(wellShape);

    // Both title boxes are centred on x = 512, the middle of the stage, and the two stars stand at
    // equal distances from it.
    goldLettering(p, QStringLiteral("幸运大抽奖"), 130, QRectF(112, 170, 800, 170), 14, 3);
    goldLettering(p, QStringLiteral("LUCKY  DRAW"), 40, QRectF(212, 340, 600, 50), 8, 1.2);
    for (qreal x : {250.0, 774.0})
        p.fillPath(AssetKit::star(QPointF(x, 366), 16, 0), kGoldLight);

    // The band that carries the announced draw time.
    const QRectF band(180, 486, 664, 84);
    // The radius is half the band's height, which rounds its ends fully. The fill's alpha of 230
    // lets a little of the stage show through.
    const QPainterPath bandShape = AssetKit::roundedRect(band, 42);
    AssetKit::drawShadow(p, bandShape, QPointF(0, 3), 6, QColor(0, 0, 0, 160));
    p.fillPath(bandShape, AssetKit::verticalGradient(
                              band, {{0.0, QColor(0x6a, 0x06, 0x14, 230)}, {1.0, QColor(0x30, 0x02, 0x08, 230)}}));
    p.setPen(QPen(kGold, 2.5));
    p.drawPath(bandShape);

    return image;
}

// The entry area the screen lays over the waiting background when participants enter their numbers
// (design place 120, 618): a hint left of the box and the button. Generated codes need no entry, and the
// banner that takes its place would cut through a frame baked into the background.
QImage drawEntryArea()
{
    QImage image = AssetKit::canvas(820, 80);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF entry(1, 1, 818, 78);
    const QPainterPath entryShape = AssetKit::roundedRect(entry, 16);
    // The fill is translucent, so the waiting background still shows behind the area wherever it
    // is laid.
    p.fillPath(entryShape, QColor(0x2a, 0x02, 0x08, 170));
    p.setPen(QPen(AssetKit::withAlpha(kGold, 200), 1.5));
    p.drawPath(entryShape);
    // The hint's box ends at x = 446; the rest of the 820 pixels stays clear for the entry box and
    // the button.
    goldLettering(p, QStringLiteral("输入手机号参与:"), 30, QRectF(16, 14, 430, 50), 2, 0.8);
    return image;
}

// The fixed parts of the draw screen. The numbers below have to agree with the places where the
// screen puts its rolling entries and its prize columns.
QImage drawDrawBackground()
{
    QImage image = AssetKit::canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintStage(p);

    // The banner strip the rolling entries run across.
    const QRectF banner(0, 0, 1024, 118);
    // The strip covers the upper part of the stage's frame, which shows only faintly through the
    // alpha of 230 to 240. The gold line from 116 to 119 hides the strip's lower edge at 118.
    p.fillRect(banner, AssetKit::verticalGradient(
                           banner, {{0.0, QColor(0x30, 0x02, 0x08, 240)}, {1.0, QColor(0x60, 0x06, 0x12, 230)}}));
    p.fillRect(QRectF(0, 116, 1024, 3), kGold);
    p.fillRect(QRectF(0, 121, 1024, 1.2), AssetKit::withAlpha(kGoldLight, 160));

    // Painted after the strip, so that the cords hang in front of it. The bodies end at x = 157
    // and begin again at 867, clear of the panels, which span 227 to 830.
    paintLantern(p, QPointF(110, 150), 78);
    paintLantern(p, QPointF(914, 150), 78);

    // Four framed panels around the prize columns (columns at 234, 389, 541, 695; 128×224 from 256).
    const int columns[] = {234, 389, 541, 695};
    // The headings pair up with `columns` by index, from the fourth prize at the left to the first
    // at the right. The tests for i == 3 below therefore pick out the first prize, and have to
    // change if the order does.
    const char *const headings[] = {"四等奖", "三等奖", "二等奖", "一等奖"};
    for (int i = 0; i < 4; ++i) {
        const QRectF frame(columns[i] - 7, 146, 142, 352);
        // Each frame is 7 pixels wider than its column on either side, and it reaches from y =
        // 146, above the heading, to 498, which is 18 below the column's end at 480.
        const QPainterPath shape = AssetKit::roundedRect(frame, 12);
        AssetKit::drawShadow(p, shape, QPointF(0, 4), 7, QColor(0, 0, 0, 190));
        p.fillPath(shape, AssetKit::verticalGradient(
                              frame, {{0.0, QColor(0x5a, 0x04, 0x12, 235)}, {1.0, QColor(0x28, 0x02, 0x08, 235)}}));
        p.setPen(QPen(kGold, 3));
        p.drawPath(shape);
        p.setPen(QPen(AssetKit::withAlpha(kGoldLight, 120), 1));
        p.drawPath(AssetKit::roundedRect(frame.adjusted(5, 5, -5, -5), 8));
        // The heading plate.
        const QRectF plate(columns[i] - 1, 154, 130, 56);
        const QPainterPath plateShape = AssetKit::roundedRect(plate, 10);
        // The first prize gets a gold plate and the others a red one. The lettering swaps with it,
        // dark red on gold and gold on red, so that both keep their contrast.
        AssetKit::drawGlossy(p, plateShape,
                             {i == 3 ? QColor(0xd0, 0x9a, 0x1a) : QColor(0xc0, 0x16, 0x24), kGoldLight, 0.55, 1.6});
        const QPainterPath text = AssetKit::textPath(QString::fromUtf8(headings[i]), 34, plate, 2);
        AssetKit::Lettering style;
        // Both arms are made into a QBrush because a conditional needs one common type, and a
        // colour and a gradient have none.
        style.fill = i == 3
                         ? QBrush(QColor(0x5a, 0x08, 0x10))
                         : QBrush(AssetKit::verticalGradient(text.boundingRect(), {{0.0, kGoldLight}, {1.0, kGold}}));
        style.shadow = QColor(0, 0, 0, 160);
        style.shadowBlur = 2;
        style.weight = 0.9;
        AssetKit::drawText(p, text, style);
        // Rule lines under which the winners are listed.
        p.setPen(QPen(AssetKit::withAlpha(kGold, 60), 1));
        // Seven rules at a pitch of 29 pixels: the first at 268 + 12 + 29 = 309, the last at 483.
        // The pitch has to match the line height of the list of winners. Each rule stops 8 pixels
        // short of the column's sides.
        for (int r = 0; r < 7; ++r) {
            const qreal y = 268 + 12 + (r + 1) * 29;
            p.drawLine(QPointF(columns[i] + 8, y), QPointF(columns[i] + 120, y));
        }
    }
    goldLettering(p, QStringLiteral("好运连连  惊喜不断"), 42, QRectF(212, 530, 600, 70), 6, 1.4);
    return image;
}

// Writes every picture of the number draw under number/: 8 toggles, 16 small buttons, and 10
// single pictures for the cover and the screen.
void drawNumber(AssetKit &kit)
{
    struct Toggle
    {
        const char *file;
        const char *zh;
        const char *en;
        Glyph glyph;
        QColor base;
    };
    const Toggle toggles[] = {
        {"auto_draw", "自动开奖", "Auto draw", Glyph::Auto, QColor(0x18, 0x86, 0x4a)},
        {"manual_draw", "手动开奖", "Manual draw", Glyph::Manual, QColor(0xd0, 0x6a, 0x10)},
        {"voice_on", "语音播报", "Voice on", Glyph::VoiceOn, QColor(0x1c, 0x5c, 0xb0)},
        {"voice_off", "语音禁止", "Voice off", Glyph::VoiceOff, QColor(0x6a, 0x60, 0x66)},
    };
    for (const Toggle &t : toggles) {
        // The stem ends in an underscore and the language is added to it, giving for example
        // number/auto_draw_zh.png.
        const QString stem = QStringLiteral("number/%1_").arg(QString::fromUtf8(t.file));
        kit.save(drawToggle(QString::fromUtf8(t.zh), t.glyph, t.base), stem + "zh.png");
        kit.save(drawToggle(QString::fromUtf8(t.en), t.glyph, t.base), stem + "en.png");
    }

    struct Small
    {
        const char *file;
        const char *zh;
        const char *en;
        QColor base;
    };
    const Small buttons[] = {
        {"generate", "生成抽奖号", "Generate", kCrimson},
        {"clear", "清空抽奖号", "Clear", QColor(0x26, 0x30, 0x66)},
        {"show", "显示", "Show", QColor(0x1a, 0x7a, 0x52)},
        {"hide", "隐藏", "Hide", QColor(0x8a, 0x5a, 0x10)},
    };
    for (const Small &b : buttons) {
        // In these names the state comes before the language, as in number/generate_hot_zh.png,
        // the other way round from the media buttons. Whatever loads them has to follow that
        // order.
        for (const bool hot : {false, true}) {
            const QString suffix = hot ? QStringLiteral("_hot") : QString();
            kit.save(drawSmallButton(QString::fromUtf8(b.zh), b.base, hot),
                     QStringLiteral("number/%1%2_zh.png").arg(QString::fromUtf8(b.file), suffix));
            kit.save(drawSmallButton(QString::fromUtf8(b.en), b.base, hot),
                     QStringLiteral("number/%1%2_en.png").arg(QString::fromUtf8(b.file), suffix));
        }
    }
    // The first flag is `english`, the second `phoneSignIn`; swapped, they would still compile and
    // put the wrong card under a name.
    kit.save(drawCover(false, false), "number/cover_zh.png");
    kit.save(drawCover(true, false), "number/cover_en.png");
    kit.save(drawCover(false, true), "number/cover_phone_zh.png");
    kit.save(drawCover(true, true), "number/cover_phone_en.png");
    kit.save(drawAddButton(false), "number/add_entry.png");
    kit.save(drawAddButton(true), "number/add_entry_hot.png");
    kit.save(drawArrow(), "number/arrow.png");
    kit.save(drawWaitingBackground(), "number/waiting_background.png");
    kit.save(drawEntryArea(), "number/entry_area.png");
    kit.save(drawDrawBackground(), "number/draw_background.png");
}

} // namespace

ASSET_THEME("number", drawNumber);
