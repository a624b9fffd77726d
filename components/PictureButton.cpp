/*
 * Draws a button from picture slots, each holding a pixmap or a resource name still to be decoded.
 * Setters and the enter and leave events record the new state and call update(); the next paint
 * picks its picture afresh through currentPicture(), so no chosen picture has to be kept in step.
 */
#include "components/PictureButton.h"

#include "formats/BuiltInPicture.h"

#include <QFile>
#include <QPainter>

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::Picture::set(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    m_resource.clear();
}

void PictureButton::Picture::set(const QString &resource)
{
    m_pixmap = QPixmap();
    m_resource = resource;
}

// Decodes on the first call and keeps the result, hence the mutable members. The name is cleared
// even when the load yields a null pixmap, so a failed load is not repeated at every paint.
const QPixmap &PictureButton::Picture::get() const
{
    if (!m_resource.isEmpty()) {
        m_pixmap = QPixmap::fromImage(BuiltInPicture::load(m_resource));
        m_resource.clear();
    }
    return m_pixmap;
}

void PictureButton::setNormalPicture(const QPixmap &p)
{
    m_normal.set(p);
    update();
}

void PictureButton::setHotPicture(const QPixmap &p)
{
    m_hot.set(p);
    update();
}

void PictureButton::setNormalPicture(const QString &resource)
{
    m_normal.set(resource);
    update();
}

void PictureButton::setHotPicture(const QString &resource)
{
    m_hot.set(resource);
    update();
}

void PictureButton::setPressedPicture(const QPixmap &p)
{
    m_pressed.set(p);
    update();
}

void PictureButton::setDisabledPicture(const QPixmap &p)
{
    m_disabled.set(p);
    update();
}

QPixmap PictureButton::currentPicture() const
{
    if (!isEnabled())
        return m_disabled.isNull() ? m_normal.get() : m_disabled.get();
    if (isDown() && !m_pressed.isNull())
        return m_pressed.get();
    // Hover is tested first because isNull() itself decodes the hot picture. A button held down
    // without a pressed picture also lands here.
    if ((m_hover || isDown()) && !m_hot.isNull())
        return m_hot.get();
    return m_normal.get();
}

// Device-independent pixels: an 80 x 60 pixmap of ratio 2 asks for 40 x 30.
QSize PictureButton::sizeHint() const
{
    return m_normal.isNull() ? QSize(40, 30) : m_normal.get().deviceIndependentSize().toSize();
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
