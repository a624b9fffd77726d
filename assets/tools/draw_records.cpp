// The records pictures: the two seal marks of the settings panels, 25×25. A shield with a check mark
// says the day's counter file matches its sealed copy; a shield with an exclamation mark says it was
// changed by hand. Both are drawn at their final size on pixel-aligned coordinates so they stay crisp.

#include "AssetKit.h"

#include <QPainter>

namespace {

QPainterPath shield()
{
    QPainterPath p;
    p.moveTo(12.5, 1.0);
    p.cubicTo(15.5, 2.8, 18.5, 3.6, 22.0, 3.8);
    p.lineTo(22.0, 11.0);
    p.cubicTo(22.0, 17.0, 17.8, 21.2, 12.5, 24.0);
    p.cubicTo(7.2, 21.2, 3.0, 17.0, 3.0, 11.0);
    p.lineTo(3.0, 3.8);
    p.cubicTo(6.5, 3.6, 9.5, 2.8, 12.5, 1.0);
    p.closeSubpath();
    return p;
}

void drawShield(QPainter &p, const QColor &light, const QColor &deep)
{
    const QPainterPath body = shield();
    AssetKit::drawShadow(p, body, QPointF(0, 0.6), 0.9, QColor(0, 0, 0, 140));
    // Gold rim, then the coloured face inset by one pixel.
    p.fillPath(body, AssetKit::verticalGradient(body.boundingRect(), {{0.0, QColor(0xff, 0xf1, 0xc1)},
                                                                      {0.5, QColor(0xf2, 0xc7, 0x5c)},
                                                                      {1.0, QColor(0x9a, 0x68, 0x1c)}}));
    QTransform inset;
    inset.translate(12.5, 12.4);
    inset.scale(0.86, 0.87);
    inset.translate(-12.5, -12.4);
    const QPainterPath face = inset.map(body);
    p.fillPath(face, AssetKit::verticalGradient(face.boundingRect(), {{0.0, light}, {1.0, deep}}));
    // Glass highlight over the upper left half of the face.
    QPainterPath gloss;
    gloss.addEllipse(QRectF(2.0, -4.0, 17.0, 15.5));
    p.fillPath(face.intersected(gloss),
               AssetKit::verticalGradient(QRectF(0, 2, 25, 10),
                                          {{0.0, QColor(255, 255, 255, 120)}, {1.0, QColor(255, 255, 255, 15)}}));
}

void strokeMark(QPainter &p, const QPainterPath &mark, qreal width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 90), width + 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark.translated(0, 0.6));
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);
}

QImage intactMark()
{
    QImage image = AssetKit::canvas(25, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawShield(p, QColor(0x3e, 0xd0, 0x6a), QColor(0x0b, 0x6e, 0x2c));
    QPainterPath check;
    check.moveTo(8.0, 12.6);
    check.lineTo(11.4, 16.0);
    check.lineTo(17.2, 8.6);
    strokeMark(p, check, 2.6);
    return image;
}

QImage tamperedMark()
{
    QImage image = AssetKit::canvas(25, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawShield(p, QColor(0xff, 0x6a, 0x3a), QColor(0xa8, 0x0c, 0x14));
    QPainterPath bar;
    bar.moveTo(12.5, 6.8);
    bar.lineTo(12.5, 13.6);
    strokeMark(p, bar, 2.8);
    QPainterPath dot;
    dot.addEllipse(QPointF(12.5, 17.6), 1.55, 1.55);
    p.setPen(Qt::NoPen);
    p.fillPath(dot.translated(0, 0.6), QColor(0, 0, 0, 90));
    p.fillPath(dot, Qt::white);
    return image;
}

void drawRecords(AssetKit &kit)
{
    kit.save(intactMark(), "records/seal_intact.png");
    kit.save(tamperedMark(), "records/seal_tampered.png");
}

} // namespace

ASSET_THEME("records", drawRecords);
