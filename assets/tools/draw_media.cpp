// The advertising and voice page buttons: play, stop, add, delete and clear, in Chinese and English,
// each with a normal and a brighter hot picture.
#include "AssetKit.h"

#include <QPainter>

namespace {

// Each value needs its own case in glyphPath, which has no default: a value without one would give
// an empty path, and its button a bare disc.
enum class Glyph { Play, Stop, Add, Delete, Clear, Folder, Refresh, Apply };

// Returns an outline ready to be filled, in picture coordinates around the centre `c`, with y
// growing downwards. Signs made of lines are first turned into outlines, so that drawButton can
// fill whatever comes back with one gradient.
QPainterPath glyphPath(Glyph glyph, QPointF c)
{
    QPainterPath path;
    switch (glyph) {
    case Glyph::Play:
        // The corners are uneven about `c` so that the triangle's centre of weight, not its box,
        // sits in the middle: (-3.5 - 3.5 + 6) / 3 is about -0.3.
        path.moveTo(c.x() - 3.5, c.y() - 6);
        path.lineTo(c.x() + 6, c.y());
        path.lineTo(c.x() - 3.5, c.y() + 6);
        path.closeSubpath();
        break;
    case Glyph::Stop:
        path = AssetKit::roundedRect(QRectF(c.x() - 5, c.y() - 5, 10, 10), 1.5);
        break;
    case Glyph::Add:
        // The two bars are merged with united(), because a path's default odd-even fill would
        // leave a hole where they cross.
        path = AssetKit::roundedRect(QRectF(c.x() - 6, c.y() - 1.6, 12, 3.2), 1.2)
                   .united(AssetKit::roundedRect(QRectF(c.x() - 1.6, c.y() - 6, 3.2, 12), 1.2));
        break;
    case Glyph::Delete:
        path = AssetKit::roundedRect(QRectF(c.x() - 6, c.y() - 1.6, 12, 3.2), 1.2);
        break;
    case Glyph::Clear: {
        // The bar is built around the origin so that each rotation turns it about its own middle.
        // QTransform applies the last call first: a point is rotated, then moved to `c`.
        QPainterPath bar = AssetKit::roundedRect(QRectF(-6.5, -1.5, 13, 3), 1.2);
        QTransform a, b;
        a.translate(c.x(), c.y());
        a.rotate(45);
        b.translate(c.x(), c.y());
        b.rotate(-45);
        path = a.map(bar).united(b.map(bar));
        break;
    }
    case Glyph::Refresh: {
        // A circular arrow: an open ring with a head at its end.
        QPainterPath ring;
        // Angles run counter-clockwise from three o'clock, so the ring goes from 60 to 340 degrees
        // and leaves a gap of 80 at the right. Without arcMoveTo, arcTo would first draw a line
        // from the path's origin.
        ring.arcMoveTo(QRectF(c.x() - 6, c.y() - 6, 12, 12), 60);
        ring.arcTo(QRectF(c.x() - 6, c.y() - 6, 12, 12), 60, 280);
        QPainterPathStroker stroker;
        stroker.setWidth(2.6);
        stroker.setCapStyle(Qt::RoundCap);
        path = stroker.createStroke(ring);
        QPainterPath head;
        // This is the ring's point at 60 degrees: 6·cos 60 = 3.0 to the right and 6·sin 60 = 5.2
        // up. A new radius or start angle means working it out again.
        const QPointF tip(c.x() + 3.0, c.y() - 5.2);
        head.moveTo(tip + QPointF(4.5, -2.6));
        head.lineTo(tip + QPointF(1.2, 3.6));
        head.lineTo(tip + QPointF(-2.6, -2.4));
        head.closeSubpath();
        path = path.united(head);
        break;
    }
    case Glyph::Apply: {
        QPainterPath tick;
        tick.moveTo(c.x() - 5.5, c.y() + 0.5);
        tick.lineTo(c.x() - 1.8, c.y() + 4.5);
        tick.lineTo(c.x() + 6, c.y() - 4.5);
        QPainterPathStroker stroker;
        stroker.setWidth(3);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The tick is an open line. Filled as it is, it would close into a triangle, so its
        // stroke's outline is returned instead.
        path = stroker.createStroke(tick);
        break;
    }
    case Glyph::Folder:
        path.addRoundedRect(QRectF(c.x() - 7, c.y() - 4, 14, 10), 1.5, 1.5);
        path.addRoundedRect(QRectF(c.x() - 7, c.y() - 6, 6, 4), 1, 1);
        // The tab reaches 2 pixels down into the body; simplified() joins the two, as the odd-even
        // fill would leave that overlap empty.
        path = path.simplified();
        break;
    }
    return path;
}

// Paints from back to front: glow, shadow, body, disc, sign, label. The geometry doesn't depend on
// `hot`, so the two pictures can be swapped without anything moving. `label` must not be empty,
// since its first character is read.
QImage drawButton(int width, int height, const QString &label, Glyph glyph, const QColor &base, bool hot)
{
    QImage image = AssetKit::canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin is 2 pixels, but 4 at the bottom, where the shadow falls. An 88×36 button has its
    // body from (2, 2) to (86, 32).
    const QRectF body(2, 2, width - 4, height - 6);
    const QPainterPath shape = AssetKit::roundedRect(body, 7);
    if (hot)
        AssetKit::drawShadow(p, shape, QPointF(0, 0), 4, AssetKit::withAlpha(base.lighter(170), 200));
    AssetKit::drawShadow(p, shape, QPointF(0, 2), 2.5, QColor(0, 0, 0, 150));
    AssetKit::drawGlossy(p, shape,
                         {hot ? base.lighter(118) : base, hot ? QColor(0xff, 0xe2, 0x8a) : QColor(0xd8, 0xa8, 0x48),
                          0.45, 1.2});

    // On an 88-pixel button the disc is centred at x = 17 and covers 7 to 27; the label's box
    // starts just after it, at 29.
    const QPointF ic(body.left() + 15, body.center().y());
    QPainterPath disc;
    disc.addEllipse(ic, 10, 10);
    QRadialGradient discFill(QPointF(ic.x() - 3, ic.y() - 4), 14);
    discFill.setColorAt(0.0, QColor(255, 255, 255));
    discFill.setColorAt(1.0, QColor(0xec, 0xe4, 0xd4));
    p.fillPath(disc, discFill);
    const QPainterPath mark = glyphPath(glyph, ic);
    // The gradient spans the sign's own box, so even the flat delete bar, 3.2 pixels high, runs
    // from the light shade to the dark one.
    p.fillPath(mark, AssetKit::verticalGradient(mark.boundingRect(), {{0.0, base.lighter(115)}, {1.0, base.darker(140)}}));

    const bool latin = label.at(0).unicode() < 0x80;
    const QRectF textBox(body.left() + 27, body.top(), body.width() - 30, body.height());
    const QPainterPath text = AssetKit::textPath(label, latin ? 14 : 14, textBox, latin ? 0.3 : 1.5);
    AssetKit::Lettering style;
    style.fill = QColor(255, 255, 255);
    style.shadow = QColor(0, 0, 0, 160);
    style.weight = 0.45;
    AssetKit::drawText(p, text, style);
    return image;
}

// The console's entry to the display settings: a round badge like the minimise and close buttons, with a
// small monitor on it.
QImage drawDisplayEntry(bool hot)
{
    QImage image = AssetKit::canvas(35, 34);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addEllipse(QRectF(3.5, 3, 28, 28));
    AssetKit::drawShadow(p, badge, QPointF(0, 1.5), 2, QColor(0, 0, 0, 150));
    // The glow is laid over the dark shadow here, the reverse of drawButton's order; the badge
    // then covers the middle of both.
    if (hot)
        AssetKit::drawShadow(p, badge, QPointF(0, 0), 3, QColor(255, 215, 120, 200));
    const QColor base = hot ? QColor(0x2a, 0x8c, 0xd0) : QColor(0x1d, 0x5f, 0xb0);
    AssetKit::drawGlossy(p, badge, {base, QColor(0xff, 0xe2, 0x8a), 0.45, 1.4});
    // Screen and stand share the badge's middle line at x = 17.5, and the stand starts at y = 20,
    // exactly where the screen ends.
    const QRectF screen(10.5, 10, 14, 10);
    QPainterPath monitor = AssetKit::roundedRect(screen, 1.6);
    p.fillPath(monitor, QColor(255, 250, 236));
    p.fillPath(AssetKit::roundedRect(screen.adjusted(1.6, 1.6, -1.6, -1.6), 0.8),
               AssetKit::verticalGradient(screen, {{0.0, QColor(0x7c, 0xc8, 0xf0)}, {1.0, base.darker(130)}}));
    QPainterPath stand;
    stand.moveTo(16, 20);
    stand.lineTo(19, 20);
    stand.lineTo(20.5, 23.5);
    stand.lineTo(14.5, 23.5);
    stand.closeSubpath();
    p.fillPath(stand, QColor(255, 250, 236));
    return image;
}

void drawMedia(AssetKit &kit)
{
    // `file` is the stem of the picture's name, and `base` is the colour from which drawButton
    // derives the sign's shades and the hot look.
    struct Button { const char *file; const char *zh; const char *en; Glyph glyph; QColor base; };
    const Button buttons[] = {
        {"play", "播放", "Play", Glyph::Play, QColor(0x1a, 0x8c, 0x3a)},
        {"stop", "停止", "Stop", Glyph::Stop, QColor(0xb0, 0x10, 0x1a)},
        {"add", "添加", "Add", Glyph::Add, QColor(0x1d, 0x5f, 0xb0)},
        {"delete", "删除", "Delete", Glyph::Delete, QColor(0xc0, 0x6a, 0x10)},
        {"clear", "清空", "Clear", Glyph::Clear, QColor(0x6a, 0x2a, 0x8a)},
        {"refresh", "刷新", "Refresh", Glyph::Refresh, QColor(0x1d, 0x7a, 0x8c)},
        {"apply", "应用", "Apply", Glyph::Apply, QColor(0x1a, 0x8c, 0x3a)},
    };
    for (const Button &b : buttons) {
        // Each row gives four pictures, for example play_zh.png, play_zh_hot.png, play_en.png and
        // play_en_hot.png. The state comes after the language.
        for (bool hot : {false, true}) {
            const QString suffix = hot ? QStringLiteral("_hot") : QString();
            kit.save(drawButton(88, 36, QString::fromUtf8(b.zh), b.glyph, b.base, hot),
                     QStringLiteral("media/%1_zh%2.png").arg(QLatin1String(b.file), suffix));
            kit.save(drawButton(88, 36, QString::fromUtf8(b.en), b.glyph, b.base, hot),
                     QStringLiteral("media/%1_en%2.png").arg(QLatin1String(b.file), suffix));
        }
    }
    for (bool hot : {false, true})
        kit.save(drawDisplayEntry(hot), QStringLiteral("media/display_entry%1.png").arg(hot ? QStringLiteral("_hot") : QString()));
    // These names follow another pattern: the Chinese picture carries no language mark, and the
    // English one has `_en` before `_hot`.
    for (bool hot : {false, true}) {
        kit.save(drawButton(200, 44, QStringLiteral("打开语音文件夹"), Glyph::Folder, QColor(0x9c, 0x1c, 0x24), hot),
                 QStringLiteral("media/open_voice_folder%1.png").arg(hot ? QStringLiteral("_hot") : QString()));
        kit.save(drawButton(200, 44, QStringLiteral("Open voice folder"), Glyph::Folder, QColor(0x9c, 0x1c, 0x24), hot),
                 QStringLiteral("media/open_voice_folder_en%1.png").arg(hot ? QStringLiteral("_hot") : QString()));
    }
}

} // namespace

ASSET_THEME("media", drawMedia);
