/*
 * Paints one photo centred over a dark gradient; the scaled copy is made at the first paint after
 * the photo or the box size changes and reused until then.
 */
#include "draws/photo/PhotoFrame.h"

#include <QPainter>

PhotoFrame::PhotoFrame(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the whole box itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PhotoFrame::setImage(const QImage &image)
{
    m_image = image;
    m_scaled = QImage();
    update();
    emit imageChanged();
}

void PhotoFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scaled = QImage();
}

void PhotoFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, QColor(0x2a, 0x0c, 0x16));
    face.setColorAt(1, QColor(0x12, 0x06, 0x0c));
    p.fillRect(rect(), face);
    if (m_image.isNull())
        return;
    if (m_scaled.isNull())
        m_scaled = m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPoint((width() - m_scaled.width()) / 2, (height() - m_scaled.height()) / 2), m_scaled);
}
