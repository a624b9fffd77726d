// The wheel screen: four wheel backgrounds, their needles and pulsing Start buttons, the win panel with
// its keypad, the no-prize panel and its picture and button.
//
// The sectors are not drawn from nominal angles: for every whole degree the needle can stop at, the
// wheel rules' own geometry (WheelGeometry.h) says which prize the needle touches there, and the sector
// under that degree is painted in that prize's colour. A border between two sectors therefore lies half a
// degree from the last angle that wins the one and the first that wins the other, and a degree at which
// nothing is touched shows as a border band (or, on the five-prize wheel, as the white area).

#include "AssetKit.h"

#include "../../draws/wheel/WheelGeometry.h"
#include "../../draws/wheel/WheelPrizeLabels.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

#include <vector>

namespace {

using HouseColours::kGoldLight;
using HouseColours::kGold;
using HouseColours::kGoldDeep;

const QColor kCrimson(0xb0, 0x10, 0x22);
const QColor kBurgundy(0x4a, 0x06, 0x12);

using Layout = WheelGeometry::Layout;

// The colour of each category at the rim, per layout: index 0 is "no prize touched", 1.. the prizes.
// The test that sweeps the needle reads the same palette back from the pictures.
std::vector<QColor> palette(int type)
{
    std::vector<QColor> out;
    for (unsigned rgb : WheelGeometry::palette(type))
        out.emplace_back(QRgb(rgb));
    return out;
}

QString label(int type, int category)
{
    static const char *const three[] = {"谢谢参与", "奖项一", "奖项二", "奖项三"};
    static const char *const four[] = {"", "一等奖", "二等奖", "三等奖", "四等奖"};
    static const char *const eight[] = {"", "一奖", "二奖", "三奖", "四奖", "五奖", "六奖", "七奖", "八奖"};
    switch (type) {
    case 1: return QString::fromUtf8(three[category]);
    case 2: return QString::fromUtf8(four[category]);
    case 4: return QString::fromUtf8(eight[category]);
    default: return {};
    }
}

struct Sector
{
    int first, last; // whole degrees, last may exceed 359 when the sector wraps past the top
    int category;
};

// Runs of equal outcome over the 360 stopping angles.
std::vector<Sector> sectors(const Layout &l)
{
    int outcome[360];
    for (int a = 0; a < 360; ++a)
        outcome[a] = WheelGeometry::touchedPrize(l, a);
    int start = 0;
    while (start < 360 && outcome[start] == outcome[(start + 359) % 360])
        ++start;
    if (start == 360)
        return {{0, 359, outcome[0]}};
    std::vector<Sector> out;
    for (int i = 0; i < 360; ++i) {
        const int a = (start + i) % 360;
        const int unwrapped = start + i;
        if (!out.empty() && out.back().category == outcome[a])
            out.back().last = unwrapped;
        else
            out.push_back({unwrapped, unwrapped, outcome[a]});
    }
    return out;
}

double rimRadius(const Layout &l)
{
    return WheelGeometry::needleLength(l) + 16;
}

// A ring segment between radii r0 and r1 from clockwise angle a0 to a1 (degrees from straight up).
QPainterPath ringSegment(QPointF c, double r0, double r1, double a0, double a1)
{
    QPainterPath path;
    const QRectF outer(c.x() - r1, c.y() - r1, 2 * r1, 2 * r1);
    const QRectF inner(c.x() - r0, c.y() - r0, 2 * r0, 2 * r0);
    path.arcMoveTo(outer, 90 - a0);
    path.arcTo(outer, 90 - a0, -(a1 - a0));
    path.arcTo(inner, 90 - a1, a1 - a0);
    path.closeSubpath();
    return path;
}

QPointF polar(QPointF c, double r, double angle)
{
    const double t = qDegreesToRadians(angle);
    return {c.x() + r * std::sin(t), c.y() - r * std::cos(t)};
}

// The red sunburst with confetti over `area` (screen pixels; the margins beyond the screen lie outside 0..1024).
void paintBackdrop(QPainter &p, QPointF centre, const QRectF &area = QRectF(0, 0, 1024, 768))
{
    QRadialGradient bg(centre, 900);
    bg.setColorAt(0.0, QColor(0xc8, 0x18, 0x28));
    bg.setColorAt(0.45, QColor(0x8a, 0x0c, 0x1c));
    bg.setColorAt(1.0, kBurgundy);
    p.fillRect(area, bg);

    // Sunburst from the wheel's centre.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i) {
        QPainterPath ray;
        ray.moveTo(centre);
        ray.lineTo(polar(centre, 1400, i * 15 - 3.5));
        ray.lineTo(polar(centre, 1400, i * 15 + 3.5));
        ray.closeSubpath();
        p.fillPath(ray, AssetKit::withAlpha(kGoldLight, 14));
    }

    const QColor colours[] = {kGold, kGoldLight, QColor(0xff, 0x80, 0x80), QColor(0xff, 0xd0, 0x70)};
    AssetKit::scatterConfetti(p, area, 5150, 260, colours);
}

void paintCounterFrame(QPainter &p, const WheelGeometry::Rect &r)
{
    const QRectF inner(r.left, r.top, r.width, r.height);
    const QRectF frame = inner.adjusted(-8, -8, 8, 8);
    const QPainterPath outer = AssetKit::roundedRect(frame, 12);
    AssetKit::drawShadow(p, outer, QPointF(0, 4), 6, QColor(0, 0, 0, 140));
    p.fillPath(outer, AssetKit::verticalGradient(frame, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDeep}}));
    const QPainterPath well = AssetKit::roundedRect(inner, 7);
    p.fillPath(well, AssetKit::verticalGradient(inner, {{0, QColor(0x10, 0x04, 0x08)}, {1, QColor(0x3a, 0x0a, 0x14)}}));
    AssetKit::drawInnerShadow(p, well, QPointF(0, 2), 4, QColor(0, 0, 0, 200));
    // Caption above the frame.
    const QRectF captionBox(frame.left(), frame.top() - 30, frame.width(), 26);
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(captionBox, {{0, kGoldLight}, {1, kGold}});
    style.shadow = QColor(0, 0, 0, 200);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("中奖人数"), 20, captionBox, 2), style);
}

void paintTitle(QPainter &p, QPointF centre)
{
    const QRectF box(centre.x() - 200, 692, 400, 64);
    const QPainterPath text = AssetKit::textPath(QStringLiteral("幸运大转盘"), 48, box, 8);
    AssetKit::drawShadow(p, text, QPointF(0, 3), 5, QColor(0, 0, 0, 170));
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(box, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDeep}});
    style.outline = QColor(0x5a, 0x10, 0x08);
    style.outlineWidth = 2;
    AssetKit::drawText(p, text, style);
}

// A line of text along the sector's middle radius, between the hub and outerR, read left to right by the
// audience: on the right half of the wheel it runs outwards from the hub, on the left half inwards from the rim,
// so no glyph is ever turned more than a quarter turn from upright.
void paintRadialLabel(QPainter &p, QPointF c, double angle, double outerR, const QString &text, double size,
                      const QColor &ink)
{
    const double length = text.size() * size * 1.08;
    const double middle = outerR - length / 2;
    const double a = std::fmod(angle + 360.0, 360.0);
    // The baseline's direction: along the outward radius (angle − 90° on screen) on the right half, against it
    // on the left half.
    const double turn = a < 180 ? a - 90 : a - 270;
    p.save();
    p.translate(polar(c, middle, angle));
    p.rotate(turn);
    const QPainterPath line = AssetKit::textPath(
        text, size, QRectF(-length / 2 - size, -size * 0.65, length + 2 * size, size * 1.3), size * 0.08);
    AssetKit::Lettering style;
    style.fill = ink;
    style.shadow = QColor(0, 0, 0, ink.lightness() > 128 ? 150 : 40);
    AssetKit::drawText(p, line, style);
    p.restore();
}

// The festive backdrop alone, reaching the margins beyond every side of the screen, for a display whose shape
// differs from the screen's: the stage shows it around the scaled screen, where it continues the screen's own.
QImage drawBackdrop(int type)
{
    const Layout &l = WheelGeometry::layout(type);
    const WheelGeometry::Point pv = WheelGeometry::pivot(l);
    const int mx = WheelGeometry::kBackdropMarginX, my = WheelGeometry::kBackdropMarginY;
    QImage image = AssetKit::canvas(1024 + 2 * mx, 768 + 2 * my);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(mx, my);
    paintBackdrop(p, QPointF(pv.x, pv.y), QRectF(-mx, -my, 1024 + 2 * mx, 768 + 2 * my));
    return image;
}

// decorated: with the sector lettering and the stars. Without them (the plain face) the program paints the
// operator's prize names onto the sectors itself.
QImage drawWheel(int type, bool decorated = true)
{
    const Layout &l = WheelGeometry::layout(type);
    const WheelGeometry::Point pv = WheelGeometry::pivot(l);
    const QPointF c(pv.x, pv.y);
    const double rSec = rimRadius(l);
    const double rRim = rSec + 22;
    const double rHub = 34;
    const std::vector<QColor> colours = palette(type);

    QImage image = AssetKit::canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(p, c);
    paintCounterFrame(p, l.counterLabel);
    paintTitle(p, c);

    // Shadow and gold rim.
    QPainterPath disc;
    disc.addEllipse(c, rRim, rRim);
    AssetKit::drawShadow(p, disc, QPointF(0, 10), 16, QColor(0, 0, 0, 170));
    QConicalGradient rimGold(c, 45);
    rimGold.setColorAt(0.0, kGoldLight);
    rimGold.setColorAt(0.25, kGoldDeep);
    rimGold.setColorAt(0.5, kGold);
    rimGold.setColorAt(0.75, kGoldDeep);
    rimGold.setColorAt(1.0, kGoldLight);
    p.fillPath(disc, rimGold);
    QPainterPath face;
    face.addEllipse(c, rSec + 2, rSec + 2);
    p.fillPath(face, QColor(0x5a, 0x30, 0x08));

    // Sectors, from the rules' outcome at every stopping angle.
    const bool borderIsBand = type == 2 || type == 4;
    for (const Sector &s : sectors(l)) {
        const QColor base = colours.at(static_cast<std::size_t>(s.category));
        const QPainterPath seg = ringSegment(c, rHub, rSec, s.first - 0.5, s.last + 0.5);
        QRadialGradient fill(c, rSec);
        if (s.category == 0 && borderIsBand) {
            fill.setColorAt(0.0, base.lighter(150));
            fill.setColorAt(1.0, base);
        } else {
            fill.setColorAt(0.0, AssetKit::mix(base, Qt::white, 0.55));
            fill.setColorAt(0.55, AssetKit::mix(base, Qt::white, 0.12));
            fill.setColorAt(1.0, base);
        }
        p.fillPath(seg, fill);
    }
    // Fine separators where the sector changes; border bands get gold edges.
    p.setPen(QPen(AssetKit::withAlpha(kGoldLight, 230), 1.2));
    for (const Sector &s : sectors(l)) {
        const double a = s.first - 0.5;
        p.drawLine(polar(c, rHub, a), polar(c, rSec, a));
    }
    // Lettering, inside the ring the needle's tip sweeps.
    const double letterOuter = WheelGeometry::needleLength(l) - 26;
    for (const Sector &s : sectors(l)) {
        if (!decorated)
            break;
        const int span = s.last - s.first + 1;
        const QString text = label(type, s.category);
        if (text.isEmpty() || span < 12)
            continue;
        const double mid = (s.first + s.last) / 2.0;
        const QColor base = colours.at(static_cast<std::size_t>(s.category));
        const QColor ink = s.category == 0 ? QColor(0x8a, 0x10, 0x20) : Qt::white;
        const double size = text.size() > 3 ? 20 : (type == 1 ? 25 : 22);
        paintRadialLabel(p, c, mid, letterOuter, text, size, base.lightness() > 200 ? ink : Qt::white);
    }
    if (type == 3 && decorated) {
        // Stars mark the four coloured prize sectors of the white wheel.
        for (const Sector &s : sectors(l)) {
            if (s.category == 0)
                continue;
            const double mid = (s.first + s.last) / 2.0;
            const double r = rSec * 0.6;
            const QPainterPath star =
                AssetKit::star(polar(c, r, mid), std::min(22.0, 6.0 + (s.last - s.first) * 0.9), mid);
            p.fillPath(star, QColor(255, 255, 255, 230));
        }
    }

    // Light bulbs around the rim.
    const int bulbs = 24;
    for (int i = 0; i < bulbs; ++i) {
        const QPointF at = polar(c, (rSec + rRim) / 2 + 1, i * 360.0 / bulbs + 7.5);
        QRadialGradient glow(at, 9);
        glow.setColorAt(0.0, QColor(255, 255, 235));
        glow.setColorAt(0.45, QColor(255, 236, 150));
        glow.setColorAt(1.0, QColor(255, 200, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(at, 9, 9);
    }
    // The hub the needle turns on.
    QPainterPath hub;
    hub.addEllipse(c, rHub, rHub);
    AssetKit::drawShadow(p, hub, QPointF(0, 3), 5, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, hub, {kGold, kGoldDeep, 0.8, 1.5});
    return image;
}

// The sector disc of the plain wheel, cut out to the program's face box with the rest clear.
QImage drawWheelFace(int type)
{
    const Layout &l = WheelGeometry::layout(type);
    const WheelGeometry::Point pv = WheelGeometry::pivot(l);
    QImage image = drawWheel(type, false);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(image.rect()));
    QPainterPath disc;
    disc.addEllipse(QPointF(pv.x, pv.y), rimRadius(l) + 2, rimRadius(l) + 2);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(outside.subtracted(disc), Qt::transparent);
    p.end();
    const WheelGeometry::Rect box = WheelPrizeLabels::faceBox(type);
    return image.copy(box.left, box.top, box.width, box.height);
}

QImage drawNeedle(int type)
{
    const Layout &l = WheelGeometry::layout(type);
    QImage image = AssetKit::canvas(l.needleWidth, l.needleHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(l.needleWidth / 2.0, l.needleHeight / 2.0);
    QPolygonF outline;
    for (const WheelGeometry::Point &q : WheelGeometry::needleOutline(l))
        outline << QPointF(c.x() + q.x, c.y() + q.y);
    QPainterPath shape;
    shape.addPolygon(outline);
    shape.closeSubpath();

    // Everything stays inside the outline the rules use: no glow or shadow spills beyond it.
    p.setClipPath(shape);
    QLinearGradient metal(QPointF(c.x() - l.baseHalfWidth, 0), QPointF(c.x() + l.baseHalfWidth, 0));
    metal.setColorAt(0.0, QColor(0x7a, 0x08, 0x10));
    metal.setColorAt(0.45, QColor(0xff, 0x4a, 0x3a));
    metal.setColorAt(0.55, QColor(0xd0, 0x10, 0x1c));
    metal.setColorAt(1.0, QColor(0x6a, 0x04, 0x0c));
    p.fillPath(shape, metal);
    // A gold spine and a gold edge.
    p.setPen(QPen(kGoldLight, 1.6));
    p.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() - WheelGeometry::needleLength(l) + 10));
    p.setPen(QPen(kGold, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setPen(QPen(QColor(0x5a, 0x10, 0x04), 1.0));
    p.drawPath(shape);
    // A jewel near the base.
    const QPointF jewel(c.x(), c.y() - 24);
    QRadialGradient gem(jewel + QPointF(-2, -2), 7);
    gem.setColorAt(0.0, Qt::white);
    gem.setColorAt(0.4, kGoldLight);
    gem.setColorAt(1.0, kGoldDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(gem);
    p.drawEllipse(jewel, std::min(6.0, l.baseHalfWidth - 3), std::min(6.0, l.baseHalfWidth - 3));
    return image;
}

// The Start button's frames: a lacquered round button whose halo swells and fades.
QImage drawStartStrip(int type, int frames)
{
    const Layout &l = WheelGeometry::layout(type);
    const int w = l.startButton.width, h = l.startButton.height;
    QImage strip = AssetKit::canvas(w * frames, h);
    const double d = std::min(w, h) - 18.0;
    const bool caption = h - d > 44;
    for (int f = 0; f < frames; ++f) {
        QImage frame = AssetKit::canvas(w, h);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        const double pulse = 0.5 - 0.5 * std::cos(2 * M_PI * f / frames);
        const QPointF centre(w / 2.0, caption ? d / 2 + 8 : h / 2.0);
        QRadialGradient halo(centre, d / 2 + 9);
        halo.setColorAt(0.7, AssetKit::withAlpha(kGoldLight, int(60 + 150 * pulse)));
        halo.setColorAt(1.0, AssetKit::withAlpha(kGold, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(centre, d / 2 + 9, d / 2 + 9);
        QPainterPath ring;
        ring.addEllipse(centre, d / 2, d / 2);
        AssetKit::drawGlossy(p, ring, {kGold, kGoldDeep, 0.7, 1.5});
        QPainterPath button;
        button.addEllipse(centre, d / 2 - 6, d / 2 - 6);
        AssetKit::drawGlossy(
            p, button,
            {AssetKit::mix(kCrimson, QColor(0xff, 0x40, 0x30), 0.3 * pulse), QColor(0x60, 0x04, 0x0c), 0.9, 1.2});
        const QRectF textBox(centre.x() - d / 2, centre.y() - d / 4, d, d / 2);
        AssetKit::Lettering style;
        style.fill = AssetKit::verticalGradient(textBox, {{0, Qt::white}, {1, kGoldLight}});
        style.shadow = QColor(0x40, 0, 0, 220);
        style.outline = QColor(0x70, 0x08, 0x10);
        style.outlineWidth = 1.2;
        AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("开始"), d * 0.3, textBox, 2), style);
        if (caption) {
            const QRectF capBox(0, centre.y() + d / 2 + 6, w, h - (centre.y() + d / 2 + 6));
            AssetKit::Lettering cap;
            cap.fill = AssetKit::verticalGradient(capBox, {{0, kGoldLight}, {1, kGold}});
            cap.shadow = QColor(0, 0, 0, 200);
            AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("点击抽奖"), 20, capBox, 2), cap);
        }
        p.end();
        QPainter s(&strip);
        s.drawImage(f * w, 0, frame);
    }
    return strip;
}

QImage drawWinPanel()
{
    using G = WheelGeometry;
    QImage image = AssetKit::canvas(G::kPanelWidth, G::kPanelHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    AssetKit::drawResultPanel(p, QStringLiteral("恭喜您中奖了！"), true);
    const QPoint origin(G::kResultLeft, G::kResultTop);
    auto local = [&](const G::Rect &r) { return QRectF(r.left - origin.x(), r.top - origin.y(), r.width, r.height); };

    // A gift box above the prize field.
    const QRectF prize = local(G::kPrizeLabel);
    const QRectF gift(prize.center().x() - 70, 120, 140, 110);
    const QPainterPath box = AssetKit::roundedRect(gift.adjusted(0, 30, 0, 0), 6);
    AssetKit::drawShadow(p, box, QPointF(0, 4), 5, QColor(0, 0, 0, 160));
    AssetKit::drawGlossy(p, box, {QColor(0x20, 0x80, 0xe0), QColor(0x10, 0x30, 0x70), 0.6, 1.2});
    const QPainterPath lid = AssetKit::roundedRect(QRectF(gift.left() - 8, gift.top() + 16, gift.width() + 16, 30), 5);
    AssetKit::drawGlossy(p, lid, {QColor(0x30, 0x90, 0xf0), QColor(0x10, 0x30, 0x70), 0.8, 1.2});
    p.fillRect(QRectF(gift.center().x() - 10, gift.top() + 16, 20, gift.height() - 16), kGold);
    p.setPen(QPen(kGold, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(gift.center().x() - 40, gift.top() - 6, 38, 24));
    p.drawEllipse(QRectF(gift.center().x() + 2, gift.top() - 6, 38, 24));
    for (int i = 0; i < 5; ++i)
        p.fillPath(AssetKit::star(QPointF(gift.left() - 50 + i * 60, 110 + (i % 2) * 18), 9, i * 11),
                   AssetKit::withAlpha(kGoldLight, 220));

    AssetKit::drawCaption(p, QRectF(prize.left() - 40, prize.top() - 40, prize.width() + 80, 30), QStringLiteral("您获得的奖品"),
                 22);
    AssetKit::drawField(p, prize, Qt::white);

    // The number block under the keypad's transparent labels.
    const QColor keyBlue(0x2a, 0x5a, 0xb0);
    static const char *const digits = "0123456789";
    for (int d = 0; d < 10; ++d)
        AssetKit::drawKeyCap(p, local(G::digitKey(d)), QString(QChar::fromLatin1(digits[d])), keyBlue);
    AssetKit::drawKeyCap(p, local(G::backspaceKey()), QStringLiteral("退格"), QColor(0xd0, 0x70, 0x10));
    AssetKit::drawKeyCap(p, local(G::enterKey()), QStringLiteral("确认"), QColor(0x18, 0x98, 0x40));
    const QRectF edit = local(G::kPhoneEdit);
    AssetKit::drawCaption(p, QRectF(edit.left() - 20, edit.top() - 36, edit.width() + 40, 28), QStringLiteral("请输入手机号码"),
                 20);
    AssetKit::drawField(p, edit, QColor(0xff, 0xfe, 0xf4));
    return image;
}

QImage drawNoPrizePanel()
{
    using G = WheelGeometry;
    QImage image = AssetKit::canvas(G::kPanelWidth, G::kPanelHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    AssetKit::drawResultPanel(p, QStringLiteral("很遗憾，没有中奖"), false);
    const QRectF field(G::kNoPrizePicture.left - G::kResultLeft, G::kNoPrizePicture.top - G::kResultTop,
                       G::kNoPrizePicture.width, G::kNoPrizePicture.height);
    AssetKit::drawField(p, field, Qt::white);
    return image;
}

// The picture shown in the no-prize panel's white field.
QImage drawNoPrizePicture()
{
    using G = WheelGeometry;
    QImage image = AssetKit::canvas(G::kNoPrizePicture.width, G::kNoPrizePicture.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), Qt::white);
    const QPointF face(70, image.height() / 2.0);
    QPainterPath head;
    head.addEllipse(face, 44, 44);
    AssetKit::drawGlossy(p, head, {QColor(0xff, 0xc8, 0x30), QColor(0xc0, 0x80, 0x10), 0.6, 1.5});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x28, 0x08));
    p.drawEllipse(face + QPointF(-15, -10), 5, 7);
    p.drawEllipse(face + QPointF(15, -10), 5, 7);
    p.setPen(QPen(QColor(0x50, 0x28, 0x08), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(face.x() - 20, face.y() - 2, 40, 28), 200 * 16, 140 * 16);
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(QRectF(120, 20, 170, 50),
                                            {{0, QColor(0xe0, 0x20, 0x30)}, {1, QColor(0x90, 0x08, 0x18)}});
    style.shadow = QColor(0, 0, 0, 60);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("谢谢参与"), 36, QRectF(124, 22, 170, 52), 3), style);
    style.fill = QColor(0x40, 0x48, 0x70);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("再接再厉！"), 26, QRectF(124, 80, 170, 40), 2), style);
    return image;
}

QImage drawContinueButton(bool hot)
{
    using G = WheelGeometry;
    QImage image = AssetKit::canvas(G::kContinueButton.width, G::kContinueButton.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(3, 3, image.width() - 6, image.height() - 8);
    const QPainterPath pill = AssetKit::roundedRect(r, r.height() / 2);
    AssetKit::drawShadow(p, pill, QPointF(0, 3), 3, QColor(0, 0, 0, 170));
    AssetKit::drawGlossy(p, pill, {hot ? QColor(0xf0, 0x40, 0x30) : kCrimson, kGold, 0.8, 2.0});
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(r, {{0, Qt::white}, {1, kGoldLight}});
    style.shadow = QColor(0x40, 0, 0, 200);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("继 续"), 24, r, 4), style);
    return image;
}

void drawWheelTheme(AssetKit &kit)
{
    for (int type = 1; type <= 4; ++type) {
        kit.save(drawWheel(type), QStringLiteral("wheel/wheel%1.png").arg(type));
        kit.save(drawWheelFace(type), QStringLiteral("wheel/face%1.png").arg(type));
        kit.save(drawBackdrop(type), QStringLiteral("wheel/backdrop%1.png").arg(type));
        kit.save(drawNeedle(type), QStringLiteral("wheel/needle%1.png").arg(type));
        kit.save(drawStartStrip(type, WheelGeometry::kStartFrames), QStringLiteral("wheel/start%1.png").arg(type));
    }
    kit.save(drawWinPanel(), QStringLiteral("wheel/win_panel.png"));
    kit.save(drawNoPrizePanel(), QStringLiteral("wheel/noprize_panel.png"));
    kit.save(drawNoPrizePicture(), QStringLiteral("wheel/noprize_picture.png"));
    kit.save(drawContinueButton(false), QStringLiteral("wheel/continue.png"));
    kit.save(drawContinueButton(true), QStringLiteral("wheel/continue_hot.png"));
}

} // namespace

ASSET_THEME("wheel", drawWheelTheme);
