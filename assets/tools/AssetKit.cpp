/*
 * Gives the asset themes their shared painting helpers, from shadows and glossy shapes to
 * lettering and panels, and writes the finished pictures. Themes register a name and a draw
 * function in one static list. Shapes and text travel as QPainterPath; the two shadow helpers
 * render a path into a transparent layer of the device's size, blur it and draw it back without a
 * transform. loadFont has to succeed before text is drawn, since font() uses the family it stored.
 * save() either records the written path or counts a failure.
 */
#include "AssetKit.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

const char *const kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Written by loadFont and read by font; empty until a load has succeeded.
QString &fontFamilyStore()
{
    static QString family;
    return family;
}

// One box-filter pass along rows (horizontal) or columns, treating outside pixels as
// transparent so shadows fade out at the image edge instead of smearing.
void boxPass(QImage &image, int radius, bool horizontal)
{
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // The pixel itself and radius neighbours on each side: radius 2 gives 5.
    const int window = 2 * radius + 1;
    // The image is overwritten in place, but the running sums need the old values, so each line is
    // copied first.
    std::vector<std::array<int, 4>> line(length);
    for (int l = 0; l < lines; ++l) {
        // The cast needs a 32-bit format, and averaging colour apart from alpha is right only for
        // premultiplied pixels; blur() converts the image to such a format first.
        auto pixel = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i) {
            const QRgb p = pixel(i);
            line[i] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
        }
        // Starts with the window centred on pixel 0. Only pixels 0 to radius are added, as those
        // to the left count as zero.
        std::array<int, 4> sum{0, 0, 0, 0};
        for (int i = 0; i <= radius && i < length; ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += line[i][c];
        for (int i = 0; i < length; ++i) {
            // The divisor stays the full window even at the edges, which is what makes outside
            // pixels count as transparent. With radius 1, a lone 90 at index 0 becomes 30 at index
            // 0 and 30 at index 1.
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            // Moves the window on to i + 1 without summing it again: with radius 2 at i = 5, pixel
            // 8 comes in and pixel 3 drops out, leaving 4 to 8.
            const int add = i + radius + 1;
            const int drop = i - radius;
            for (int c = 0; c < 4; ++c) {
                if (add < length)
                    sum[c] += line[add][c];
                if (drop >= 0)
                    sum[c] -= line[drop][c];
            }
        }
    }
}

} // namespace

bool AssetKit::registerTheme(const char *name, ThemeFunction draw)
{
    // The cast is well defined because the list behind themes() is not itself const. Names are not
    // compared, so registering one twice gives two entries.
    auto &list = const_cast<std::vector<Theme> &>(themes());
    list.push_back({QString::fromUtf8(name), draw});
    return true;
}

const std::vector<AssetKit::Theme> &AssetKit::themes()
{
    // Built on the first call, so a theme can register from a static initialiser in another file,
    // whatever order those run in.
    static std::vector<Theme> list;
    return list;
}

AssetKit::AssetKit(const QString &outputRoot) : m_outputRoot(outputRoot) {}

bool AssetKit::save(const QImage &image, const QString &relativePath)
{
    const QString path = QDir(m_outputRoot).filePath(relativePath);
    // An opaque picture that must decode fast (the console's first paint) goes out as a JPEG.
    const bool jpeg = relativePath.endsWith(QLatin1String(".jpg"));
    // When the folder cannot be made, no encoding is tried and the picture counts as failed. Only
    // the exact ending .jpg selects JPEG; any other name gets PNG data.
    const bool ok = QDir().mkpath(QFileInfo(path).absolutePath()) &&
                    (jpeg ? image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 92)
                          : image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"));
    if (ok) {
        m_written << relativePath;
    } else {
        ++m_failures;
        std::fprintf(stderr, "assettool: cannot write %s\n", qPrintable(path));
    }
    return ok;
}

bool AssetKit::loadFont()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kFontFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A font that cannot be loaded has the id -1, which has no families, so this one check covers
    // that case too.
    if (families.isEmpty())
        return false;
    fontFamilyStore() = families.first();
    return true;
}

QFont AssetKit::font(qreal pixelSize)
{
    QFont f(fontFamilyStore());
    // The pixel size is an int, so 12.5 becomes 13 and 12.4 becomes 12. It has to round to at
    // least 1.
    f.setPixelSize(qRound(pixelSize));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QImage AssetKit::canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, which would show through whatever is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

QColor AssetKit::mix(const QColor &a, const QColor &b, qreal t)
{
    // Each channel, alpha included, moves in a straight line: t = 0 gives a, t = 1 gives b. A t
    // outside that range can push a channel beyond what fromRgbF accepts.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor AssetKit::withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

void AssetKit::blur(QImage &image, qreal radius)
{
    if (radius <= 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of this size approximate a Gaussian whose visible spread is radius.
    const int box = std::max(1, qRound(radius / 2.0));
    // A radius of 8 gives a box radius of 4, so the three passes spread a pixel by at most 12 each
    // way; a radius of 0.4 still blurs with 1. Rows followed by columns give the same square box
    // as a two-dimensional sum, at far less cost.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, box, true);
        boxPass(image, box, false);
    }
}

void AssetKit::drawShadow(QPainter &painter, const QPainterPath &path, QPointF offset, qreal radius,
                          const QColor &color)
{
    const QPaintDevice *device = painter.device();
    // Covers the whole device so that the shadow can spread past the path. The cost of the blur
    // therefore follows the size of the device, not of the shape.
    QImage layer = canvas(device->width(), device->height());
    {
        // The inner scope ends this painter before blur() touches the pixels or replaces the
        // image.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // The translation comes after the world transform, so offset counts in device pixels: on a
        // painter scaled by 2, an offset of 6 still moves the shadow by 6. The blur radius is in
        // device pixels as well.
        p.setTransform(painter.worldTransform() * QTransform::fromTranslate(offset.x(), offset.y()));
        p.fillPath(path, color);
    }
    blur(layer, radius);
    painter.save();
    // The layer is already in device coordinates, and the painter's transform would otherwise be
    // applied twice. A clip set by the caller still holds.
    painter.resetTransform();
    painter.drawImage(0, 0, layer);
    painter.restore();
}

void AssetKit::drawInnerShadow(QPainter &painter, const QPainterPath &path, QPointF offset, qreal radius,
                               const QColor &color)
{
    const QPaintDevice *device = painter.device();
    QImage layer = canvas(device->width(), device->height());
    {
        // The outside of the shape, moved and blurred, then kept only inside the shape.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(painter.worldTransform());
        QPainterPath outside;
        // The margin keeps the rectangle's own outer edge out of the picture: at radius 6 it is 24
        // wide, while the blur reaches 9.
        outside.addRect(path.boundingRect().adjusted(-radius * 4, -radius * 4, radius * 4, radius * 4));
        // Here the offset is applied to the path before the world transform, so it scales and
        // turns with the painter.
        outside = outside.subtracted(path).translated(offset);
        p.fillPath(outside, color);
    }
    blur(layer, radius);
    QImage mask = canvas(device->width(), device->height());
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(painter.worldTransform());
        p.fillPath(path, Qt::black);
        // SourceIn replaces the black with the blurred layer, weighted by the alpha of the shape,
        // so the antialiased edge stays smooth and nothing lands outside.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.resetTransform();
        p.drawImage(0, 0, layer);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(0, 0, mask);
    painter.restore();
}

QLinearGradient AssetKit::verticalGradient(const QRectF &rect, const QGradientStops &stops)
{
    // Tied to rect and not to the shape being filled; parts of a shape above or below rect take
    // the first or last colour.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setStops(stops);
    return gradient;
}

QPainterPath AssetKit::roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath AssetKit::star(QPointF centre, qreal outerRadius, qreal rotationDegrees, qreal innerRatio)
{
    // rotationDegrees is the direction of the first point, measured clockwise from "up".
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0) ? outerRadius : outerRadius * innerRatio;
        const qreal a = qDegreesToRadians(rotationDegrees + i * 36.0);
        // Sine for x and minus cosine for y, because y grows downwards: at angle 0 the point is
        // straight above the centre. The ten corners lie 36 degrees apart, outer and inner in
        // turn.
        const QPointF p(centre.x() + r * qSin(a), centre.y() - r * qCos(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void AssetKit::drawGlossy(QPainter &painter, const QPainterPath &shape, const Gloss &gloss)
{
    const QRectF r = shape.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.fillPath(
        shape,
        verticalGradient(r, {{0.0, gloss.base.lighter(135)}, {0.45, gloss.base}, {1.0, gloss.base.darker(165)}}));

    // Intersecting keeps a clip the caller has set, while holding the two light effects inside the
    // shape.
    painter.setClipPath(shape, Qt::IntersectClip);
    // Light thrown back from below, as on a lacquered surface.
    QRadialGradient bounce(QPointF(r.center().x(), r.bottom() + r.height() * 0.15),
                           std::max(r.width(), r.height()) * 0.6);
    bounce.setColorAt(0.0, withAlpha(gloss.base.lighter(190), 150));
    bounce.setColorAt(1.0, withAlpha(gloss.base.lighter(190), 0));
    painter.fillRect(r, bounce);

    // The glass highlight over the top half, inset from the rim.
    if (gloss.highlight > 0) {
        // For a shape 100 high the inset is 6, so the highlight starts 4.2 below the top and is 50
        // high.
        const qreal inset = std::max<qreal>(1.5, r.height() * 0.06);
        const QRectF top(r.left() + inset, r.top() + inset * 0.7, r.width() - 2 * inset, r.height() * 0.5);
        const qreal radius = std::min(top.height(), top.width() / 2);
        QPainterPath glass;
        glass.addRoundedRect(top, radius, radius);
        // A highlight of 0.55 gives alpha 110 at the top, fading to 11 at the bottom.
        const int a = qBound(0, qRound(200 * gloss.highlight), 255);
        painter.fillPath(
            glass, verticalGradient(top, {{0.0, QColor(255, 255, 255, a)}, {1.0, QColor(255, 255, 255, a / 10)}}));
    }
    // The clip has to go before the rim is drawn, or the outer half of the rim line would be cut
    // off.
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Rim: dark outside line, then a faint light line just inside it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(
        QBrush(verticalGradient(r, {{0.0, gloss.rim.lighter(140)}, {0.5, gloss.rim}, {1.0, gloss.rim.darker(140)}})),
        gloss.rimWidth));
    painter.drawPath(shape);
    painter.setClipPath(shape);
    painter.setPen(QPen(QColor(255, 255, 255, 55), 1.0));
    QTransform inset;
    // Shrinks the outline by one rim width on each side: 100 wide with a rim of 1.5 gives 0.97.
    // The bounding box is the divisor, so the shape needs a width and a height above zero.
    const qreal sx = (r.width() - 2 * gloss.rimWidth) / r.width();
    const qreal sy = (r.height() - 2 * gloss.rimWidth) / r.height();
    // QTransform applies these calls last one first: the centre goes to the origin, the shape is
    // scaled, then it is moved back.
    inset.translate(r.center().x(), r.center().y());
    inset.scale(sx, sy);
    inset.translate(-r.center().x(), -r.center().y());
    painter.drawPath(inset.map(shape));
    painter.restore();
}

QPainterPath AssetKit::textPath(const QString &text, qreal pixelSize, const QRectF &box, qreal letterSpacing)
{
    QFont f = font(pixelSize);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    QPainterPath path;
    // Laid out with the baseline at y = 0, so that it can be measured before it is moved into the
    // box. The size is not fitted: long text sticks out on both sides.
    path.addText(0, 0, f, text);
    const QRectF bounds = path.boundingRect();
    // One character from 0x80 up makes the whole text centre on its own bounds. Pure ASCII labels
    // use the capital height instead, so those with and without descenders share a baseline in
    // equal boxes.
    bool latin = true;
    for (const QChar c : text)
        latin = latin && c.unicode() < 0x80;
    qreal top = bounds.top();
    qreal bottom = bounds.bottom();
    if (latin) {
        // Centre on the cap height: from the baseline (y 0) to the top of a capital.
        QPainterPath cap;
        cap.addText(0, 0, f, QStringLiteral("H"));
        top = cap.boundingRect().top();
        bottom = 0;
    }
    const qreal dx = box.center().x() - bounds.center().x();
    // With a capital top at -30 and the box centre at 50, the baseline lands at 65 and the capital
    // spans 35 to 65.
    const qreal dy = box.center().y() - (top + bottom) / 2;
    return path.translated(dx, dy);
}

void AssetKit::drawText(QPainter &painter, const QPainterPath &text, const Lettering &style)
{
    if (style.shadow.alpha() > 0) {
        QPainterPath thick = text;
        if (style.weight > 0) {
            QPainterPathStroker stroker;
            // The same width as the outline stroke below, so the shadow fits the thickened
            // letters.
            stroker.setWidth(style.weight + style.outlineWidth * 2);
            thick = thick.united(stroker.createStroke(text));
        }
        drawShadow(painter, thick, style.shadowOffset, style.shadowBlur, style.shadow);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (style.outlineWidth > 0) {
        // A stroke lies half on each side of the path, hence the doubling. With outlineWidth 2 and
        // weight 1 the pen is 5 wide and reaches 2.5 outwards; the fill's own stroke then covers
        // 0.5, which leaves 2 in view.
        painter.setPen(
            QPen(style.outline, style.outlineWidth * 2 + style.weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(text);
    }
    // Weight makes the letters bolder by stroking them with the same brush that fills them.
    painter.setPen(style.weight > 0 ? QPen(style.fill, style.weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                    : Qt::NoPen);
    painter.setBrush(style.fill);
    painter.drawPath(text);
    painter.restore();
}

QLinearGradient AssetKit::goldGradient(const QRectF &box)
{
    using namespace HouseColours;
    return verticalGradient(box, {{0.0, kGoldLight}, {0.55, kGold}, {1.0, kGoldDeep}});
}

void AssetKit::drawSparkle(QPainter &painter, QPointF at, qreal size, int alpha, qreal haloScale, qreal waist,
                           const QColor &colour)
{
    QRadialGradient halo(at, size * haloScale);
    halo.setColorAt(0.0, withAlpha(HouseColours::kGoldLight, alpha / 2));
    halo.setColorAt(1.0, withAlpha(HouseColours::kGoldLight, 0));
    // The square reaches two sizes from the centre, so a halo with a haloScale of up to 2 fits in
    // it whole.
    painter.fillRect(QRectF(at.x() - size * 2, at.y() - size * 2, size * 4, size * 4), halo);
    QPainterPath fourPoint;
    for (int i = 0; i < 8; ++i) {
        // Even corners are the four tips at 0, 90, 180 and 270 degrees; odd ones are the notches,
        // which a smaller waist pulls in for thinner rays.
        const qreal r = (i % 2 == 0) ? size : size * waist;
        const qreal a = qDegreesToRadians(i * 45.0);
        const QPointF pt(at.x() + r * qSin(a), at.y() - r * qCos(a));
        i == 0 ? fourPoint.moveTo(pt) : fourPoint.lineTo(pt);
    }
    fourPoint.closeSubpath();
    painter.fillPath(fourPoint, withAlpha(colour, alpha));
}

// The result panels of the game screens.
QPainterPath AssetKit::resultPanelShape()
{
    // drawResultPanel repeats this rectangle for its gradient and places its inner panel and title
    // by it, so they have to change together.
    return roundedRect(QRectF(8, 8, 647, 417), 26);
}

void AssetKit::drawResultPanel(QPainter &p, const QString &title, bool festive)
{
    using namespace HouseColours;
    const QPainterPath shape = resultPanelShape();
    drawShadow(p, shape, QPointF(0, 6), 8, QColor(0, 0, 0, 180));
    p.fillPath(shape,
               verticalGradient(QRectF(8, 8, 647, 417), {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDeep}}));
    // Ten in from the outer shape on all four sides, which leaves the gold showing as a frame.
    const QRectF innerRect(18, 18, 627, 397);
    const QPainterPath inner = roundedRect(innerRect, 18);
    QRadialGradient body(QPointF(331, 120), 520);
    if (festive) {
        body.setColorAt(0, QColor(0xe0, 0x22, 0x30));
        body.setColorAt(1, QColor(0x7a, 0x08, 0x16));
    } else {
        body.setColorAt(0, QColor(0x3c, 0x50, 0x8c));
        body.setColorAt(1, QColor(0x16, 0x1e, 0x3e));
    }
    p.fillPath(inner, body);
    drawInnerShadow(p, inner, QPointF(0, 3), 6, QColor(0, 0, 0, 160));
    if (festive) {
        // The fixed seed scatters the stars alike each time the picture is built.
        QRandomGenerator rng(77);
        for (int i = 0; i < 40; ++i) {
            // Centres stay within 30 to 630 across and 30 to 400 down, and a star's radius stays
            // below 7, so none crosses the edge of the inner panel.
            const QPointF at(30 + rng.bounded(600.0), 30 + rng.bounded(370.0));
            p.fillPath(star(at, 3 + rng.bounded(4.0), rng.bounded(72.0)),
                       withAlpha(kGoldLight, 50 + rng.bounded(80)));
        }
    }
    const QRectF titleBox(18, 26, 627, 70);
    const QPainterPath text = textPath(title, 50, titleBox, 6);
    drawShadow(p, text, QPointF(0, 3), 4, QColor(0, 0, 0, 190));
    Lettering style;
    style.fill = verticalGradient(titleBox, {{0, Qt::white}, {0.4, kGoldLight}, {1, kGold}});
    style.outline = QColor(0x5a, 0x10, 0x08);
    style.outlineWidth = 2;
    drawText(p, text, style);
}

void AssetKit::drawField(QPainter &p, const QRectF &r, const QColor &fill)
{
    using namespace HouseColours;
    // The frame lies outside r, so a caller has to leave 5 pixels free around the field.
    const QPainterPath frame = roundedRect(r.adjusted(-5, -5, 5, 5), 10);
    p.fillPath(frame, verticalGradient(r, {{0, kGoldLight}, {1, kGoldDeep}}));
    const QPainterPath field = roundedRect(r, 6);
    p.fillPath(field, fill);
    drawInnerShadow(p, field, QPointF(0, 2), 3, QColor(0, 0, 0, 110));
}

void AssetKit::drawCaption(QPainter &p, const QRectF &box, const QString &text, qreal size)
{
    using namespace HouseColours;
    Lettering style;
    style.fill = verticalGradient(box, {{0, Qt::white}, {1, kGoldLight}});
    style.shadow = QColor(0, 0, 0, 200);
    drawText(p, textPath(text, size, box, 1.5), style);
}

void AssetKit::drawKeyCap(QPainter &p, const QRectF &r, const QString &text, const QColor &base)
{
    const QPainterPath key = roundedRect(r.adjusted(1, 1, -1, -1), 6);
    drawShadow(p, key, QPointF(0, 2), 2, QColor(0, 0, 0, 160));
    drawGlossy(p, key, {base, base.darker(170), 0.55, 1.0});
    Lettering style;
    style.fill = Qt::white;
    style.shadow = QColor(0, 0, 0, 170);
    // A single character gets the large size and longer text the small one. Taking a pixel off the
    // bottom of the box lifts the text by half a pixel.
    drawText(p, textPath(text, text.size() > 1 ? 12 : 19, r.adjusted(0, 0, 0, -1)), style);
}


void AssetKit::drawGoldLettering(QPainter &painter, const QString &text, qreal pixelSize, const QRectF &box,
                                 qreal letterSpacing, qreal outlineWidth, const QColor &outline)
{
    const QPainterPath path = textPath(text, pixelSize, box, letterSpacing);
    Lettering style;
    // Spans the letters themselves and not the box, so the full range from light to deep gold
    // shows on them.
    style.fill = goldGradient(path.boundingRect());
    style.shadow = QColor(0, 0, 0, 200);
    // Shadow, blur and weight grow with the text: at 72 pixels the shadow falls by 4 and the
    // weight is 1.8.
    style.shadowOffset = QPointF(0, pixelSize / 18);
    style.shadowBlur = pixelSize / 14;
    style.outline = outline;
    style.outlineWidth = outlineWidth;
    style.weight = pixelSize / 40;
    drawText(painter, path, style);
}

void AssetKit::scatterConfetti(QPainter &painter, const QRectF &area, quint32 seed, int perScreen,
                               const QColor (&colours)[4])
{
    QRandomGenerator rng(seed);
    // perScreen is the count for an area of 1024 by 768: 200 gives 50 pieces on 512 by 384. The
    // result is rounded down, so a small area can get none.
    const int pieces = int(perScreen * area.width() * area.height() / (1024.0 * 768.0));
    for (int i = 0; i < pieces; ++i) {
        const QPointF at(area.left() + rng.bounded(area.width()), area.top() + rng.bounded(area.height()));
        QColor c = colours[rng.bounded(4)];
        c.setAlpha(40 + rng.bounded(90));
        // Saved and restored for each piece, or the moves and turns would add up from one to the
        // next.
        painter.save();
        painter.translate(at);
        painter.rotate(rng.bounded(360.0));
        // Half the length of a strip: from 2 up to 6, so strips are 4 to 12 long and two fifths as
        // high.
        const qreal s = 2 + rng.bounded(4.0);
        if (i % 3 == 0)
            painter.fillPath(star(QPointF(0, 0), s * 1.4, 0), c);
        else
            painter.fillRect(QRectF(-s, -s * 0.4, 2 * s, s * 0.8), c);
        painter.restore();
    }
}
