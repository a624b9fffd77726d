// The poker screen: the card dial on its green table, the two pointers, the 52 card faces, the power bar's frame,
// the spin button, the keypad panel and the backdrop that continues the table beyond the screen.
//
// The ring of ranks and the suit disc are not drawn from nominal angles: for every quarter degree the poker rules'
// own geometry (PokerDial.h) says which rank the long pointer and which suit the short pointer reads there, and the
// ring or the disc under that angle is painted in that rank's or suit's colour. The pointers are drawn from the very
// outlines the rules decide with.

#include "AssetKit.h"

#include "../../draws/poker/PokerDial.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

#include <vector>

namespace {

using D = PokerDial;
using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kGoldLight;

// The two ends of the felt's radial shading: feltAt() blends from kFeltLight at the middle of the
// design area towards kFeltDark at the rim.
const QColor kFeltLight(0x1c, 0x7a, 0x4a);
const QColor kFeltDark(0x06, 0x33, 0x1e);
const QColor kCrimson(0xb0, 0x10, 0x22);
const QColor kWine(0x4a, 0x06, 0x12);

// QColor's QRgb constructor ignores the alpha byte, so a palette value given as plain 0xRRGGBB
// still comes out opaque.
QColor rgb(unsigned value)
{
    return QColor(QRgb(value));
}

// Ranks count from 1 (ace) to 13 (king), hence the shift by one: rank 11 reads names[10], "J". A
// rank outside 1 to 13 would read past the array.
QString rankText(int rank)
{
    static const char *const names[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return QString::fromLatin1(names[rank - 1]);
}

// The palette is indexed by the suit number itself, without the shift by one that rankText()
// needs.
QColor suitInk(int suit)
{
    return rgb(D::suitPalette()[std::size_t(suit)]);
}

// ---- suit symbols ------------------------------------------------------------------------------------------

// A suit symbol of height `size` centred on `c`, upright.
QPainterPath suitPath(int suit, QPointF c, qreal size)
{
    // The outlines below are written in units of the half height s around the centre, with y
    // growing downwards, so a symbol scales freely. The halves mirror each other: a control point
    // changed on one side needs the same change with the opposite x sign on the other, or the
    // symbol turns lopsided.
    const qreal s = size / 2;
    QPainterPath path;
    switch (suit) {
    case D::Hearts: {
        path.moveTo(c.x(), c.y() + s);
        path.cubicTo(c.x() - 0.35 * s, c.y() + 0.55 * s, c.x() - s, c.y() + 0.15 * s, c.x() - s, c.y() - 0.35 * s);
        path.cubicTo(c.x() - s, c.y() - 0.85 * s, c.x() - 0.35 * s, c.y() - 1.05 * s, c.x(), c.y() - 0.55 * s);
        path.cubicTo(c.x() + 0.35 * s, c.y() - 1.05 * s, c.x() + s, c.y() - 0.85 * s, c.x() + s, c.y() - 0.35 * s);
        path.cubicTo(c.x() + s, c.y() + 0.15 * s, c.x() + 0.35 * s, c.y() + 0.55 * s, c.x(), c.y() + s);
        break;
    }
    case D::Spades: {
        // The leaf is lifted by a tenth of the half height, which leaves room for the stem's foot
        // at c.y() + s.
        const qreal y0 = c.y() - 0.1 * s;
        path.moveTo(c.x(), c.y() - s);
        path.cubicTo(c.x() + 0.35 * s, y0 - 0.55 * s, c.x() + s, y0 - 0.2 * s, c.x() + s, y0 + 0.3 * s);
        path.cubicTo(c.x() + s, y0 + 0.8 * s, c.x() + 0.35 * s, y0 + 0.95 * s, c.x() + 0.06 * s, y0 + 0.5 * s);
        path.quadTo(c.x() + 0.12 * s, c.y() + 0.8 * s, c.x() + 0.45 * s, c.y() + s);
        path.lineTo(c.x() - 0.45 * s, c.y() + s);
        path.quadTo(c.x() - 0.12 * s, c.y() + 0.8 * s, c.x() - 0.06 * s, y0 + 0.5 * s);
        path.cubicTo(c.x() - 0.35 * s, y0 + 0.95 * s, c.x() - s, y0 + 0.8 * s, c.x() - s, y0 + 0.3 * s);
        path.cubicTo(c.x() - s, y0 - 0.2 * s, c.x() - 0.35 * s, y0 - 0.55 * s, c.x(), c.y() - s);
        break;
    }
    case D::Diamonds: {
        path.moveTo(c.x(), c.y() - s);
        path.quadTo(c.x() + 0.35 * s, c.y() - 0.35 * s, c.x() + 0.78 * s, c.y());
        path.quadTo(c.x() + 0.35 * s, c.y() + 0.35 * s, c.x(), c.y() + s);
        path.quadTo(c.x() - 0.35 * s, c.y() + 0.35 * s, c.x() - 0.78 * s, c.y());
        path.quadTo(c.x() - 0.35 * s, c.y() - 0.35 * s, c.x(), c.y() - s);
        break;
    }
    // The default branch also takes any number that is not one of the three named suits, so a
    // wrong suit number shows up as clubs instead of an empty path.
    default: { // clubs
        const qreal r = 0.42 * s;
        path.addEllipse(QPointF(c.x(), c.y() - 0.52 * s), r, r);
        path.addEllipse(QPointF(c.x() - 0.5 * s, c.y() + 0.12 * s), r, r);
        path.addEllipse(QPointF(c.x() + 0.5 * s, c.y() + 0.12 * s), r, r);
        QPainterPath stem;
        stem.moveTo(c.x() - 0.08 * s, c.y() - 0.1 * s);
        stem.quadTo(c.x() - 0.1 * s, c.y() + 0.75 * s, c.x() - 0.45 * s, c.y() + s);
        stem.lineTo(c.x() + 0.45 * s, c.y() + s);
        stem.quadTo(c.x() + 0.1 * s, c.y() + 0.75 * s, c.x() + 0.08 * s, c.y() - 0.1 * s);
        stem.closeSubpath();
        path.addPath(stem);
        // This small disc closes the gap between the three leaves and the stem.
        path.addEllipse(QPointF(c.x(), c.y() - 0.05 * s), 0.3 * s, 0.3 * s);
        // The leaves, stem and middle disc overlap. Under the default odd-even rule the overlaps
        // would become holes; winding fill keeps them solid, and simplified() then merges the
        // pieces into one outline.
        path.setFillRule(Qt::WindingFill);
        path = path.simplified();
        break;
    }
    }
    return path;
}

// With gloss the colour runs from lighter at the top to darker at the bottom of the symbol's own
// height. The gradient lives in painter coordinates, so a symbol painted through a turned painter
// has its shading turned with it.
void paintSuit(QPainter &p, int suit, QPointF c, qreal size, const QColor &colour, bool gloss)
{
    const QPainterPath path = suitPath(suit, c, size);
    if (!gloss) {
        p.fillPath(path, colour);
        return;
    }
    QLinearGradient g(c.x(), c.y() - size / 2, c.x(), c.y() + size / 2);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, colour.darker(140));
    p.fillPath(path, g);
}

// ---- the table ---------------------------------------------------------------------------------------------

// The felt at a design pixel (the backdrop paints beyond the design area with the same function, so the two
// pictures meet without a seam).
QRgb feltAt(int x, int y)
{
    // Distance from the middle of the 1024 x 768 design area, scaled so that the shading forms an
    // ellipse. At pixel (0, 0) dx is about -0.569 and dy about -0.549, so t is about 0.79 and the
    // dark share 0.9 * t * t + 0.1 * t is about 0.64. Pixels of the backdrop farther out are held
    // at t = 1.
    const double dx = (x - 512.0) / 900.0, dy = (y - 384.0) / 700.0;
    const double t = std::clamp(std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
    const QColor base = AssetKit::mix(kFeltLight, kFeltDark, t * t * 0.9 + 0.1 * t);
    // A fine, fixed weave: a hash of the position, so every run gives the same picture.
    quint32 h = quint32(x + 4096) * 73856093u ^ quint32(y + 4096) * 19349663u;
    // The shifts and the multiplication spread the position's bits, so that neighbouring pixels
    // get unrelated grain instead of visible stripes. The arithmetic is unsigned and wraps by
    // definition, which also covers the negative coordinates of the backdrop's margin.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // h % 9 gives 0 to 8, so the grain lies between -4 and 4. The weave adds 2 on one diagonal in
    // four, and the same offset goes to red, green and blue, which changes the brightness and
    // hardly the hue.
    const int grain = int(h % 9) - 4;
    const int weave = ((x + y) % 4 == 0) ? 2 : 0;
    auto channel = [&](int c) { return std::clamp(c + grain + weave, 0, 255); };
    return qRgb(channel(base.red()), channel(base.green()), channel(base.blue()));
}

// Fills the picture pixel by pixel; designOrigin is where the design area's top left corner lies
// inside it. With an origin of (mx, my) the pixel (mx, my) gets feltAt(0, 0), exactly what the
// dial's own pixel (0, 0) gets with an origin of (0, 0). The image must have a 32-bit format,
// because its lines are written as QRgb, and qRgb() makes the pixels opaque, so premultiplied and
// plain values agree.
void paintFelt(QImage &image, QPoint designOrigin)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = feltAt(x - designOrigin.x(), y - designOrigin.y());
    }
}

// Angles of the dial: clockwise from straight up, as Qt's counter-clockwise angles from three o'clock.
qreal qtAngle(qreal dialDegrees)
{
    // Straight up, dial 0, becomes Qt's 90; three o'clock, dial 90, becomes 0; six o'clock, dial
    // 180, becomes -90.
    return 90.0 - dialDegrees;
}

// One coloured piece of the ring or the disc. Because `to` is not wrapped at 360, the middle is a
// plain average: a sector from 350 to 376 has its middle at 363, while an end stored as 16 would
// put it at 183, on the opposite side.
struct Sector
{
    double from, to; // dial degrees, to > from (may pass 360)
    int value;
};

// Runs of equal reading over the full turn, at a quarter degree; each border lies halfway between the last angle
// of one reading and the first of the next.
std::vector<Sector> sectors(int (*reading)(double))
{
    // Angles are computed as i * step from an integer counter, and a quarter is exact in binary,
    // so no rounding error builds up over the 1440 steps.
    constexpr double step = 0.25;
    std::vector<Sector> out;
    const int n = int(360 / step);
    // The search looks one step back, so `reading` has to accept -0.25 degrees, and the walk below
    // goes on to 360 degrees beyond the start. The reading must also change somewhere on the turn:
    // with a constant one this loop would not end.
    int first = 0;
    // Start at a change, so no sector is split at 0°.
    while (reading(first * step) == reading((first - 1) * step))
        ++first;
    int value = reading(first * step);
    // The border is half a step before the first angle of the new reading: if the value changes
    // between 3.75 and 4.0 degrees, the sector starts at 3.875.
    double from = first * step - step / 2;
    for (int i = first + 1; i <= first + n; ++i) {
        const int v = reading(i * step);
        // The second condition closes the last sector after a full turn, even if the reading there
        // did not change. Its end is then the first sector's start plus 360, so the sectors cover
        // the circle without gap or overlap.
        if (v != value || i == first + n) {
            out.push_back({from, i * step - step / 2, value});
            from = i * step - step / 2;
            value = v;
        }
    }
    return out;
}

// The outline runs clockwise along the outer arc, straight in to the inner one and back along it.
// For 0 to 90 degrees the outer arc starts at Qt's 90 and sweeps -90 to 0, then the inner arc
// starts at 0 and sweeps +90. If both swept the same way, the outline would cross itself.
QPainterPath annulusSector(QPointF c, qreal inner, qreal outer, double from, double to)
{
    QPainterPath path;
    const QRectF o(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF i(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    path.arcMoveTo(o, qtAngle(from));
    path.arcTo(o, qtAngle(from), -(to - from));
    // Without an inner radius the piece is a wedge that meets in the centre; the suit disc is
    // painted this way.
    if (inner <= 0) {
        path.lineTo(c);
    } else {
        path.arcTo(i, qtAngle(to), to - from);
    }
    path.closeSubpath();
    return path;
}

// Dial angles start straight up and y grows downwards, hence sin for x and minus cos for y: 0
// degrees gives (c.x, c.y - r) and 90 degrees gives (c.x + r, c.y).
QPointF polar(QPointF c, qreal r, double dialDegrees)
{
    const double t = qDegreesToRadians(dialDegrees);
    return {c.x() + r * std::sin(t), c.y() - r * std::cos(t)};
}

QPointF toQ(const D::Point &p)
{
    return {p.x, p.y};
}

// Gold lettering for headings. The gradient spans the box and not the letters, so the box's height
// also decides which part of the gold range the text shows.
void paintCaption(QPainter &p, const QRectF &box, const QString &text, qreal size, qreal spacing = 2)
{
    AssetKit::Lettering style;
    style.fill = AssetKit::goldGradient(box);
    style.shadow = QColor(0, 0, 0, 190);
    style.shadowOffset = QPointF(0, 2);
    style.shadowBlur = 2.5;
    style.outline = QColor(0x3a, 0x16, 0x04);
    style.outlineWidth = 1.2;
    AssetKit::drawText(p, AssetKit::textPath(text, size, box, spacing), style);
}

// Text with a shadow one pixel down and to the right, which has to be drawn first to lie beneath.
// The font and pen stay set on the painter afterwards, so a caller that goes on drawing must set
// its own.
void paintPlainText(QPainter &p, const QRectF &box, const QString &text, qreal size, const QColor &colour,
                    int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    QFont f = AssetKit::font(size);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(box.translated(1, 1), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

// A framed box on the table: gold rim, dark inset.
void paintFrame(QPainter &p, const QRectF &r, qreal radius)
{
    const QPainterPath outer = AssetKit::roundedRect(r, radius);
    AssetKit::drawShadow(p, outer, QPointF(0, 5), 8, QColor(0, 0, 0, 170));
    QLinearGradient rim(r.topLeft(), r.bottomRight());
    rim.setColorAt(0, kGoldLight);
    rim.setColorAt(0.45, kGold);
    rim.setColorAt(1, kGoldDeep);
    p.fillPath(outer, rim);
    // The rim is the 5 pixels of gold left around the inset. The inner corners take a radius
    // smaller by 3, so `radius` has to be greater than 3.
    const QRectF in = r.adjusted(5, 5, -5, -5);
    const QPainterPath inner = AssetKit::roundedRect(in, radius - 3);
    p.fillPath(inner, AssetKit::verticalGradient(in, {{0, QColor(0x5a, 0x0a, 0x1c)}, {1, QColor(0x2a, 0x04, 0x10)}}));
    AssetKit::drawInnerShadow(p, inner, QPointF(0, 3), 5, QColor(0, 0, 0, 170));
}

// The text in lines no wider than width, filled character by character as Chinese is set: no line begins with a
// closing mark, and the last line is never a lone word with its full stop ("小。"): it takes a few characters of
// the line above.
QString phraseLines(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    // The marks that must not start a line. They serve twice: when a line is broken, and when the
    // end of a phrase is looked for in the line above the last.
    static const QString kClosing = QStringLiteral("，。：；！？、）」");
    constexpr int kLeastLastLine = 5;
    QStringList lines;
    QString current;
    for (const QChar c : text) {
        // A line is broken before the character that would exceed the width. The test for an empty
        // line lets a single character wider than the whole width take a line of its own instead
        // of producing empty lines.
        if (!current.isEmpty() && metrics.horizontalAdvance(current + c) > width) {
            QString carried;
            // A closing mark stays with the character before it.
            if (kClosing.contains(c) && current.size() > 1) {
                carried = current.right(1);
                current.chop(1);
            }
            lines << current;
            current = carried;
        }
        current += c;
    }
    // Only empty text leaves nothing here, and the result is then an empty string.
    if (!current.isEmpty())
        lines << current;
    // Lengths are counted without surrounding blanks, so a space does not help a short last line
    // reach five characters.
    if (lines.size() > 1 && lines.last().trimmed().size() < kLeastLastLine) {
        QString &above = lines[lines.size() - 2];
        QString &last = lines.last();
        // The phrase the lone word ends goes down with it, from the line's last mark, when that leaves the line above
        // most of its text; otherwise characters enough.
        qsizetype mark = -1;
        for (qsizetype i = above.size() - 2; i >= above.size() / 2 && mark < 0; --i) {
            if (kClosing.contains(above.at(i)))
                mark = i + 1;
        }
        if (mark > 0) {
            last = (above.mid(mark) + last).trimmed();
            above.truncate(mark);
        }
        // Moves single characters down until the last line has five or the line above is down to
        // five. With "小。" and no mark found, three characters come down. It also runs after a
        // phrase was moved, in case that was still too short.
        while (last.trimmed().size() < kLeastLastLine && above.size() > kLeastLastLine)
            last.prepend(above.back()), above.chop(1);
    }
    return lines.join(QLatin1Char('\n'));
}

QImage drawDial()
{
    // The felt is written straight into the pixels before the painter is opened on the image;
    // everything after it is painted on top, so the order of the blocks below is the stacking
    // order.
    QImage image(1024, 768, QImage::Format_ARGB32_Premultiplied);
    paintFelt(image, QPoint(0, 0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QPointF rc = toQ(D::pivot(D::rankPointer()));
    const QPointF sc = toQ(D::pivot(D::suitPointer()));

    // The dial's body and its rims.
    QPainterPath body;
    // The body is 8 pixels wider than the ring of ranks. The sectors painted later cover its
    // middle, so just this outer band of the gradient stays visible as the gold rim; its stops
    // therefore lie close to 1.
    body.addEllipse(rc, D::kRankRingOuter + 8, D::kRankRingOuter + 8);
    AssetKit::drawShadow(p, body, QPointF(0, 8), 12, QColor(0, 0, 0, 200));
    QRadialGradient rim(rc, D::kRankRingOuter + 8);
    rim.setColorAt(0.95, kGoldDeep);
    rim.setColorAt(0.975, kGoldLight);
    rim.setColorAt(1, kGoldDeep);
    p.fillPath(body, rim);

    // The ring of ranks: each rank's sector in its colour, lighter towards the centre for the label.
    const auto ranks = sectors([](double a) { return D::rankAt(a); });
    for (const Sector &s : ranks) {
        const QColor c = rgb(D::rankPalette()[std::size_t(s.value)]);
        p.fillPath(annulusSector(rc, D::kRankRingInner, D::kRankRingOuter, s.from, s.to), c);
        // Gradient stops are fractions of the gradient's radius, so the radii are divided by
        // kRankRingOuter. The white has faded out at kRankSampleRadius - 9, one pixel before the
        // filled area ends, which leaves no visible edge and no tint at the sample radius itself.
        QRadialGradient shade(rc, D::kRankRingOuter);
        shade.setColorAt(D::kRankRingInner / D::kRankRingOuter, AssetKit::withAlpha(Qt::white, 70));
        shade.setColorAt((D::kRankSampleRadius - 9) / D::kRankRingOuter, AssetKit::withAlpha(Qt::white, 0));
        p.fillPath(annulusSector(rc, D::kRankRingInner, D::kRankSampleRadius - 8, s.from, s.to), shade);
    }
    // Gold dividers through the label band only: the rim band under the tip stays the pure sector colour.
    p.setPen(QPen(kGoldLight, 2.0, Qt::SolidLine, Qt::FlatCap));
    // A line at each sector's start is enough, since every border is the start of exactly one
    // sector.
    for (const Sector &s : ranks)
        p.drawLine(polar(rc, D::kRankRingInner, s.from), polar(rc, D::kRankSampleRadius - 10, s.from));
    for (const Sector &s : ranks) {
        const double mid = (s.from + s.to) / 2;
        // The label sits halfway between the ring's inner edge and the end of the lightened band,
        // clear of the band that the pointer's tip reads.
        const QPointF at = polar(rc, (D::kRankRingInner + D::kRankSampleRadius - 8) / 2, mid);
        p.save();
        p.translate(at);
        // Upright on the lower half, so no rank is read upside down.
        p.rotate(mid > 90 && mid < 270 ? mid + 180 : mid);
        const QRectF box(-26, -18, 52, 36);
        AssetKit::Lettering style;
        style.fill = QColor(Qt::white);
        style.shadow = QColor(0, 0, 0, 200);
        style.shadowOffset = QPointF(0, 1.5);
        style.shadowBlur = 2;
        style.outline = QColor(0, 0, 0, 110);
        style.outlineWidth = 1.5;
        style.weight = 0.9;
        AssetKit::drawText(p, AssetKit::textPath(rankText(s.value), 30, box, 0), style);
        p.restore();
    }

    // The inner field between the ring and the suit disc.
    QPainterPath field;
    // The field ends 3 pixels inside the ring. The gold circle, 3 pixels wide and centred 2 pixels
    // inside the ring's edge, covers the gap between the two.
    field.addEllipse(rc, D::kRankRingInner - 3, D::kRankRingInner - 3);
    QRadialGradient fieldShade(rc, D::kRankRingInner);
    fieldShade.setColorAt(0, QColor(0x13, 0x5e, 0x39));
    fieldShade.setColorAt(1, QColor(0x07, 0x36, 0x20));
    p.fillPath(field, fieldShade);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 3));
    p.drawEllipse(rc, D::kRankRingInner - 2, D::kRankRingInner - 2);
    p.setPen(QPen(AssetKit::withAlpha(kGold, 150), 1.2));
    p.drawEllipse(rc, D::kRankRingInner - 14, D::kRankRingInner - 14);
    p.drawEllipse(sc, D::kSuitDiscRadius + 16, D::kSuitDiscRadius + 16);
    // Faint suit emblems and stars on the field.
    for (int i = 0; i < 8; ++i) {
        const double a = 22.5 + i * 45;
        const int suit = (i % 4) + 1;
        paintSuit(p, suit == 2 ? 4 : (suit == 4 ? 2 : suit), polar(sc, 180, a), 34, AssetKit::withAlpha(kGoldLight, 60),
                  false);
    }
    // The stars alternate between radius 146 and 212, inside and outside the emblems' 180. Their
    // angles, 11.25, 33.75 and so on, pass 11.25 degrees to either side of the emblems at 22.5,
    // 67.5 and so on.
    for (int i = 0; i < 16; ++i)
        p.fillPath(AssetKit::star(polar(sc, 146 + (i % 2) * 66, i * 22.5 + 11.25), 4 + (i % 3), i * 7.0),
                   AssetKit::withAlpha(kGoldLight, 110));

    // The suit disc: each suit's quarter in its colour, a white emblem inside.
    QPainterPath disc;
    // The gold disc is 6 pixels larger than the coloured wedges that cover it, and what remains is
    // its rim.
    disc.addEllipse(sc, D::kSuitDiscRadius + 6, D::kSuitDiscRadius + 6);
    AssetKit::drawShadow(p, disc, QPointF(0, 4), 6, QColor(0, 0, 0, 180));
    p.fillPath(disc, AssetKit::goldGradient(disc.boundingRect()));
    const auto suits = sectors([](double a) { return D::suitAt(a); });
    for (const Sector &s : suits) {
        const QColor c = suitInk(s.value);
        p.fillPath(annulusSector(sc, 0, D::kSuitDiscRadius, s.from, s.to), c);
        // As on the ring, the shine is confined to the inner part, ending 8 pixels before the
        // sample radius, so the colour there stays that of the palette.
        QRadialGradient shine(sc, D::kSuitDiscRadius);
        shine.setColorAt(0, AssetKit::withAlpha(Qt::white, 60));
        shine.setColorAt(0.72, AssetKit::withAlpha(Qt::white, 0));
        p.fillPath(annulusSector(sc, 0, D::kSuitSampleRadius - 8, s.from, s.to), shine);
        const double mid = (s.from + s.to) / 2;
        const QPointF at = polar(sc, 54, mid);
        // The emblem is painted twice, first as a dark copy slightly lower right as its shadow.
        // Unlike the rank labels, the emblems are not turned and stand upright in each quarter.
        paintSuit(p, s.value, at + QPointF(1.5, 2), 40, QColor(0, 0, 0, 90), false);
        paintSuit(p, s.value, at, 40, Qt::white, false);
    }
    p.setPen(QPen(kGoldLight, 2));
    for (const Sector &s : suits)
        p.drawLine(polar(sc, 12, s.from), polar(sc, D::kSuitSampleRadius - 10, s.from));

    // The title, the best-card box, the countdown box and the rules.
    paintCaption(p, QRectF(700, 6, 316, 52), QStringLiteral("扑克比大小"), 40, 6);

    // The box is derived from the card's own rectangle: 16 pixels at the sides and below, 38 above
    // for the caption. If kBestCard moves, the box, slot and placeholder move with it.
    const QRectF best(D::kBestCard.left - 16, D::kBestCard.top - 38, D::kBestCard.width + 32, D::kBestCard.height + 54);
    paintFrame(p, best, 12);
    paintCaption(p, QRectF(best.left(), best.top() + 6, best.width(), 28), QStringLiteral("当前最大牌"), 20, 3);
    const QRectF slot(D::kBestCard.left, D::kBestCard.top, D::kBestCard.width, D::kBestCard.height);
    const QPainterPath slotPath = AssetKit::roundedRect(slot, 12);
    p.fillPath(slotPath, QColor(0x1a, 0x02, 0x0a));
    p.setPen(QPen(AssetKit::withAlpha(kGold, 170), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(AssetKit::roundedRect(slot.adjusted(8, 8, -8, -8), 8));
    paintSuit(p, D::Spades, slot.center() + QPointF(0, -28), 64, AssetKit::withAlpha(kGold, 120), false);
    paintPlainText(p, slot.adjusted(0, 150, 0, -50), QStringLiteral("虚位以待"), 20,
                   AssetKit::withAlpha(kGoldLight, 200), Qt::AlignCenter);

    // The same scheme as for the best card: 12 pixels at the sides, 34 above for the caption and
    // 10 below.
    const QRectF count(D::kCountdown.left - 12, D::kCountdown.top - 34, D::kCountdown.width + 24,
                       D::kCountdown.height + 44);
    paintFrame(p, count, 10);
    paintCaption(p, QRectF(count.left(), count.top() + 6, count.width(), 24), QStringLiteral("距活动结束还有"), 17, 2);
    p.fillPath(AssetKit::roundedRect(
                   QRectF(D::kCountdown.left, D::kCountdown.top, D::kCountdown.width, D::kCountdown.height), 6),
               QColor(0x10, 0x01, 0x06));

    // The rules take the countdown box's left edge and width, but their top and height are fixed:
    // they end at 756, 12 pixels above the picture's lower edge.
    const QRectF rules(count.left(), 488, count.width(), 268);
    paintFrame(p, rules, 10);
    paintCaption(p, QRectF(rules.left(), rules.top() + 8, rules.width(), 28), QStringLiteral("游戏规则"), 20, 4);
    // The literals are read back with fromUtf8(), so this source has to be compiled with UTF-8
    // string literals, or the rules come out garbled.
    static const char *const lines[] = {
        "1. 按住「抽牌」按钮蓄力，松开后两根指针一起转动。",
        "2. 长指针指点数，短指针指花色，合成您的牌。",
        "3. 先比花色：黑桃 > 红桃 > 梅花 > 方块；同花色再比点数：K 最大，A 最小。",
        "4. 牌面有望获奖时，请在弹出的键盘上登记手机号码。",
        "5. 活动时间结束时，最大的几张牌依次获得一、二、三等奖。",
    };
    // The painter and the metrics given to phraseLines() have to use the same font; otherwise the
    // line breaks would be computed for other widths than those drawn.
    QFont f = AssetKit::font(14);
    p.setFont(f);
    qreal y = rules.top() + 44;
    for (const char *line : lines) {
        const QRectF box(rules.left() + 16, y, rules.width() - 30, 60);
        // Broken after whole phrases, so that no line holds a lone word and its full stop.
        const QString text = phraseLines(QString::fromUtf8(line), QFontMetricsF(f), box.width());
        // The height really taken moves the next rule down: a text 40 pixels high puts the
        // following one 47 lower. A longer or shorter rule therefore shifts those after it without
        // other changes.
        const QRectF used = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text);
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, text);
        p.setPen(kGoldLight);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        y += used.height() + 7;
    }

    // The power bar's window under its frame, and the hint beside the spin button.
    p.fillRect(QRectF(D::kBarWindow.left, D::kBarWindow.top, D::kBarWindow.width, D::kBarWindow.height), Qt::white);
    paintPlainText(p, QRectF(D::kBarFrame.left - 4, D::kBarFrame.bottom() + 2, 170, 22), QStringLiteral("按住按钮蓄力"),
                   14, kGoldLight, Qt::AlignCenter);
    return image;
}

QImage drawBackdrop()
{
    // The design area keeps its size, and the margins are added on both sides of it. Giving them
    // to paintFelt() as the origin makes the weave run on from the dial's picture.
    const int mx = D::kBackdropMarginX, my = D::kBackdropMarginY;
    QImage image(1024 + 2 * mx, 768 + 2 * my, QImage::Format_ARGB32_Premultiplied);
    paintFelt(image, QPoint(mx, my));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scattered suit emblems in the margins only.
    QRandomGenerator random(20240506);
    const QRectF design(mx, my, 1024, 768);
    // These are 90 attempts, not 90 emblems: a position in or near the design area is dropped
    // without a replacement.
    for (int i = 0; i < 90; ++i) {
        const QPointF at(random.bounded(image.width()), random.bounded(image.height()));
        // Sizes run from 24 to 53 pixels, so an emblem reaches at most 26.5 from its centre. The
        // 30 pixels of distance keep it wholly out of the design area, where the dial's picture
        // would cut it off.
        if (design.adjusted(-30, -30, 30, 30).contains(at))
            continue;
        paintSuit(p, 1 + int(random.bounded(4)), at, 24 + random.bounded(30), AssetKit::withAlpha(kGoldLight, 40),
                  false);
    }
    return image;
}

// A pointer picture from the rules' outline: the opaque parts exactly, a gold or crimson body with a ridge.
QImage drawPointer(const D::Pointer &pointer, const QColor &body, const QColor &edge)
{
    QImage image = AssetKit::canvas(pointer.width, pointer.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline's origin is the pivot, which is put in the middle of the picture; the tip points
    // straight up at -length. Outline points farther from the pivot than half the width or height
    // would be cut off.
    p.translate(pointer.width / 2.0, pointer.height / 2.0);
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    for (const auto &part : pointer.parts) {
        QPolygonF polygon;
        for (const D::Point &q : part)
            polygon << QPointF(q.x, q.y);
        QPainterPath piece;
        piece.addPolygon(polygon);
        piece.closeSubpath();
        shape.addPath(piece);
    }
    // Merging the overlapping parts leaves a single outline. Without it, the edge line drawn below
    // would also run through the body wherever two parts meet.
    shape = shape.simplified();
    QLinearGradient across(-pointer.width / 2.0, 0, pointer.width / 2.0, 0);
    across.setColorAt(0, body.darker(150));
    across.setColorAt(0.45, body.lighter(135));
    across.setColorAt(0.55, body);
    across.setColorAt(1, body.darker(170));
    p.fillPath(shape, across);
    // A ridge down the blade and a darker edge inside the outline (the outline itself stays where the rules
    // put it).
    p.setClipPath(shape);
    p.setPen(QPen(edge, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setPen(QPen(AssetKit::withAlpha(Qt::white, 150), 1.2));
    // The ridge stops 14 pixels above the pivot, just clear of the larger hub's radius of 11.
    p.drawLine(QPointF(0, -pointer.length + 8), QPointF(0, -14));
    // The hub: a jewel.
    const qreal hub = pointer.width > 40 ? 11 : 6;
    QRadialGradient jewel(QPointF(-hub / 3, -hub / 3), hub * 1.4);
    jewel.setColorAt(0, QColor(0xff, 0xe8, 0xe8));
    jewel.setColorAt(0.4, kCrimson.lighter(130));
    jewel.setColorAt(1, kWine);
    p.setPen(QPen(kGoldDeep, 1.2));
    p.setBrush(jewel);
    p.drawEllipse(QPointF(0, 0), hub, hub);
    return image;
}

// ---- cards ---------------------------------------------------------------------------------------------------

void paintIndex(QPainter &p, int suit, int rank, const QColor &ink)
{
    const QRectF box(6, 8, 34, 30);
    AssetKit::Lettering style;
    style.fill = ink;
    style.shadow = Qt::transparent;
    style.weight = 1.2;
    AssetKit::drawText(p, AssetKit::textPath(rankText(rank), rank == 10 ? 24 : 28, box, rank == 10 ? -2 : 0), style);
    paintSuit(p, suit, QPointF(23, 52), 22, ink, true);
}

QImage drawCard(int suit, int rank)
{
    const QRectF card(0, 0, D::kBestCard.width, D::kBestCard.height);
    QImage image = AssetKit::canvas(D::kBestCard.width, D::kBestCard.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The border pen is 2 pixels wide and runs along a path inset by 1, so it fills the outermost
    // two pixels and is not cut off at the picture's edge.
    const QPainterPath face = AssetKit::roundedRect(card.adjusted(1, 1, -1, -1), 12);
    p.fillPath(face, AssetKit::verticalGradient(card, {{0, QColor(0xff, 0xff, 0xff)}, {1, QColor(0xf4, 0xef, 0xe4)}}));
    p.setPen(QPen(QColor(0xb8, 0xa8, 0x88), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(face);
    const QColor ink = suitInk(suit);

    paintIndex(p, suit, rank, ink);
    // The half turn about the lower right corner sends (x, y) to (width - x, height - y), so the
    // same call paints the opposite index upside down, as on a real card.
    p.save();
    p.translate(card.width(), card.height());
    p.rotate(180);
    paintIndex(p, suit, rank, ink);
    p.restore();

    // The middle of the card, between the index columns: paintIndex() uses x up to 40, and this
    // area begins at 44.
    const QRectF pips(44, 34, card.width() - 88, card.height() - 68);
    if (rank == 1) {
        paintSuit(p, suit, card.center(), 92, ink, true);
    } else if (rank <= 10) {
        // Pip positions as fractions of the pip area, indexed by the rank itself. The first two
        // entries are empty so that no shift is needed; the ace is handled above. Each list has as
        // many points as its rank, and a change has to keep that.
        static const std::vector<std::vector<QPointF>> layouts = {
            {},
            {},
            {{0.5, 0}, {0.5, 1}},
            {{0.5, 0}, {0.5, 0.5}, {0.5, 1}},
            {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
            {{0, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {1, 1}},
            {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}},
            {{0, 0}, {1, 0}, {0.5, 0.25}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}},
            {{0, 0}, {1, 0}, {0.5, 0.25}, {0, 0.5}, {1, 0.5}, {0.5, 0.75}, {0, 1}, {1, 1}},
            {{0, 0}, {1, 0}, {0, 1 / 3.0}, {1, 1 / 3.0}, {0.5, 0.5}, {0, 2 / 3.0}, {1, 2 / 3.0}, {0, 1}, {1, 1}},
            {{0, 0},
             {1, 0},
             {0.5, 1 / 6.0},
             {0, 1 / 3.0},
             {1, 1 / 3.0},
             {0, 2 / 3.0},
             {1, 2 / 3.0},
             {0.5, 5 / 6.0},
             {0, 1},
             {1, 1}},
        };
        const qreal size = rank <= 3 ? 40 : 34;
        // The points are pip centres, so the area shrinks by half a pip at top and bottom to keep
        // the outer pips inside. Sideways it shrinks by 6 less: with size 34 that is 11 and not
        // 17, which spreads the two columns a little wider.
        const QRectF area = pips.adjusted(size / 2 - 6, size / 2, -(size / 2 - 6), -size / 2);
        for (const QPointF &n : layouts[std::size_t(rank)]) {
            const QPointF at(area.left() + n.x() * area.width(), area.top() + n.y() * area.height());
            // Pips below the middle stand on their heads, while those exactly at 0.5 stay upright.
            // Moving the origin to the pip first makes it turn about its own centre instead of the
            // card's corner.
            if (n.y() > 0.5) {
                p.save();
                p.translate(at);
                p.rotate(180);
                paintSuit(p, suit, QPointF(0, 0), size, ink, true);
                p.restore();
            } else {
                paintSuit(p, suit, at, size, ink, true);
            }
        }
    } else {
        // Court cards: a framed panel with a crown, the letter and the suit.
        const QRectF panel = pips.adjusted(-4, 0, 4, 0);
        const QPainterPath frame = AssetKit::roundedRect(panel, 8);
        p.fillPath(frame, AssetKit::verticalGradient(panel, {{0, AssetKit::mix(ink, Qt::white, 0.75)},
                                                             {1, AssetKit::mix(ink, Qt::white, 0.45)}}));
        // The brush is still NoBrush from the card's border, so drawPath() here and for the crown
        // strokes the outline without painting over the fill.
        p.setPen(QPen(kGoldDeep, 2.5));
        p.drawPath(frame);
        p.setPen(QPen(kGold, 1));
        p.drawPath(AssetKit::roundedRect(panel.adjusted(5, 5, -5, -5), 5));
        // Crown.
        const QPointF top(panel.center().x(), panel.top() + 30);
        QPainterPath crown;
        crown.moveTo(top + QPointF(-28, 18));
        crown.lineTo(top + QPointF(-32, -10));
        crown.lineTo(top + QPointF(-14, 4));
        crown.lineTo(top + QPointF(0, -16));
        crown.lineTo(top + QPointF(14, 4));
        crown.lineTo(top + QPointF(32, -10));
        crown.lineTo(top + QPointF(28, 18));
        crown.closeSubpath();
        AssetKit::drawShadow(p, crown, QPointF(0, 2), 2, QColor(0, 0, 0, 120));
        p.fillPath(crown, AssetKit::goldGradient(crown.boundingRect()));
        p.setPen(QPen(kGoldDeep, 1.2));
        p.drawPath(crown);
        // Each star is centred 2 pixels above a point of the crown: the middle point is at -16,
        // the outer ones at -10.
        for (qreal x : {-32.0, 0.0, 32.0})
            p.fillPath(AssetKit::star(top + QPointF(x, x == 0 ? -18 : -12), 4, 0), kCrimson);
        AssetKit::Lettering style;
        style.fill = AssetKit::verticalGradient(panel, {{0, ink.lighter(115)}, {1, ink.darker(140)}});
        style.shadow = QColor(0, 0, 0, 90);
        style.shadowOffset = QPointF(0, 2);
        style.outline = Qt::white;
        style.outlineWidth = 2.5;
        style.weight = 1.2;
        AssetKit::drawText(
            p, AssetKit::textPath(rankText(rank), 76, QRectF(panel.left(), top.y() + 16, panel.width(), 86)), style);
        paintSuit(p, suit, QPointF(panel.center().x(), panel.bottom() - 26), 30, ink, true);
    }
    return image;
}

// ---- controls ------------------------------------------------------------------------------------------------

QImage drawBarFrame()
{
    const D::Rect f = D::kBarFrame, w = D::kBarWindow;
    QImage image = AssetKit::canvas(f.width, f.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0.5, 0.5, f.width - 1, f.height - 1);
    // Both rectangles come in screen coordinates; subtracting the frame's corner turns the window
    // into the picture's own.
    const QRectF window(w.left - f.left, w.top - f.top, w.width, w.height);
    QPainterPath frame = AssetKit::roundedRect(all, 8);
    QPainterPath hole;
    hole.addRect(window);
    // The window is cut out and not painted, so it stays transparent and the gauge beneath the
    // frame shows through.
    frame = frame.subtracted(hole);
    p.fillPath(frame, AssetKit::goldGradient(all));
    // The label part on the left.
    const QRectF label(3, 3, window.left() - 5, f.height - 6);
    const QPainterPath labelPath = AssetKit::roundedRect(label, 6);
    p.fillPath(labelPath, AssetKit::verticalGradient(label, {{0, kCrimson.lighter(130)}, {1, kWine}}));
    AssetKit::Lettering style;
    style.fill = AssetKit::verticalGradient(label, {{0, Qt::white}, {1, kGoldLight}});
    style.shadow = QColor(0, 0, 0, 180);
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("力度"), 16, label, 2), style);
    // A thin dark line around the window so the white bar reads as a gauge.
    p.setPen(QPen(kGoldDeep, 1.5));
    p.setBrush(Qt::NoBrush);
    // The pen is 1.5 wide and the rectangle is widened by half of that, so the line lies entirely
    // outside the window and hides nothing of the bar.
    p.drawRect(window.adjusted(-0.75, -0.75, 0.75, 0.75));
    // Tick marks on the right cap.
    p.setPen(QPen(kWine, 1.5));
    // The ticks stand 4, 7 and 10 pixels right of the window, so the frame's right cap has to be
    // wider than that.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(window.right() + 4 + i * 3, 9), QPointF(window.right() + 4 + i * 3, f.height - 9));
    return image;
}

// One picture per state, all of the same size, so they can replace each other in place. The
// numbers must agree with the order of file names in drawPokerTheme().
QImage drawSpinButton(int state) // 0 normal, 1 hot, 2 pressed, 3 disabled
{
    const D::Rect b = D::kSpinButton;
    QImage image = AssetKit::canvas(b.width, b.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed, the body moves down 3 pixels and loses its shadow. Both texts are placed relative
    // to r and sink with it.
    const qreal sink = state == 2 ? 3 : 0;
    const QRectF r(6, 4 + sink, b.width - 12, b.height - 14);
    const QPainterPath shape = AssetKit::roundedRect(r, r.height() / 2);
    if (state != 2)
        AssetKit::drawShadow(p, shape, QPointF(0, 5), 4, QColor(0, 0, 0, 190));
    QColor base = state == 1 ? QColor(0xf0, 0x30, 0x30) : (state == 2 ? QColor(0x98, 0x0c, 0x1c) : kCrimson);
    if (state == 3)
        base = QColor(0x7a, 0x6a, 0x6c);
    AssetKit::drawGlossy(p, shape, {base, state == 3 ? QColor(0xa0, 0x98, 0x90) : kGold, 0.9, 3.0});
    AssetKit::Lettering style;
    style.fill =
        AssetKit::verticalGradient(r, {{0, Qt::white}, {1, state == 3 ? QColor(0xdd, 0xdd, 0xdd) : kGoldLight}});
    style.shadow = QColor(0x40, 0, 0, 200);
    style.shadowOffset = QPointF(0, 2);
    style.weight = 0.8;
    // The box is shifted up by 14 without changing its height, which makes room for the small hint
    // that starts 47 pixels below the body's top.
    AssetKit::drawText(p, AssetKit::textPath(QStringLiteral("抽牌"), 28, r.adjusted(0, -14, 0, -14), 6), style);
    QFont f = AssetKit::font(11);
    p.setFont(f);
    p.setPen(state == 3 ? QColor(0xee, 0xee, 0xee) : kGoldLight);
    p.drawText(r.adjusted(0, 47, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("按住 · 松开"));
    return image;
}

// The label's length decides its size: a single digit gets 19, a word such as "退格" gets 12 to fit
// the key.
void paintKey(QPainter &p, const QRectF &r, const QString &text, const QColor &colour)
{
    const QPainterPath key = AssetKit::roundedRect(r.adjusted(1, 1, -1, -1), 6);
    AssetKit::drawShadow(p, key, QPointF(0, 2), 2, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, key, {colour, colour.darker(170), 0.7, 1.0});
    AssetKit::Lettering style;
    style.fill = QColor(Qt::white);
    style.shadow = QColor(0, 0, 0, 160);
    AssetKit::drawText(p, AssetKit::textPath(text, text.size() > 1 ? 12 : 19, r), style);
}

QImage drawKeypadPanel()
{
    const D::Rect k = D::kKeypadBackdrop;
    QImage image = AssetKit::canvas(k.width, k.height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // PokerDial.h gives the rectangles in screen coordinates; this moves them into the panel's
    // picture. The card, phone field and keys are all placed through it, so moving the whole panel
    // leaves their places in the picture right as long as they move along.
    auto local = [&](const D::Rect &r) { return QRectF(r.left - k.left, r.top - k.top, r.width, r.height); };

    // The body leaves 10 pixels at the sides, 8 above and 14 below; the larger space at the bottom
    // is for the shadow, which is shifted down by 8.
    const QRectF body(10, 8, k.width - 20, k.height - 22);
    const QPainterPath shape = AssetKit::roundedRect(body, 22);
    AssetKit::drawShadow(p, shape, QPointF(0, 8), 10, QColor(0, 0, 0, 200));
    p.fillPath(shape, AssetKit::verticalGradient(body, {{0, QColor(0x8a, 0x10, 0x24)}, {1, QColor(0x3a, 0x04, 0x12)}}));
    p.setPen(QPen(AssetKit::goldGradient(body), 5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(AssetKit::roundedRect(body.adjusted(3, 3, -3, -3), 19));
    p.setPen(QPen(AssetKit::withAlpha(kGold, 140), 1.2));
    p.drawPath(AssetKit::roundedRect(body.adjusted(11, 11, -11, -11), 13));
    for (int i = 0; i < 7; ++i)
        p.fillPath(AssetKit::star(QPointF(60 + i * 90, 36 + (i % 2) * 10), 6, i * 9),
                   AssetKit::withAlpha(kGoldLight, 200));

    paintCaption(p, QRectF(body.left(), 34, body.width(), 40), QStringLiteral("好牌！请登记手机号码"), 30, 4);

    const QRectF card = local(D::kKeypadCard);
    paintCaption(p, QRectF(card.left() - 20, card.top() - 34, card.width() + 40, 28), QStringLiteral("您的牌"), 20, 3);
    const QPainterPath slot = AssetKit::roundedRect(card.adjusted(-6, -6, 6, 6), 15);
    // Gold is filled 6 pixels larger than the card and the dark slot on top, so a gold border
    // remains. The phone field below is built the same way with 3 pixels.
    p.fillPath(slot, AssetKit::goldGradient(card));
    p.fillPath(AssetKit::roundedRect(card, 12), QColor(0x20, 0x02, 0x0a));

    const QRectF edit = local(D::kPhoneEdit);
    paintCaption(p, QRectF(edit.left(), edit.top() - 34, edit.width(), 28), QStringLiteral("手机号码"), 20, 3);
    const QPainterPath field = AssetKit::roundedRect(edit.adjusted(-3, -3, 3, 3), 8);
    p.fillPath(field, AssetKit::goldGradient(edit));
    p.fillPath(AssetKit::roundedRect(edit, 6), QColor(0xff, 0xfe, 0xf4));

    const QColor keyBlue(0x2a, 0x5a, 0xb0);
    for (int d = 0; d < 10; ++d)
        paintKey(p, local(D::digitKey(d)), QString::number(d), keyBlue);
    paintKey(p, local(D::backspaceKey()), QStringLiteral("退格"), QColor(0xd0, 0x70, 0x10));
    paintKey(p, local(D::enterKey()), QStringLiteral("确认"), QColor(0x18, 0x98, 0x40));

    QFont f = AssetKit::font(14);
    p.setFont(f);
    p.setPen(kGoldLight);
    // The hint hangs 10 pixels below the enter key and follows it if the key moves. Its text holds
    // its own line break, and TextWordWrap breaks a line that is still too wide.
    const QRectF hint(edit.left(), local(D::enterKey()).bottom() + 10, edit.width(), 44);
    p.drawText(hint, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("输入后按「确认」或回车登记\n活动结束时最大的牌获奖"));
    return image;
}

void drawPokerTheme(AssetKit &kit)
{
    kit.save(drawDial(), QStringLiteral("poker/dial.png"));
    kit.save(drawBackdrop(), QStringLiteral("poker/backdrop.png"));
    kit.save(drawPointer(D::rankPointer(), kGold, kGoldDeep), QStringLiteral("poker/rank_pointer.png"));
    kit.save(drawPointer(D::suitPointer(), QColor(0xe8, 0xe8, 0xf0), QColor(0x60, 0x60, 0x70)),
             QStringLiteral("poker/suit_pointer.png"));
    // Suits and ranks both count from 1 and go unchanged into the file names, from card_1_1 to
    // card_4_13, which makes the 52 faces.
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank)
            kit.save(drawCard(suit, rank), QStringLiteral("poker/cards/card_%1_%2.png").arg(suit).arg(rank));
    kit.save(drawBarFrame(), QStringLiteral("poker/bar_frame.png"));
    // The position in this array is the state number given to drawSpinButton(), so reordering the
    // names would save a picture under the wrong state.
    static const char *const states[] = {"spin", "spin_hot", "spin_pressed", "spin_disabled"};
    for (int s = 0; s < 4; ++s)
        kit.save(drawSpinButton(s), QStringLiteral("poker/%1.png").arg(QLatin1String(states[s])));
    kit.save(drawKeypadPanel(), QStringLiteral("poker/keypad_panel.png"));
}

} // namespace

ASSET_THEME("poker", drawPokerTheme);
