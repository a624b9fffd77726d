/*
 * Draws a small monitor for one display, with its name and size on the glass, or a grey one when
 * there is none. The setters only store what they are given and ask for a repaint; paintEvent then
 * builds the whole picture from those members and the widget's present size. The text on the glass
 * comes from caption(), which can also be read without painting.
 */
#include "media/DisplayPicture.h"

#include <QPainter>
#include <QPainterPath>

DisplayPicture::DisplayPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DisplayPicture::setDisplay(const std::optional<DisplayInfo> &display, bool chosen)
{
    m_display = display;
    // A missing display cannot be the chosen one: isChosen() then answers false and no gold is
    // drawn, whatever the caller passed.
    m_chosen = chosen && display.has_value();
    update();
}

void DisplayPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    // The parts follow the widget's size: at 120 by 100 the bezel runs from y 4 to 76, the stand
    // from 76 to 90, the foot from 89 to 96, and the glass is 96 by 60.
    const QRectF bezel(6, 4, w - 12, h * 0.72);
    const bool present = m_display.has_value();

    if (m_chosen) {
        // Widest and faintest first: i = 4 gives a pen 8 wide with alpha 40, i = 1 a pen 2 wide
        // with alpha 130, so the glow brightens towards the bezel. The bezel is filled later and
        // covers the inner part.
        for (int i = 4; i >= 1; --i) {
            p.setPen(QPen(QColor(255, 210, 90, 40 + 30 * (4 - i)), i * 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(bezel.adjusted(-1, -1, 1, 1), 8, 8);
        }
    }
    // Stand and foot.
    QPainterPath stand;
    stand.moveTo(w / 2 - 8, bezel.bottom());
    stand.lineTo(w / 2 + 8, bezel.bottom());
    stand.lineTo(w / 2 + 12, h - 10);
    stand.lineTo(w / 2 - 12, h - 10);
    stand.closeSubpath();
    QLinearGradient metal(0, bezel.bottom(), 0, h);
    metal.setColorAt(0, QColor(90, 90, 100));
    metal.setColorAt(1, QColor(40, 40, 48));
    p.fillPath(stand, metal);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(w / 2 - 28, h - 11, 56, 7), 3, 3);

    QLinearGradient frame(bezel.topLeft(), bezel.bottomLeft());
    frame.setColorAt(0, QColor(70, 70, 82));
    frame.setColorAt(1, QColor(24, 24, 30));
    p.setBrush(frame);
    p.setPen(QPen(m_chosen ? QColor(255, 215, 110) : QColor(150, 130, 110), 1.2));
    p.drawRoundedRect(bezel, 7, 7);

    const QRectF glass = bezel.adjusted(6, 6, -6, -6);
    QLinearGradient screen(glass.topLeft(), glass.bottomRight());
    if (present) {
        screen.setColorAt(0, m_chosen ? QColor(200, 40, 50) : QColor(40, 90, 160));
        screen.setColorAt(1, m_chosen ? QColor(90, 10, 30) : QColor(14, 30, 70));
    } else {
        screen.setColorAt(0, QColor(60, 56, 60));
        screen.setColorAt(1, QColor(30, 28, 32));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(screen);
    p.drawRoundedRect(glass, 3, 3);
    // A highlight across the glass.
    QPainterPath shine;
    shine.moveTo(glass.topLeft());
    shine.lineTo(glass.left() + glass.width() * 0.55, glass.top());
    shine.lineTo(glass.left() + glass.width() * 0.25, glass.bottom());
    shine.lineTo(glass.left(), glass.bottom());
    shine.closeSubpath();
    p.fillPath(shine, QColor(255, 255, 255, 22));

    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(present ? QColor(255, 244, 214) : QColor(170, 160, 160));
    p.drawText(glass, Qt::AlignCenter | Qt::TextWordWrap, caption());
}

void DisplayPicture::setLanguage(int language)
{
    m_language = language;
    update();
}

QString DisplayPicture::caption() const
{
    // Any language value other than 2 gives the Chinese words.
    const bool english = m_language == 2;
    if (!m_display)
        return english ? QStringLiteral("Not connected") : QStringLiteral("未连接");
    const QRect g = m_display->geometry;
    return QStringLiteral("%1\n%2 × %3")
        .arg(m_display->name.isEmpty() ? (english ? QStringLiteral("Display") : QStringLiteral("显示器"))
                                       : m_display->name)
        .arg(g.width())
        .arg(g.height());
}
