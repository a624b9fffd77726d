// The program's icon (a prize wheel, for the desktop's menus and the window) and the four icons of the message
// boxes (error, warning, information, question). The message icons share one style: a lacquered badge in the
// kind's colour inside a gold rim, with a white sign stroked with round ends.

#include "AssetKit.h"

#include <QPainter>
#include <QtMath>

namespace {

using HouseColours::kBurgundy;
using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kGoldLight;

constexpr int kMessageIconSize = 192;

// The corners of the warning's triangle in the 192×192 box.
const QPointF kTriangle[3] = {{96, 8}, {186, 172}, {6, 172}};

// The badge of a message icon, in a 192×192 box: a disc, or for the warning a triangle with rounded corners.
// `inset` moves the outline inwards by that many pixels all round (the lacquered body inside the gold rim).
QPainterPath badgeShape(bool triangle, qreal inset)
{
    QPainterPath path;
    if (!triangle) {
        path.addEllipse(QRectF(14, 12, 164, 164).adjusted(inset, inset, -inset, -inset));
        return path;
    }
    // The sides moved inwards by `inset` meet at the corners of the inner triangle, which are then rounded by
    // arcs of radius r.
    QPointF corners[3];
    for (int i = 0; i < 3; ++i) {
        const QPointF c = kTriangle[i];
        const QPointF prev = kTriangle[(i + 2) % 3], next = kTriangle[(i + 1) % 3];
        QPointF toPrev = prev - c, toNext = next - c;
        toPrev /= std::hypot(toPrev.x(), toPrev.y());
        toNext /= std::hypot(toNext.x(), toNext.y());
        QPointF bisector = toPrev + toNext;
        bisector /= std::hypot(bisector.x(), bisector.y());
        const qreal half = std::acos(toPrev.x() * toNext.x() + toPrev.y() * toNext.y()) / 2;
        corners[i] = c + bisector * (inset / std::sin(half));
    }
    const qreal r = std::max<qreal>(6, 20 - inset * 0.6);
    QPolygonF rounded;
    for (int i = 0; i < 3; ++i) {
        const QPointF c = corners[i];
        const QPointF prev = corners[(i + 2) % 3], next = corners[(i + 1) % 3];
        QPointF toPrev = prev - c, toNext = next - c;
        toPrev /= std::hypot(toPrev.x(), toPrev.y());
        toNext /= std::hypot(toNext.x(), toNext.y());
        const qreal half = std::acos(toPrev.x() * toNext.x() + toPrev.y() * toNext.y()) / 2;
        const QPointF start = c + toPrev * (r / std::tan(half)), end = c + toNext * (r / std::tan(half));
        QPointF bisector = toPrev + toNext;
        bisector /= std::hypot(bisector.x(), bisector.y());
        const QPointF centre = c + bisector * (r / std::sin(half));
        const qreal a0 = std::atan2(start.y() - centre.y(), start.x() - centre.x());
        qreal a1 = std::atan2(end.y() - centre.y(), end.x() - centre.x());
        // The short way round, from the side towards the previous corner to the side towards the next.
        while (a1 - a0 > M_PI)
            a1 -= 2 * M_PI;
        while (a0 - a1 > M_PI)
            a1 += 2 * M_PI;
        for (int step = 0; step <= 12; ++step) {
            const qreal a = a0 + (a1 - a0) * step / 12;
            rounded << centre + QPointF(std::cos(a), std::sin(a)) * r;
        }
    }
    path.addPolygon(rounded);
    path.closeSubpath();
    return path;
}

enum class Sign { Cross, Exclamation, Information, Question };

// The white sign, as strokes of one width with round ends (dots as short strokes).
QPainterPath signPath(Sign sign)
{
    QPainterPath path;
    switch (sign) {
    case Sign::Cross:
        path.moveTo(68, 66);
        path.lineTo(124, 122);
        path.moveTo(124, 66);
        path.lineTo(68, 122);
        break;
    case Sign::Exclamation:
        path.moveTo(96, 66);
        path.lineTo(96, 112);
        path.moveTo(96, 138);
        path.lineTo(96, 138.5);
        break;
    case Sign::Information:
        path.moveTo(96, 56);
        path.lineTo(96, 56.5);
        path.moveTo(96, 88);
        path.lineTo(96, 138);
        break;
    case Sign::Question:
        path.moveTo(72, 74);
        path.cubicTo(72, 42, 122, 40, 122, 72);
        path.cubicTo(122, 94, 96, 96, 96, 116);
        path.moveTo(96, 142);
        path.lineTo(96, 142.5);
        break;
    }
    return path;
}

QImage drawMessageIcon(const QColor &colour, bool triangle, Sign sign)
{
    QImage image = AssetKit::canvas(kMessageIconSize, kMessageIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QPainterPath rim = badgeShape(triangle, 0);
    AssetKit::drawShadow(p, rim, QPointF(0, 5), 6, QColor(0, 0, 0, 120));
    p.fillPath(rim, AssetKit::verticalGradient(rim.boundingRect(), {{0, kGoldLight}, {0.45, kGold}, {1, kGoldDeep}}));
    p.setPen(QPen(kGoldDeep.darker(130), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rim);

    const QPainterPath body = badgeShape(triangle, 11);
    AssetKit::drawGlossy(p, body, {colour, colour.darker(160), 0.7, 1.5});

    // The sign's centre of weight sits lower in the triangle.
    p.save();
    if (triangle)
        p.translate(0, 12);
    const QPainterPath strokes = signPath(sign);
    QPainterPathStroker stroker;
    stroker.setWidth(sign == Sign::Cross ? 22 : 20);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath shape = stroker.createStroke(strokes).simplified();
    AssetKit::drawShadow(p, shape, QPointF(0, 3), 3, AssetKit::withAlpha(colour.darker(300), 170));
    p.fillPath(shape,
               AssetKit::verticalGradient(shape.boundingRect(), {{0, Qt::white}, {1, QColor(0xff, 0xf4, 0xe0)}}));
    p.restore();
    return image;
}

// The program's icon: a prize wheel of red and gold sectors on a gold rim with lights, a pointer at the top and
// a star on its hub. Drawn for each size so that the small one keeps its shapes clear.
QImage drawProgramIcon(int size)
{
    QImage image = AssetKit::canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 256.0;
    p.scale(s, s);
    const bool small = size < 96;

    const QPointF centre(128, 138);
    const qreal outer = 108, inner = small ? 88 : 92;
    QPainterPath disc;
    disc.addEllipse(centre, outer, outer);
    AssetKit::drawShadow(p, disc, QPointF(0, 6), 7, QColor(0, 0, 0, 140));

    // Gold rim.
    QRadialGradient rimGradient(centre - QPointF(30, 40), outer * 1.6);
    rimGradient.setColorAt(0, kGoldLight);
    rimGradient.setColorAt(0.45, kGold);
    rimGradient.setColorAt(1, kGoldDeep);
    p.fillPath(disc, rimGradient);
    p.setPen(QPen(kGoldDeep.darker(140), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(disc);

    // Sectors.
    const int sectors = 8;
    const QColor red(0xd6, 0x1f, 0x2f), cream(0xff, 0xe7, 0xa8), orange(0xf2, 0x8b, 0x1e);
    const QRectF face(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    for (int i = 0; i < sectors; ++i) {
        QPainterPath wedge;
        wedge.moveTo(centre);
        wedge.arcTo(face, 90 - 22.5 - i * 45.0, -45.0);
        wedge.closeSubpath();
        const QColor c = i % 2 == 0 ? red : (i % 4 == 1 ? cream : orange);
        QRadialGradient g(centre, inner);
        g.setColorAt(0, c.lighter(125));
        g.setColorAt(1, c.darker(115));
        p.fillPath(wedge, g);
    }
    p.setPen(QPen(kGoldLight, small ? 3 : 2.2));
    for (int i = 0; i < sectors; ++i) {
        const qreal a = qDegreesToRadians(22.5 + i * 45.0);
        p.drawLine(centre, centre + QPointF(std::sin(a), -std::cos(a)) * inner);
    }
    p.setPen(QPen(kGoldDeep, 2.5));
    p.drawEllipse(face);
    // A light from the top left over the whole face.
    QRadialGradient sheen(centre - QPointF(40, 50), inner * 1.3);
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath facePath;
    facePath.addEllipse(face);
    p.fillPath(facePath, sheen);

    // Lights on the rim.
    if (!small) {
        for (int i = 0; i < 16; ++i) {
            const qreal a = qDegreesToRadians(i * 22.5);
            const QPointF at = centre + QPointF(std::sin(a), -std::cos(a)) * (outer + inner) / 2;
            QRadialGradient bulb(at, 6);
            bulb.setColorAt(0, Qt::white);
            bulb.setColorAt(0.5, QColor(0xff, 0xf6, 0xc8));
            bulb.setColorAt(1, AssetKit::withAlpha(kGoldLight, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(bulb);
            p.drawEllipse(at, 6, 6);
        }
    }

    // Hub with a star.
    QPainterPath hub;
    hub.addEllipse(centre, small ? 24 : 22, small ? 24 : 22);
    AssetKit::drawShadow(p, hub, QPointF(0, 2), 3, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, hub, {kGold, kGoldDeep.darker(130), 0.8, 2});
    const QPainterPath star = AssetKit::star(centre, small ? 17 : 15, 0);
    p.fillPath(star, AssetKit::verticalGradient(star.boundingRect(), {{0, QColor(0xe8, 0x2a, 0x3a)}, {1, kBurgundy}}));

    // Pointer at the top, pointing into the wheel.
    QPainterPath pointer;
    pointer.moveTo(128, 74);
    pointer.cubicTo(112, 50, 100, 38, 104, 22);
    pointer.cubicTo(108, 6, 148, 6, 152, 22);
    pointer.cubicTo(156, 38, 144, 50, 128, 74);
    pointer.closeSubpath();
    AssetKit::drawShadow(p, pointer, QPointF(0, 4), 4, QColor(0, 0, 0, 160));
    AssetKit::drawGlossy(p, pointer, {QColor(0xd8, 0x1e, 0x30), kGoldDeep, 0.8, small ? 4.0 : 3.0});
    QPainterPath pin;
    pin.addEllipse(QPointF(128, 28), 7, 7);
    p.fillPath(pin, AssetKit::verticalGradient(pin.boundingRect(), {{0, kGoldLight}, {1, kGoldDeep}}));
    return image;
}

void drawIcons(AssetKit &kit)
{
    kit.save(drawMessageIcon(QColor(0xd3, 0x22, 0x30), false, Sign::Cross), QStringLiteral("dialogs/error.png"));
    kit.save(drawMessageIcon(QColor(0xf0, 0x8c, 0x12), true, Sign::Exclamation), QStringLiteral("dialogs/warning.png"));
    kit.save(drawMessageIcon(QColor(0x26, 0x6e, 0xd0), false, Sign::Information),
             QStringLiteral("dialogs/information.png"));
    kit.save(drawMessageIcon(QColor(0x1f, 0x9a, 0x5a), false, Sign::Question), QStringLiteral("dialogs/question.png"));
    for (int size : {48, 128, 256})
        kit.save(drawProgramIcon(size), QStringLiteral("icon/prizedraw_%1.png").arg(size));
}

} // namespace

ASSET_THEME("icons", drawIcons);
