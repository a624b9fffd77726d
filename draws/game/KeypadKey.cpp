#include "draws/game/KeypadKey.h"

#include <QMouseEvent>
#include <QPainter>

KeypadKey::KeypadKey(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void KeypadKey::paintEvent(QPaintEvent *)
{
    if (!m_down)
        return;
    // A soft light over the key of the picture beneath, so a finger or mouse sees its press land.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
}

void KeypadKey::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_down = true;
    update();
    emit pressed();
}

void KeypadKey::mouseReleaseEvent(QMouseEvent *)
{
    m_down = false;
    update();
}
