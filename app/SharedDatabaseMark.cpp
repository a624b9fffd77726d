/*
 * Keeps the last reported reachability and waiting count and draws them as a coloured dot.
 * setState stores both values before it asks for a repaint, and paintEvent works from those two
 * alone.
 */
#include "app/SharedDatabaseMark.h"

#include <QPainter>
#include <QRadialGradient>

SharedDatabaseMark::SharedDatabaseMark(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("共享数据库标记"));
    setFixedSize(22, 22);
    hide();
}

void SharedDatabaseMark::setState(bool shared, bool reachable, int waiting, int language)
{
    m_reachable = reachable;
    m_waiting = waiting;
    // Language 2 gives the English tooltip, any other value the Chinese one.
    const bool english = language == 2;
    if (reachable) {
        setToolTip(english ? QStringLiteral("Shared database: connected") : QStringLiteral("共享数据库：已连接"));
    } else {
        setToolTip(english
                       ? QStringLiteral("Shared database: cannot connect, %1 winner(s) waiting to be sent").arg(waiting)
                       : QStringLiteral("共享数据库：无法连接，%1 位中奖者等待送达").arg(waiting));
    }
    setVisible(shared);
    update();
}

void SharedDatabaseMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(3, 3, 16, 16);
    const QColor face = m_reachable ? QColor(0x3c, 0xc8, 0x5a) : QColor(0xe0, 0x32, 0x2c);
    // The gradient's centre lies 3 px up and left of the dot's, so the light seems to fall from
    // there.
    QRadialGradient glow(dot.center() - QPointF(3, 3), 12);
    glow.setColorAt(0, face.lighter(150));
    glow.setColorAt(1, face.darker(120));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(glow);
    p.drawEllipse(dot);
    if (!m_reachable && m_waiting > 0) {
        QFont font = p.font();
        // Three digits need the smaller type to fit the 16 px dot: 42 is drawn at 10 px, 250 at 7
        // px, and 1200 becomes "+".
        font.setPixelSize(m_waiting > 99 ? 7 : 10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(dot, Qt::AlignCenter, m_waiting > 999 ? QStringLiteral("+") : QString::number(m_waiting));
    }
}
