// The egg smashing screen: the stage with its six cushions and title, the margin backdrop, six decorated golden
// eggs and their broken twins, the raised and the striking hammer, the three prize pictures and the no-prize
// picture. Places come from EggGeometry.h, shared with the screen.

#include "AssetKit.h"

#include "../../draws/egg/EggGeometry.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

namespace {

using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kGoldLight;
namespace G = EggGeometry;

const QColor kCrimson(0xb0, 0x10, 0x22);
const QColor kDeepRed(0x4a, 0x06, 0x12);
// The backdrop is the 1024 by 768 stage plus this margin on each side, so 1744 by 960 pixels.
constexpr int kMarginX = 360, kMarginY = 96;

// Each egg's band colour and its lucky character.
struct Decoration
{
    // Base colour only: paintDecoration derives the lighter top, the darker bottom and the
    // translucent stars from it.
    QColor band;
    const char *character;
};
// Eggs are numbered from 1, so egg k uses entry k - 1. The order here decides which numbered
// picture gets which colour and character. If G::kEggs grows without new rows, the extra entries
// have an invalid colour and a null character.
const Decoration kDecorations[G::kEggs] = {
    {QColor(0xd0, 0x14, 0x28), "福"}, {QColor(0x8a, 0x1c, 0xb0), "禄"}, {QColor(0x12, 0x8a, 0x4a), "寿"},
    {QColor(0x1c, 0x5c, 0xc8), "喜"}, {QColor(0xe0, 0x6a, 0x08), "财"}, {QColor(0xd8, 0x2a, 0x8a), "吉"},
};

// An egg outline in a box: broad at the bottom, narrower at the top.
QPainterPath eggPath(const QRectF &r)
{
    // Here w is half the width, so cx - w and cx + w are the box's sides.
    const qreal cx = r.center().x(), w = r.width() / 2, top = r.top(), bottom = r.bottom();
    // The outline is widest at 60% of the height, which puts the broad part below the middle.
    const qreal waist = top + r.height() * 0.6;
    QPainterPath path;
    path.moveTo(cx, top);
    // The control points next to the waist share its x and those next to the top and bottom share
    // their y. The four curves therefore meet with a common tangent and show no corner. Move one
    // of these control points and its mirror image on the other side together.
    path.cubicTo(cx + w * 0.62, top, cx + w, waist - r.height() * 0.3, cx + w, waist);
    path.cubicTo(cx + w, bottom - r.height() * 0.12, cx + w * 0.55, bottom, cx, bottom);
    path.cubicTo(cx - w * 0.55, bottom, cx - w, bottom - r.height() * 0.12, cx - w, waist);
    path.cubicTo(cx - w, waist - r.height() * 0.3, cx - w * 0.62, top, cx, top);
    return path;
}

// The gradient is placed by the box r, not by the shape, so an intact and a broken egg with boxes
// of equal size get the same shading. The bright spot sits left of and above the centre, at 36%
// and 30%.
void paintGoldSurface(QPainter &p, const QPainterPath &shape, const QRectF &r)
{
    QRadialGradient gold(r.left() + r.width() * 0.36, r.top() + r.height() * 0.3, r.height() * 0.85);
    gold.setColorAt(0.0, QColor(0xff, 0xfb, 0xe0));
    gold.setColorAt(0.18, kGoldLight);
    gold.setColorAt(0.55, kGold);
    gold.setColorAt(0.9, kGoldDeep);
    gold.setColorAt(1.0, QColor(0x80, 0x52, 0x10));
    p.fillPath(shape, gold);
}

// The decoration of egg k inside its egg shape: a band with a lucky character on a round medallion, a ring of
// small stars above and below, and a glossy highlight.
void paintDecoration(QPainter &p, const QPainterPath &shape, const QRectF &r, int egg)
{
    // The egg number must be from 1 to G::kEggs; 0 would read before the table.
    const Decoration &d = kDecorations[egg - 1];
    p.save();
    // The band and the stars are laid out over the full box, which is wider than the egg at most
    // heights. The clip trims them to the outline.
    p.setClipPath(shape);
    // The band covers 50% to 67% of the height. The star rows at 40% and 79% and the medallion are
    // placed around it, so they need to move with it.
    const QRectF band(r.left(), r.top() + r.height() * 0.5, r.width(), r.height() * 0.17);
    p.fillRect(band,
               AssetKit::verticalGradient(band, {{0, d.band.lighter(130)}, {0.5, d.band}, {1, d.band.darker(150)}}));
    p.setPen(QPen(kGoldLight, 2));
    p.drawLine(QPointF(band.left(), band.top() + 1), QPointF(band.right(), band.top() + 1));
    p.drawLine(QPointF(band.left(), band.bottom() - 1), QPointF(band.right(), band.bottom() - 1));
    for (int i = 0; i < 7; ++i) {
        // Seven stars make six equal gaps: the first is 8 pixels in from the left side and the
        // last 8 pixels in from the right.
        const qreal x = r.left() + 8 + i * (r.width() - 16) / 6;
        p.fillPath(AssetKit::star(QPointF(x, r.top() + r.height() * 0.4), 4, 0), AssetKit::withAlpha(d.band, 200));
        p.fillPath(AssetKit::star(QPointF(x, r.top() + r.height() * 0.79), 4, 18), AssetKit::withAlpha(d.band, 200));
    }
    // The clip ends here, so the medallion and its shadow are painted in full over the band.
    p.restore();

    const QPointF centre(r.center().x(), band.center().y());
    QPainterPath medal;
    medal.addEllipse(centre, 25, 25);
    AssetKit::drawShadow(p, medal, QPointF(0, 2), 3, QColor(0, 0, 0, 140));
    p.fillPath(medal, AssetKit::verticalGradient(medal.boundingRect(), {{0, kGoldLight}, {1, kGoldDeep}}));
    QPainterPath inner;
    inner.addEllipse(centre, 21, 21);
    // The bright point is 6 pixels up and left of the centre, to agree with the light on the
    // shell.
    QRadialGradient red(centre - QPointF(6, 6), 28);
    red.setColorAt(0, QColor(0xf0, 0x30, 0x38));
    red.setColorAt(1, QColor(0x90, 0x06, 0x14));
    p.fillPath(inner, red);
    AssetKit::Lettering ink;
    ink.fill = AssetKit::goldGradient(inner.boundingRect());
    ink.shadow = QColor(0x30, 0, 0, 200);
    AssetKit::drawText(p, AssetKit::textPath(QString::fromUtf8(d.character), 28, inner.boundingRect()), ink);

    // Glass highlight on the upper left.
    p.save();
    // The shine is painted after the medallion, so it also passes over any part of it within
    // reach. The clip is needed because the fill covers the whole box.
    p.setClipPath(shape);
    QRadialGradient shine(r.left() + r.width() * 0.33, r.top() + r.height() * 0.22, r.width() * 0.3);
    shine.setColorAt(0, AssetKit::withAlpha(Qt::white, 210));
    shine.setColorAt(1, AssetKit::withAlpha(Qt::white, 0));
    p.fillRect(r, shine);
    p.restore();
    // The outline comes last, after the clip is gone. Under the clip only the inner half of the
    // 1.5 pixel stroke would remain. The pen and brush set here stay on the caller's painter.
    p.setPen(QPen(AssetKit::withAlpha(QColor(0x70, 0x44, 0x08), 200), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

QImage drawEgg(int egg)
{
    QImage image = AssetKit::canvas(G::kEggWidth, G::kEggHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves 6 pixels at each side, 3 above and 5 below, where the shadow falls.
    // drawBroken repeats these insets, so change both together.
    const QRectF r(6, 3, G::kEggWidth - 12, G::kEggHeight - 8);
    const QPainterPath shape = eggPath(r);
    AssetKit::drawShadow(p, shape, QPointF(0, 3), 3, QColor(0x40, 0x10, 0, 120));
    paintGoldSurface(p, shape, r);
    paintDecoration(p, shape, r, egg);
    AssetKit::drawSparkle(p, QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.17), 9, 255, 2.0, 0.16,
                          Qt::white);
    return image;
}

// A jagged crack line across the egg at height y (in the egg's box), from left to right.
QPolygonF crackLine(const QRectF &r, qreal y, int teeth)
{
    // The line has teeth + 1 points, with even ones 9 pixels below y and odd ones 11 above. It
    // runs 4 pixels past the box on both sides so that it cuts right through the egg. The same
    // arguments give the same line, which is how the two halves match. The number of teeth must be
    // at least 1, since it divides the width.
    QPolygonF line;
    for (int i = 0; i <= teeth; ++i) {
        const qreal x = r.left() - 4 + i * (r.width() + 8) / teeth;
        line << QPointF(x, y + (i % 2 ? -11 : 9));
    }
    return line;
}

// One whole egg is painted on a layer of its own and cut along a single crack line into a standing
// lower shell and a fallen cap. Painting goes from back to front: light, hollow, lower shell, cap,
// shards, sparkles.
QImage drawBroken(int egg)
{
    QImage image = AssetKit::canvas(G::kBrokenWidth, G::kBrokenHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The whole egg's box within this picture: 62 from the left, 2 from the top.
    const QRectF r(62 + 6, 2 + 3, G::kEggWidth - 12, G::kEggHeight - 8);
    const QPainterPath shape = eggPath(r);

    // A burst of light from the opened egg.
    const QPointF burst(r.center().x(), r.top() + r.height() * 0.55);
    // The light has faded to nothing at 120 pixels while the rays reach 140, so their straight
    // outer ends never show.
    QRadialGradient light(burst, 120);
    light.setColorAt(0, AssetKit::withAlpha(QColor(0xff, 0xf6, 0xc0), 230));
    light.setColorAt(0.5, AssetKit::withAlpha(kGold, 90));
    light.setColorAt(1, AssetKit::withAlpha(kGold, 0));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i) {
        // The 16 rays start 12 degrees apart, from -180 for the first to 0 for the last, and each
        // is 5 degrees wide. They fan out over the upper half because y grows downwards.
        const qreal a = qDegreesToRadians(-90.0 + (i - 7.5) * 12);
        const qreal b = a + qDegreesToRadians(5.0);
        QPainterPath ray;
        ray.moveTo(burst);
        ray.lineTo(burst + QPointF(std::cos(a), std::sin(a)) * 140);
        ray.lineTo(burst + QPointF(std::cos(b), std::sin(b)) * 140);
        ray.closeSubpath();
        p.fillPath(ray, light);
    }

    // The lower shell, open at a jagged edge.
    const qreal cut = r.top() + r.height() * 0.44;
    QPolygonF lower = crackLine(r, cut, 9);
    // The crack line ends at the right, so the corners follow as bottom right, then bottom left.
    // In the other order the polygon would cross itself.
    lower << QPointF(r.right() + 4, r.bottom() + 4) << QPointF(r.left() - 4, r.bottom() + 4);
    QPainterPath keep;
    keep.addPolygon(lower);
    keep.closeSubpath();
    const QPainterPath bottom = shape.intersected(keep);
    AssetKit::drawShadow(p, bottom, QPointF(0, 3), 3, QColor(0x40, 0x10, 0, 120));
    // The inside of the shell, seen through the opening.
    QPainterPath hollow;
    // The hollow is painted before the lower shell, which then covers its front part and leaves
    // only the opening in view.
    hollow.addEllipse(QPointF(r.center().x(), cut + 2), r.width() / 2 - 6, 12);
    p.fillPath(hollow.intersected(shape), QColor(0xff, 0xf4, 0xd6));
    // This layer has the size of the picture and uses the same box r, so it can be drawn at 0, 0
    // and fall exactly in place. Both the shell and the cap are taken from it, so their decoration
    // matches along the crack.
    QImage whole = AssetKit::canvas(G::kBrokenWidth, G::kBrokenHeight);
    {
        // The inner block ends this painter before the layer is drawn as an image below.
        QPainter w(&whole);
        w.setRenderHint(QPainter::Antialiasing);
        paintGoldSurface(w, shape, r);
        paintDecoration(w, shape, r, egg);
    }
    p.save();
    p.setClipPath(bottom);
    p.drawImage(0, 0, whole);
    p.restore();
    p.setPen(QPen(QColor(0xff, 0xf4, 0xd6), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The same arguments as for the lower shell put this pale edge exactly on the cut.
    p.drawPolyline(crackLine(r, cut, 9));

    // The cap, fallen to the right and tipped over, and shards to the left.
    QPolygonF upper = crackLine(r, cut, 9);
    // The same crack line is now closed through the top corners, so the cap is precisely what the
    // lower shell leaves out.
    upper << QPointF(r.right() + 4, r.top() - 4) << QPointF(r.left() - 4, r.top() - 4);
    QPainterPath drop;
    drop.addPolygon(upper);
    drop.closeSubpath();
    const QPainterPath cap = shape.intersected(drop);
    QImage capImage = AssetKit::canvas(G::kBrokenWidth, G::kBrokenHeight);
    {
        QPainter c(&capImage);
        c.setRenderHint(QPainter::Antialiasing);
        // The cap gets its own image, so that it can be turned and shrunk as one piece with its
        // part of the decoration.
        c.setClipPath(cap);
        c.drawImage(0, 0, whole);
    }
    p.save();
    // These steps act on the cap from the last to the first: the point at 30% of the egg's height
    // moves to the origin, is scaled to 0.52, turned 112 degrees clockwise and set down at 200,
    // 112. Changing the order would move the cap elsewhere.
    p.translate(200, 112);
    p.rotate(112);
    p.scale(0.52, 0.52);
    p.translate(-r.center().x(), -(r.top() + r.height() * 0.3));
    AssetKit::drawShadow(p, cap, QPointF(0, 4), 4, QColor(0, 0, 0, 110));
    p.drawImage(0, 0, capImage);
    p.restore();
    // The seed depends only on the egg, so a repeated run gives the same shards, while each egg
    // has its own. The sparkles below draw from the same generator, so an extra draw in the shard
    // loop would move them too.
    QRandomGenerator rng(400 + egg);
    for (int i = 0; i < 6; ++i) {
        const QPointF at(12 + rng.bounded(44.0), 104 + rng.bounded(40.0));
        QPainterPath shard;
        shard.moveTo(at);
        shard.lineTo(at + QPointF(6 + rng.bounded(8.0), -3 - rng.bounded(6.0)));
        shard.lineTo(at + QPointF(10 + rng.bounded(6.0), 5 + rng.bounded(4.0)));
        shard.closeSubpath();
        p.fillPath(shard, AssetKit::verticalGradient(shard.boundingRect(), {{0, kGoldLight}, {1, kGoldDeep}}));
    }
    for (int i = 0; i < 6; ++i)
        AssetKit::drawSparkle(p, QPointF(30 + rng.bounded(190.0), 10 + rng.bounded(80.0)), 5 + rng.bounded(6.0), 230,
                              2.0, 0.18, kGoldLight);
    return image;
}

// The mallet: a lacquered red barrel with gold bands on a wooden handle. `head` is the barrel's box; the handle runs
// from the barrel's middle to `grip`.
void paintMallet(QPainter &p, const QRectF &head, QPointF grip)
{
    // The handle starts 4 pixels inside the barrel, which is painted later and hides the joint.
    const QPointF socket(head.center().x(), head.bottom() - 4);
    QPainterPath handle;
    const QPointF along = grip - socket;
    const qreal length = std::hypot(along.x(), along.y());
    // This is the handle's direction turned by a right angle and set to 7 pixels, half the
    // thickness at the barrel. The grip must differ from the socket, or the length is zero and the
    // division fails.
    const QPointF across = QPointF(-along.y(), along.x()) / length * 7;
    handle.moveTo(socket + across);
    handle.lineTo(grip + across * 1.15);
    // The curve rounds off the end. Its control point is 8 pixels beyond the grip, so the wood
    // itself reaches 4 pixels past it.
    handle.quadTo(grip + along / length * 8, grip - across * 1.15);
    handle.lineTo(socket - across);
    handle.closeSubpath();
    AssetKit::drawShadow(p, handle, QPointF(2, 3), 3, QColor(0, 0, 0, 130));
    // The gradient runs across the handle, not down the picture, so the wood looks round at any
    // angle.
    QLinearGradient wood(socket + across, socket - across);
    wood.setColorAt(0, QColor(0xd8, 0x9a, 0x58));
    wood.setColorAt(0.5, QColor(0x9a, 0x5a, 0x22));
    wood.setColorAt(1, QColor(0x5a, 0x30, 0x0e));
    p.fillPath(handle, wood);
    // A gold-wrapped grip.
    for (int i = 0; i < 4; ++i) {
        // The wraps lie 10, 19, 28 and 37 pixels back from the grip, and are slightly wider than
        // the wood.
        const QPointF at = grip - along / length * (10 + i * 9);
        p.setPen(QPen(kGold, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at + across * 1.1, at - across * 1.1);
    }

    const QPainterPath barrel = AssetKit::roundedRect(head, head.height() * 0.3);
    AssetKit::drawShadow(p, barrel, QPointF(2, 4), 4, QColor(0, 0, 0, 160));
    p.fillPath(barrel, AssetKit::verticalGradient(head, {{0, QColor(0xff, 0x6a, 0x60)},
                                                         {0.35, QColor(0xd8, 0x16, 0x2a)},
                                                         {1, QColor(0x66, 0x02, 0x0e)}}));
    // Gold end caps and a band in the middle.
    for (const QRectF &band :
         {QRectF(head.left(), head.top(), 11, head.height()), QRectF(head.right() - 11, head.top(), 11, head.height()),
          QRectF(head.center().x() - 6, head.top(), 12, head.height())}) {
        // The clip gives the end bands the barrel's rounded corners.
        p.save();
        p.setClipPath(barrel);
        p.fillRect(band, AssetKit::verticalGradient(head, {{0, Qt::white}, {0.3, kGoldLight}, {1, kGoldDeep}}));
        p.restore();
    }
    QPainterPath shine;
    shine.addRoundedRect(QRectF(head.left() + 14, head.top() + 5, head.width() - 28, head.height() * 0.22), 4, 4);
    p.fillPath(shine, AssetKit::withAlpha(Qt::white, 110));
    // The outline follows the bands, so that it covers their outer edges.
    p.setPen(QPen(QColor(0x50, 0x02, 0x0a), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(barrel);
    // A character on the barrel.
    AssetKit::Lettering ink;
    ink.fill = AssetKit::goldGradient(head);
    ink.shadow = QColor(0x30, 0, 0, 200);
    // Each character gets the space between an end band and the middle band. With a head 96 wide,
    // the left box runs from 12 to 42 and the right one from 54 to 84, while the middle band takes
    // 42 to 54.
    const QRectF left(head.left() + 12, head.top(), head.width() / 2 - 18, head.height());
    const QRectF right(head.center().x() + 6, head.top(), head.width() / 2 - 18, head.height());
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("好"), head.height() * 0.5, left), ink);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("运"), head.height() * 0.5, right), ink);
}

QImage drawHammer(bool striking)
{
    QImage image = AssetKit::canvas(G::kHammerWidth, G::kHammerHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (!striking) {
        // Raised: the head tipped back, the handle leaning towards the grip.
        p.save();
        // The mallet is described around its head's centre, which lands at 52, 36 and is the point
        // it turns about. After the 14 degree turn the grip is near 82, 198, close to the 80, 200
        // of the striking picture. Swapping the two pictures thus moves the head and hardly the
        // hand.
        p.translate(52, 36);
        p.rotate(-14);
        paintMallet(p, QRectF(-48, -26, 96, 52), QPointF(-10, 164));
        p.restore();
    } else {
        // Striking: the head level and low on the blow, with speed lines above it.
        paintMallet(p, QRectF(4, 44, 96, 52), QPointF(80, 200));
        p.setPen(QPen(AssetKit::withAlpha(Qt::white, 200), 3, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise from the right, so each line
        // covers 40 to 140 degrees, the top of its ellipse. The boxes shrink by 16 and shift by 8,
        // which keeps all three centred on x = 55.
        for (int i = 0; i < 3; ++i)
            p.drawArc(QRectF(10 + i * 8, 6 + i * 9, 90 - i * 16, 60), 40 * 16, 100 * 16);
        AssetKit::drawSparkle(p, QPointF(12, 96), 10, 255, 2.2, 0.18, kGoldLight);
    }
    return image;
}

void paintGlow(QPainter &p, const QRectF &r, const QColor &colour)
{
    QRadialGradient glow(r.center(), r.width() * 0.5);
    // The colour is gone at 96% of the radius, so a square box shows no edge. The radius comes
    // from the width alone, and both callers pass squares.
    glow.setColorAt(0, AssetKit::withAlpha(colour, 200));
    glow.setColorAt(0.96, AssetKit::withAlpha(colour, 0));
    p.fillRect(r, glow);
}

void paintPrizeLabel(QPainter &p, const QString &text, const QColor &ribbon)
{
    // The place is fixed in picture coordinates, just below the prize drawings, which end at 70 or
    // higher. The painter must therefore have no transform set.
    const QRectF band(2, 74, 76, 24);
    const QPainterPath shape = AssetKit::roundedRect(band, 7);
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 2, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, shape, {ribbon, kGold, 0.6, 1.4});
    AssetKit::Lettering ink;
    ink.fill = AssetKit::verticalGradient(band, {{0, Qt::white}, {1, kGoldLight}});
    ink.shadow = QColor(0x30, 0, 0, 220);
    AssetKit::drawText(p, AssetKit::textPath(text, 17, band, 1), ink);
}

QImage drawPrize(int prizeClass)
{
    QImage image = AssetKit::canvas(G::kPrizeWidth, G::kPrizeHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlow(p, QRectF(0, 0, 80, 80), kGoldLight);
    // Classes 1 and 2 have their own pictures; any other number gets the red envelope.
    if (prizeClass == 1) {
        // A gold cup.
        QPainterPath cup;
        cup.moveTo(20, 12);
        cup.lineTo(60, 12);
        cup.cubicTo(60, 40, 52, 50, 44, 54);
        cup.lineTo(44, 62);
        cup.lineTo(54, 68);
        cup.lineTo(26, 68);
        cup.lineTo(36, 62);
        cup.lineTo(36, 54);
        cup.cubicTo(28, 50, 20, 40, 20, 12);
        cup.closeSubpath();
        p.setPen(QPen(kGoldDeep, 4));
        p.setBrush(Qt::NoBrush);
        // The angles are in sixteenths of a degree, anticlockwise: from 90 over 180 degrees gives
        // the left half for this handle, and from -90 the right half for the other.
        p.drawArc(QRectF(8, 16, 18, 22), 90 * 16, 180 * 16);
        p.drawArc(QRectF(54, 16, 18, 22), -90 * 16, 180 * 16);
        AssetKit::drawShadow(p, cup, QPointF(0, 2), 3, QColor(0, 0, 0, 150));
        p.fillPath(cup, AssetKit::verticalGradient(QRectF(20, 12, 40, 56),
                                                   {{0, Qt::white}, {0.25, kGoldLight}, {0.6, kGold}, {1, kGoldDeep}}));
        p.fillPath(AssetKit::star(QPointF(40, 28), 8, 0), QColor(0xd0, 0x14, 0x28));
        paintPrizeLabel(p, QStringLiteral("一等奖"), QColor(0xd0, 0x14, 0x28));
    } else if (prizeClass == 2) {
        // A gift box with a bow.
        const QRectF box(14, 32, 52, 38);
        const QPainterPath body = AssetKit::roundedRect(box, 4);
        AssetKit::drawShadow(p, body, QPointF(0, 2), 3, QColor(0, 0, 0, 150));
        AssetKit::drawGlossy(p, body, {QColor(0x1c, 0x6c, 0xd8), QColor(0x0c, 0x2a, 0x70), 0.6, 1.0});
        const QPainterPath lid = AssetKit::roundedRect(QRectF(10, 24, 60, 13), 3);
        AssetKit::drawGlossy(p, lid, {QColor(0x30, 0x84, 0xf0), QColor(0x0c, 0x2a, 0x70), 0.8, 1.0});
        // The ribbon runs from the lid's top at 24 to the bottom of the box at 70, so it has to
        // follow both. The two loops of the bow meet at x = 40, its middle.
        p.fillRect(QRectF(36, 24, 8, 46), kGold);
        p.setPen(QPen(kGold, 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(22, 10, 18, 14));
        p.drawEllipse(QRectF(40, 10, 18, 14));
        paintPrizeLabel(p, QStringLiteral("二等奖"), QColor(0x12, 0x6a, 0xc8));
    } else {
        // A red envelope.
        const QRectF env(18, 10, 44, 60);
        const QPainterPath body = AssetKit::roundedRect(env, 5);
        AssetKit::drawShadow(p, body, QPointF(0, 2), 3, QColor(0, 0, 0, 150));
        AssetKit::drawGlossy(p, body, {QColor(0xe0, 0x18, 0x28), QColor(0x80, 0x04, 0x10), 0.5, 1.0});
        QPainterPath flap;
        flap.moveTo(18, 14);
        flap.quadTo(40, 40, 62, 14);
        p.setPen(QPen(kGoldDeep, 1.5));
        p.setBrush(QColor(0xc0, 0x0c, 0x1c));
        // The flap is an open path: the brush fills it up to a straight line between its ends, but
        // the pen draws only the curve.
        p.drawPath(flap);
        QPainterPath seal;
        seal.addEllipse(QPointF(40, 32), 9, 9);
        p.fillPath(seal, AssetKit::verticalGradient(seal.boundingRect(), {{0, kGoldLight}, {1, kGoldDeep}}));
        AssetKit::Lettering ink;
        ink.fill = QColor(0xa0, 0x06, 0x14);
        ink.shadow = Qt::transparent;
        AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("福"), 13, seal.boundingRect()), ink);
        paintPrizeLabel(p, QStringLiteral("三等奖"), QColor(0x12, 0x8a, 0x4a));
    }
    AssetKit::drawSparkle(p, QPointF(66, 12), 6, 255, 2.0, 0.18, Qt::white);
    return image;
}

QImage drawNoPrize()
{
    QImage image = AssetKit::canvas(G::kPrizeWidth, G::kPrizeHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlow(p, QRectF(4, 0, 72, 72), QColor(0xff, 0xf0, 0xb0));
    // A chick peeping out, a little sorry.
    QPainterPath body;
    body.addEllipse(QPointF(40, 46), 24, 22);
    QPainterPath head;
    head.addEllipse(QPointF(40, 26), 17, 16);
    // Joining the body and head gives one shadow and one outline, with no shadow of the head on
    // the body.
    const QPainterPath chick = body.united(head);
    AssetKit::drawShadow(p, chick, QPointF(0, 2), 3, QColor(0, 0, 0, 120));
    QRadialGradient yellow(QPointF(34, 22), 44);
    yellow.setColorAt(0, QColor(0xff, 0xf8, 0xa0));
    yellow.setColorAt(0.6, QColor(0xff, 0xd0, 0x30));
    yellow.setColorAt(1, QColor(0xd8, 0x90, 0x10));
    p.fillPath(chick, yellow);
    // Without a pen the eyes, and later the cheeks, have no outline. The fillPath calls in between
    // do not change this.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x18, 0x08));
    p.drawEllipse(QPointF(34, 24), 2.6, 3.2);
    p.drawEllipse(QPointF(46, 24), 2.6, 3.2);
    QPainterPath beak;
    beak.moveTo(36, 30);
    beak.lineTo(44, 30);
    beak.lineTo(40, 36);
    beak.closeSubpath();
    p.fillPath(beak, QColor(0xf0, 0x70, 0x10));
    p.setBrush(AssetKit::withAlpha(QColor(0xff, 0x70, 0x70), 150));
    p.drawEllipse(QPointF(29, 31), 4, 2.5);
    p.drawEllipse(QPointF(51, 31), 4, 2.5);
    // A tear.
    QPainterPath tear;
    tear.moveTo(48, 28);
    tear.quadTo(52, 34, 48, 36);
    tear.quadTo(44, 34, 48, 28);
    p.fillPath(tear, QColor(0x60, 0xb0, 0xff));
    // The shell it sits in.
    QPolygonF rim;
    // Nine points, 7 pixels apart, run from x = 12 to 68, with y alternating between 54 and 46.
    // The two corners after them close the shape from right to left.
    for (int i = 0; i <= 8; ++i)
        rim << QPointF(12 + i * 7, 52 + (i % 2 ? -6 : 2));
    rim << QPointF(68, 70) << QPointF(12, 70);
    QPainterPath shell;
    shell.addPolygon(rim);
    shell.closeSubpath();
    QPainterPath round;
    round.addEllipse(QRectF(12, 34, 56, 42));
    // The ellipse rounds the lower sides, while the polygon's bottom at 70 keeps a flat base. The
    // shell is painted after the chick and so hides its lower body.
    shell = shell.intersected(round);
    p.fillPath(shell,
               AssetKit::verticalGradient(QRectF(12, 46, 56, 30), {{0, Qt::white}, {1, QColor(0xe8, 0xd8, 0xb8)}}));
    AssetKit::Lettering ink;
    // This is the same height as the prize ribbons, 74 to 98, so the captions line up. There is no
    // ribbon here, so the dark outline sets the letters off from the background.
    const QRectF line(0, 74, 80, 24);
    ink.fill = AssetKit::verticalGradient(line, {{0, Qt::white}, {1, QColor(0xe0, 0xe8, 0xff)}});
    ink.shadow = QColor(0, 0, 0, 230);
    ink.shadowBlur = 2;
    ink.outline = QColor(0x20, 0x28, 0x60);
    ink.outlineWidth = 2.5;
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("谢谢参与"), 17, line, 1), ink);
    return image;
}

// The festive ground behind everything: a red glow from the centre with a soft sunburst and confetti.
void paintBackdrop(QPainter &p, const QRectF &area)
{
    // The centre is in stage coordinates and does not depend on the area. That lets the glow and
    // rays of the stage continue in the margin backdrop.
    const QPointF centre(600, 330);
    QRadialGradient bg(centre, 900);
    bg.setColorAt(0.0, QColor(0xd0, 0x1c, 0x2c));
    bg.setColorAt(0.45, QColor(0x8a, 0x0c, 0x1c));
    bg.setColorAt(1.0, kDeepRed);
    p.fillRect(area, bg);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 30; ++i) {
        const qreal a = qDegreesToRadians(i * 12.0);
        QPainterPath ray;
        ray.moveTo(centre);
        // The length must reach past the farthest corner of the larger backdrop, about 1100 pixels
        // from the centre. Each ray is 0.1 radians wide, a little under half of the 12 degree
        // step.
        ray.lineTo(centre + QPointF(std::cos(a - 0.05), std::sin(a - 0.05)) * 1500);
        ray.lineTo(centre + QPointF(std::cos(a + 0.05), std::sin(a + 0.05)) * 1500);
        ray.closeSubpath();
        p.fillPath(ray, AssetKit::withAlpha(kGoldLight, 13));
    }
    const QColor colours[] = {kGold, kGoldLight, QColor(0xff, 0x80, 0x80), QColor(0xff, 0xd0, 0x70)};
    AssetKit::scatterConfetti(p, area, 9090, 240, colours);
}

// A red velvet cushion with gold piping and tassels under an egg, and a spotlight behind it.
void paintCushion(QPainter &p, const QRectF &egg)
{
    QRadialGradient spot(QPointF(egg.center().x(), egg.center().y()), 110);
    spot.setColorAt(0, AssetKit::withAlpha(QColor(0xff, 0xe8, 0xa0), 110));
    spot.setColorAt(1, AssetKit::withAlpha(QColor(0xff, 0xe8, 0xa0), 0));
    p.fillRect(egg.adjusted(-70, -50, 70, 50), spot);

    // The pad begins 30 pixels above the bottom of the egg's picture and ends 18 below it, so the
    // egg overlaps it and seems to sink in.
    const QRectF pad(egg.center().x() - 84, egg.bottom() - 30, 168, 48);
    QPainterPath cushion;
    cushion.addRoundedRect(pad, 24, 22);
    AssetKit::drawShadow(p, cushion, QPointF(0, 7), 8, QColor(0, 0, 0, 170));
    QRadialGradient velvet(pad.center() - QPointF(20, 14), 110);
    velvet.setColorAt(0, QColor(0xe8, 0x28, 0x3c));
    velvet.setColorAt(0.6, QColor(0xa0, 0x0a, 0x1e));
    velvet.setColorAt(1, QColor(0x52, 0x02, 0x0c));
    p.fillPath(cushion, velvet);
    p.setPen(QPen(AssetKit::verticalGradient(pad, {{0, kGoldLight}, {1, kGoldDeep}}), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cushion);
    QPainterPath dent;
    // The dent is centred 12 pixels above the bottom of the egg's picture, around the place where
    // the egg rests.
    dent.addEllipse(QPointF(pad.center().x(), pad.top() + 18), 54, 11);
    p.fillPath(dent, AssetKit::withAlpha(QColor(0x40, 0, 0x08), 110));
    // The sign mirrors the cord and tassel. The tassel begins at 12 and the cord ends at 14, so no
    // gap shows between them.
    for (int side : {-1, 1}) {
        const QPointF at(pad.center().x() + side * 80, pad.center().y() + 4);
        p.setPen(QPen(kGold, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at, at + QPointF(side * 4, 14));
        QPainterPath tassel;
        tassel.moveTo(at + QPointF(side * 4, 12));
        tassel.lineTo(at + QPointF(side * 4 - 6, 30));
        tassel.lineTo(at + QPointF(side * 4 + 6, 30));
        tassel.closeSubpath();
        p.fillPath(tassel, AssetKit::verticalGradient(tassel.boundingRect(), {{0, kGoldLight}, {1, kGoldDeep}}));
    }
}

void paintTitle(QPainter &p)
{
    const QRectF box(20, 34, 300, 104);
    const QPainterPath title = AssetKit::textPath(QStringLiteral("砸金蛋"), 84, box, 6);
    AssetKit::drawShadow(p, title, QPointF(0, 5), 6, QColor(0, 0, 0, 190));
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(box, {{0, Qt::white}, {0.35, kGoldLight}, {0.6, kGold}, {1, kGoldDeep}});
    style.outline = QColor(0x5a, 0x10, 0x08);
    style.outlineWidth = 3;
    AssetKit::drawText(p, title, style);
    const QRectF sub(20, 140, 300, 40);
    AssetKit::Lettering light;
    light.fill = AssetKit::verticalGradient(sub, {{0, Qt::white}, {1, kGoldLight}});
    light.shadow = QColor(0, 0, 0, 200);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("好运连连  惊喜多多"), 26, sub, 3), light);
    // The sparkles alternate between y = 30 and y = 142, above and below the title.
    for (int i = 0; i < 5; ++i)
        AssetKit::drawSparkle(p, QPointF(40 + i * 62, 30 + (i % 2) * 112), 7, 220, 2.2, 0.18, kGoldLight);

    // How to play, at the bottom left.
    const QRectF how(20, 660, 300, 80);
    const QPainterPath plate = AssetKit::roundedRect(how, 16);
    AssetKit::drawShadow(p, plate, QPointF(0, 4), 6, QColor(0, 0, 0, 160));
    p.fillPath(plate, AssetKit::withAlpha(QColor(0x40, 0x02, 0x0a), 170));
    p.setPen(QPen(AssetKit::withAlpha(kGold, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(plate);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("挥动金锤  砸开金蛋"), 24, QRectF(20, 668, 300, 32), 2),
                       light);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("大奖等你拿！"), 24, QRectF(20, 702, 300, 32), 2), light);
}

// The stage has empty cushions only. The eggs, hammer and prizes are saved as separate pictures.
QImage drawStage()
{
    QImage image = AssetKit::canvas(1024, 768);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(p, QRectF(0, 0, 1024, 768));
    // The places are indexed from 0, unlike the egg numbers from 1 that drawEgg and drawBroken
    // take.
    for (int egg = 0; egg < G::kEggs; ++egg)
        paintCushion(p, QRectF(G::kEggAt[egg].x, G::kEggAt[egg].y, G::kEggWidth, G::kEggHeight));
    paintTitle(p);
    return image;
}

QImage drawBackdrop()
{
    QImage image = AssetKit::canvas(1024 + 2 * kMarginX, 768 + 2 * kMarginY);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // After this shift 0, 0 is the stage's top left corner, so paintBackdrop works in the same
    // coordinates as for the stage. Its centre at 600, 330 lands on pixel 960, 426. The area then
    // starts at negative coordinates to cover the margin.
    p.translate(kMarginX, kMarginY);
    paintBackdrop(p, QRectF(-kMarginX, -kMarginY, 1024 + 2 * kMarginX, 768 + 2 * kMarginY));
    return image;
}

void drawEggTheme(AssetKit &kit)
{
    kit.save(drawStage(), QStringLiteral("egg/stage.png"));
    kit.save(drawBackdrop(), QStringLiteral("egg/backdrop.png"));
    // The number in the file name is the one passed to the drawing function, so egg1 and broken1
    // share a decoration.
    for (int egg = 1; egg <= G::kEggs; ++egg) {
        kit.save(drawEgg(egg), QStringLiteral("egg/egg%1.png").arg(egg));
        kit.save(drawBroken(egg), QStringLiteral("egg/broken%1.png").arg(egg));
    }
    kit.save(drawHammer(false), QStringLiteral("egg/hammer_raised.png"));
    kit.save(drawHammer(true), QStringLiteral("egg/hammer_striking.png"));
    for (int c = 1; c <= 3; ++c)
        kit.save(drawPrize(c), QStringLiteral("egg/prize%1.png").arg(c));
    kit.save(drawNoPrize(), QStringLiteral("egg/noprize.png"));
}

} // namespace

ASSET_THEME("egg", drawEggTheme);
