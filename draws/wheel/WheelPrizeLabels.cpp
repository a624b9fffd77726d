#include "draws/wheel/WheelPrizeLabels.h"

#include "draws/wheel/WheelPanel.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// The sector's edge lines (separators) keep this clear of the lettering, in pixels.
constexpr double kEdgeMargin = 2.5;
// The height of a line of lettering, outline included, per pixel of font size.
constexpr double kLineHeight = 1.22;

QPointF polar(QPointF c, double r, double angle)
{
    const double t = qDegreesToRadians(angle);
    return {c.x() + r * std::sin(t), c.y() - r * std::cos(t)};
}

// The pie slice from the centre to radius r between clockwise angles a0 and a1 (degrees from straight up).
QPainterPath wedge(QPointF c, double r, double a0, double a1)
{
    QPainterPath path(c);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    path.arcTo(box, 90 - a0, -(a1 - a0));
    path.closeSubpath();
    return path;
}

int largestPixelSize(int wheelType, int prize)
{
    if (wheelType == 1)
        return 25;
    // The white area of the five-prize wheel is wide; its name may stand out.
    return wheelType == 3 && prize == 0 ? 26 : 22;
}

QColor sectorColour(int wheelType, int prize)
{
    const auto palette = WheelGeometry::palette(wheelType);
    return QColor(QRgb(palette[std::size_t(std::clamp(prize, 0, int(palette.size()) - 1))]));
}

bool isLight(const QColor &c)
{
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() > 0.72 * 255;
}

void paintLabel(QPainter &p, QPointF centre, const WheelPrizeLabels::Placement &at, const QColor &sector)
{
    const QFont font = WheelPrizeLabels::labelFont(at.pixelSize);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(at.text);
    const double middle = (at.innerRadius + at.outerRadius) / 2;
    const double a = std::fmod(at.middleAngle + 360.0, 360.0);
    // Read left to right by the audience: outwards from the hub on the right half, inwards from the rim on
    // the left half, so no glyph is turned more than a quarter turn from upright.
    const double turn = a < 180 ? a - 90 : a - 270;
    const QPointF origin(-width / 2, (metrics.ascent() - metrics.descent()) / 2);

    p.save();
    p.translate(polar(centre, middle, at.middleAngle));
    p.rotate(turn);
    p.setFont(font);
    const bool light = isLight(sector);
    const QColor ink = light ? QColor(0x5a, 0x0a, 0x14) : QColor(Qt::white);
    QColor edge = light ? QColor(255, 255, 255, 110) : sector.darker(260);
    if (!light)
        edge.setAlpha(150);
    // A soft shadow, then an outline in the sector's own deep shade, then the letters: legible on every
    // sector colour and on the pale middle of each sector. The outline is the text drawn around its place
    // (glyphs come from the font's cache), far cheaper than stroking the outlines of every glyph.
    p.setPen(QColor(0, 0, 0, light ? 30 : 70));
    p.drawText(origin + QPointF(0.8, 1.6), at.text);
    p.setPen(edge);
    const double w = std::max(1.0, at.pixelSize * 0.08);
    for (const QPointF d : {QPointF(-1, -1), QPointF(0, -1), QPointF(1, -1), QPointF(-1, 0), QPointF(1, 0),
                            QPointF(-1, 1), QPointF(0, 1), QPointF(1, 1)})
        p.drawText(origin + d * w, at.text);
    p.setPen(ink);
    p.drawText(origin, at.text);
    p.restore();
}

} // namespace

std::vector<WheelPrizeLabels::Sector> WheelPrizeLabels::sectors(int wheelType)
{
    const WheelGeometry::Layout &l = WheelGeometry::layout(wheelType);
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
        const int unwrapped = start + i;
        const int prize = outcome[unwrapped % 360];
        if (!out.empty() && out.back().prize == prize)
            out.back().last = unwrapped;
        else
            out.push_back({unwrapped, unwrapped, prize});
    }
    return out;
}

QFont WheelPrizeLabels::labelFont(int pixelSize)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

std::optional<WheelPrizeLabels::Placement> WheelPrizeLabels::fit(int wheelType, const Sector &sector,
                                                                 const QString &name)
{
    const WheelGeometry::Layout &l = WheelGeometry::layout(wheelType);
    const double outer = outerRadius(l);
    const double halfSpan = qDegreesToRadians((sector.last - sector.first + 1) / 2.0);
    if (name.isEmpty())
        return std::nullopt;
    const double middleAngle = (sector.first + sector.last) / 2.0;
    // The room along the radius for a line of the given size: it begins where the sector is wide enough
    // for the line's height (or at the hub, for a wide sector).
    const auto room = [&](int size) {
        const double halfHeight = size * kLineHeight / 2 + kEdgeMargin;
        const double wideEnough = halfSpan >= qDegreesToRadians(89.0) ? 0 : halfHeight / std::sin(halfSpan);
        return outer - std::max(innerRadius(), wideEnough);
    };
    const auto placed = [&](const QString &text, int size, double width) {
        return Placement{text, size, middleAngle, outer - width, outer};
    };
    const int largest = largestPixelSize(wheelType, sector.prize);
    for (int size = largest; size >= kMinPixelSize; --size) {
        const double width = QFontMetricsF(labelFont(size)).horizontalAdvance(name);
        if (width <= room(size))
            return placed(name, size, width);
    }
    // Too long for the sector at any size: shortened, at the largest size that still shows some of the
    // name before the ellipsis.
    for (int size = std::min(largest, 18); size >= kMinPixelSize; --size) {
        const QFontMetricsF metrics(labelFont(size));
        const QString shown = metrics.elidedText(name, Qt::ElideRight, room(size));
        if (shown.size() >= 3 || (shown.size() >= 2 && size == kMinPixelSize))
            return placed(shown, size, metrics.horizontalAdvance(shown));
    }
    return std::nullopt;
}

QImage WheelPrizeLabels::wheelPicture(int wheelType, const WheelPanel *panel)
{
    QStringList names;
    if (panel) {
        for (int prize = 1; prize <= panel->prizeCount(wheelType); ++prize) {
            const QLineEdit *box = panel->nameBox(wheelType, prize);
            names.append(box ? box->text().trimmed() : QString());
        }
    }
    return paint(wheelType, names);
}

QImage WheelPrizeLabels::paint(int wheelType, const QStringList &names)
{
    const int type = WheelGeometry::clampType(wheelType);
    QImage wheel(QStringLiteral(":/pictures/wheel/wheel%1.png").arg(type));
    const auto nameOf = [&](int prize) -> QString {
        // Losing sectors keep 谢谢参与; only the white area of the five-prize wheel is a prize of its own.
        if (prize == 0)
            return type == 3 ? names.value(4) : QString();
        return names.value(prize - 1);
    };

    std::vector<std::pair<Sector, Placement>> labels;
    for (const Sector &sector : sectors(type)) {
        if (const auto placement = fit(type, sector, nameOf(sector.prize)))
            labels.emplace_back(sector, *placement);
    }
    if (labels.empty() || wheel.isNull())
        return wheel;

    const QImage face(QStringLiteral(":/pictures/wheel/face%1.png").arg(type));
    const WheelGeometry::Layout &l = WheelGeometry::layout(type);
    const WheelGeometry::Point pivot = WheelGeometry::pivot(l);
    const QPointF centre(pivot.x, pivot.y);
    wheel.convertTo(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&wheel);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The relabelled sectors as the plain face has them, up to the end of the lettering ring (beyond it the
    // picture has no lettering, and the ring the needle's tip samples stays untouched).
    // The wedges never overlap, so one path of them all is filled with the face as its texture.
    QPainterPath restored;
    restored.setFillRule(Qt::WindingFill);
    for (const auto &[sector, placement] : labels)
        restored.addPath(wedge(centre, outerRadius(l) + 8, sector.first - 0.5, sector.last + 0.5));
    const WheelGeometry::Rect box = faceBox(type);
    QBrush faceBrush(face);
    faceBrush.setTransform(QTransform::fromTranslate(box.left, box.top));
    p.fillPath(restored, faceBrush);
    for (const auto &[sector, placement] : labels)
        paintLabel(p, centre, placement, sectorColour(type, sector.prize));
    return wheel;
}
