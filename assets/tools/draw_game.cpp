// What the game screens share: the win panel of the egg screen, with the field of the prize won, the phone field and
// the number block under the keypad's transparent labels (their places are the keypad's, relative to the panel's
// corner).

#include "AssetKit.h"

#include "../../draws/game/WinPanelGeometry.h"

#include <QPainter>
#include <QRandomGenerator>

namespace {

using HouseColours::kGold;
using HouseColours::kGoldDeep;
using HouseColours::kGoldLight;

// A gold ingot (元宝) seen from the front, centred at `centre`, `width` wide.
void paintIngot(QPainter &p, QPointF centre, qreal width)
{
    const qreal w = width, h = width * 0.55;
    QPainterPath boat;
    boat.moveTo(centre + QPointF(-w / 2, -h * 0.25));
    boat.cubicTo(centre + QPointF(-w * 0.42, h * 0.5), centre + QPointF(w * 0.42, h * 0.5),
                 centre + QPointF(w / 2, -h * 0.25));
    boat.cubicTo(centre + QPointF(w * 0.3, -h * 0.05), centre + QPointF(-w * 0.3, -h * 0.05),
                 centre + QPointF(-w / 2, -h * 0.25));
    QPainterPath dome;
    dome.addEllipse(centre + QPointF(0, -h * 0.18), w * 0.24, h * 0.36);
    const QRectF box(centre.x() - w / 2, centre.y() - h * 0.6, w, h * 1.1);
    AssetKit::drawShadow(p, boat.united(dome), QPointF(0, 3), 4, QColor(0, 0, 0, 150));
    p.fillPath(dome, AssetKit::verticalGradient(box, {{0, Qt::white}, {0.3, kGoldLight}, {1, kGoldDeep}}));
    p.fillPath(boat, AssetKit::verticalGradient(box, {{0, kGoldLight}, {0.55, kGold}, {1, kGoldDeep}}));
    p.setPen(QPen(AssetKit::withAlpha(Qt::white, 150), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(boat);
}

QImage drawWinPanel()
{
    QImage image = AssetKit::canvas(663, 433);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    AssetKit::drawResultPanel(p, QStringLiteral("恭喜您中奖了！"), true);

    // The phone field and its caption.
    const QRectF edit(221, 164, 200, 36);
    AssetKit::drawCaption(p, QRectF(edit.left() - 20, edit.top() - 38, edit.width() + 40, 30),
                          QStringLiteral("请输入手机号码"), 22);
    AssetKit::drawField(p, edit, QColor(0xff, 0xfe, 0xf4));

    // The number block under the keypad's labels: rows 7 8 9, 4 5 6, 1 2 3 from (304, 266) on a 32-pixel grid, the
    // 0 under 1 and 2, backspace at (402, 233) and enter at (402, 332).
    const QRectF plate(292, 222, 150, 184);
    const QPainterPath tray = AssetKit::roundedRect(plate, 12);
    p.fillPath(tray, AssetKit::withAlpha(QColor(0x30, 0x02, 0x08), 120));
    AssetKit::drawInnerShadow(p, tray, QPointF(0, 2), 4, QColor(0, 0, 0, 150));
    const QColor keyBlue(0x2a, 0x5a, 0xb0);
    for (int digit = 1; digit <= 9; ++digit) {
        const int column = (digit - 1) % 3, row = 2 - (digit - 1) / 3;
        AssetKit::drawKeyCap(p, QRectF(304 + column * 32, 266 + row * 32, 32, 32), QString::number(digit), keyBlue);
    }
    AssetKit::drawKeyCap(p, QRectF(304, 362, 64, 32), QStringLiteral("0"), keyBlue);
    AssetKit::drawKeyCap(p, QRectF(402, 233, 32, 32), QStringLiteral("退格"), QColor(0xd0, 0x70, 0x10));
    AssetKit::drawKeyCap(p, QRectF(402, 332, 32, 64), QStringLiteral("确认"), QColor(0x18, 0x98, 0x40));

    // Left: the prize won (the screen letters its class and name here) and how it is claimed; right: a heap of gold.
    using WinPanelGeometry::Rect;
    const auto box = [](const Rect &r) { return QRectF(r.left, r.top, r.width, r.height); };
    AssetKit::drawField(p, box(WinPanelGeometry::kPrizeName), QColor(0xff, 0xfe, 0xf4));
    AssetKit::Lettering gold;
    const QRectF claim = box(WinPanelGeometry::kClaimFirst).united(box(WinPanelGeometry::kClaimSecond));
    gold.fill = AssetKit::goldGradient(claim);
    gold.shadow = QColor(0, 0, 0, 200);
    AssetKit::drawText(
        p, AssetKit::textPath(QStringLiteral("输入号码后按确认"), 20, box(WinPanelGeometry::kClaimFirst), 1), gold);
    AssetKit::drawText(
        p, AssetKit::textPath(QStringLiteral("凭手机号码到服务台领奖"), 20, box(WinPanelGeometry::kClaimSecond), 1),
        gold);

    QRadialGradient glow(QPointF(545, 290), 110);
    glow.setColorAt(0, AssetKit::withAlpha(kGoldLight, 150));
    glow.setColorAt(1, AssetKit::withAlpha(kGoldLight, 0));
    p.fillRect(QRectF(440, 170, 210, 240), glow);
    paintIngot(p, QPointF(545, 262), 120);
    paintIngot(p, QPointF(500, 340), 96);
    paintIngot(p, QPointF(592, 344), 96);
    QRandomGenerator rng(31);
    for (int i = 0; i < 7; ++i)
        AssetKit::drawSparkle(p, QPointF(470 + rng.bounded(150.0), 180 + rng.bounded(200.0)), 6 + rng.bounded(6.0), 230,
                              2.2, 0.18, kGoldLight);
    return image;
}

void drawGameTheme(AssetKit &kit)
{
    kit.save(drawWinPanel(), QStringLiteral("game/win_panel.png"));
}

} // namespace

ASSET_THEME("game", drawGameTheme);
