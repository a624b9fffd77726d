#include "components/PictureButton.h"

#include <QPainter>

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setNormalPicture(const QPixmap &p)
{
    m_normal = p;
    update();
}

void PictureButton::setHotPicture(const QPixmap &p)
{
    m_hot = p;
    update();
}

void PictureButton::setPressedPicture(const QPixmap &p)
{
    m_pressed = p;
    update();
}

void PictureButton::setDisabledPicture(const QPixmap &p)
{
    m_disabled = p;
    update();
}

QPixmap PictureButton::currentPicture() const
{
    if (!isEnabled())
        return m_disabled.isNull() ? m_normal : m_disabled;
    if (isDown() && !m_pressed.isNull())
        return m_pressed;
    if ((m_hover || isDown()) && !m_hot.isNull())
        return m_hot;
    return m_normal;
}

QSize PictureButton::sizeHint() const
{
    return m_normal.isNull() ? QSize(40, 30) : m_normal.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pic = currentPicture();
    if (pic.isNull())
        return;
    if (!isEnabled() && m_disabled.isNull())
        painter.setOpacity(0.45);
    painter.drawPixmap(rect(), pic);
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
