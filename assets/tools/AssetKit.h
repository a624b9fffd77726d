#pragma once

// AssetKit is the toolbox every theme draws with, and the registry of themes.
//
// A theme is a free function `void drawX(AssetKit &kit)` in its own draw_<theme>.cpp,
// registered there with ASSET_THEME("name", drawX). main() runs the registered themes;
// each theme paints QImages with the static helpers below and hands them to save(),
// which writes them under the output folder. Nothing here knows any theme.

#include <QColor>
#include <QFont>
#include <QGradient>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// The house colours every theme shares: the gold of lettering and rims, the deep red and the navy of the
// console.
namespace HouseColours {
inline const QColor kGoldLight(0xff, 0xf1, 0xc1);
inline const QColor kGold(0xf2, 0xc7, 0x5c);
inline const QColor kGoldDeep(0xb0, 0x7c, 0x26);
inline const QColor kBurgundy(0x56, 0x0a, 0x1a);
inline const QColor kNavy(0x10, 0x18, 0x3c);
} // namespace HouseColours

class AssetKit
{
public:
    using ThemeFunction = void (*)(AssetKit &kit);
    struct Theme
    {
        QString name;
        ThemeFunction draw;
    };

    // Called from static initialisers, so the registry must not depend on
    // initialisation order between translation units.
    static bool registerTheme(const char *name, ThemeFunction draw);
    static const std::vector<Theme> &themes();

    explicit AssetKit(const QString &outputRoot);

    // Writes the image as a PNG with alpha at outputRoot/relativePath, making folders
    // as needed. Failures are counted so the tool can exit non-zero.
    bool save(const QImage &image, const QString &relativePath);
    const QStringList &written() const { return m_written; }
    int failures() const { return m_failures; }

    // The lettering font is WenQuanYi Micro Hei, loaded from its file so the result does
    // not depend on fontconfig's choice.
    static bool loadFont();
    static QFont font(qreal pixelSize);

    static QImage canvas(int width, int height);
    static QColor mix(const QColor &a, const QColor &b, qreal t);
    static QColor withAlpha(QColor color, int alpha);

    // Gaussian-like blur (three box passes); transparent outside the image.
    static void blur(QImage &image, qreal radius);
    // Paints a blurred silhouette of path (in the painter's current coordinates) moved by
    // offset: a drop shadow, or a glow when offset is zero.
    static void drawShadow(QPainter &painter, const QPainterPath &path, QPointF offset, qreal radius,
                           const QColor &color);
    // A darkening inside the edge of path, as if the shape were pressed into the surface.
    static void drawInnerShadow(QPainter &painter, const QPainterPath &path, QPointF offset, qreal radius,
                                const QColor &color);

    static QLinearGradient verticalGradient(const QRectF &rect, const QGradientStops &stops);
    // The gold of the house lettering, light at the top to deep at the bottom of box.
    static QLinearGradient goldGradient(const QRectF &box);
    static QPainterPath roundedRect(const QRectF &rect, qreal radius);
    static QPainterPath star(QPointF centre, qreal outerRadius, qreal rotationDegrees, qreal innerRatio = 0.381966);
    // A four-pointed twinkle with a soft gold halo: halo radius haloScale × size, waist × size between
    // the points.
    static void drawSparkle(QPainter &painter, QPointF at, qreal size, int alpha, qreal haloScale, qreal waist,
                            const QColor &colour);

    // A glossy, lacquered look for any button shape: body gradient, reflected light at
    // the bottom, a glass highlight over the top half and a two-tone rim.
    struct Gloss
    {
        QColor base;
        QColor rim;
        qreal highlight = 1.0; // strength of the top glass highlight
        qreal rimWidth = 1.2;
    };
    static void drawGlossy(QPainter &painter, const QPainterPath &shape, const Gloss &gloss);

    // Text as an outline, centred in box: Latin text is centred on its cap height so
    // descenders do not lift it, other text on its drawn extent.
    static QPainterPath textPath(const QString &text, qreal pixelSize, const QRectF &box, qreal letterSpacing = 0);
    struct Lettering
    {
        QBrush fill;
        QColor shadow = QColor(0, 0, 0, 150);
        QPointF shadowOffset = QPointF(0, 1);
        qreal shadowBlur = 1.5;
        QColor outline = Qt::transparent;
        qreal outlineWidth = 0;
        qreal weight = 0.35; // a same-coloured stroke that thickens the single-weight font
    };
    static void drawText(QPainter &painter, const QPainterPath &text, const Lettering &style);
    // Big gold lettering with a dark outline and a soft drop shadow: the titles of the screens.
    static void drawGoldLettering(QPainter &painter, const QString &text, qreal pixelSize, const QRectF &box,
                                  qreal letterSpacing, qreal outlineWidth, const QColor &outline);
    // Confetti strewn over `area`: stars and strips of four colours, `perScreen` pieces to every 1024×768.
    static void scatterConfetti(QPainter &painter, const QRectF &area, quint32 seed, int perScreen,
                                const QColor (&colours)[4]);

    // The 663×433 result panel of the game screens (win, no prize): a gold frame around a festive red (or, not
    // festive, a calm navy) body with the title lettered across its top.
    static QPainterPath resultPanelShape();
    static void drawResultPanel(QPainter &painter, const QString &title, bool festive);
    // A gold-framed, sunken field (the prize name, the phone number).
    static void drawField(QPainter &painter, const QRectF &rect, const QColor &fill);
    // A light caption with a shadow, centred in box.
    static void drawCaption(QPainter &painter, const QRectF &box, const QString &text, qreal size);
    // A glossy key of the number block drawn under the keypad's transparent labels.
    static void drawKeyCap(QPainter &painter, const QRectF &rect, const QString &text, const QColor &base);

private:
    QString m_outputRoot;
    QStringList m_written;
    int m_failures = 0;
};

#define ASSET_THEME_JOIN2(a, b) a##b
#define ASSET_THEME_JOIN(a, b) ASSET_THEME_JOIN2(a, b)
#define ASSET_THEME(name, function)                                                                                    \
    static const bool ASSET_THEME_JOIN(assetThemeRegistered_, __LINE__) = AssetKit::registerTheme(name, function)
