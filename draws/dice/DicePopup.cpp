/*
 * Paints either a picture cropped to fill the widget or, without one, a gold-rimmed red panel.
 * setPicture() only stores the image and asks for a repaint; the scaled copy is made in
 * paintEvent() when first needed and kept until the picture or the size changes. loadPicture()
 * stands apart from the widget's state and limits the size at which large files are decoded.
 */
#include "draws/dice/DicePopup.h"

#include "formats/Picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {

// Beyond this many pixels a picture is decoded reduced to the pop-up's size.
constexpr qint64 kFullDecodePixels = 16'000'000;

} // namespace

DicePopup::DicePopup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("图片框1"));
    // Leaves the area outside the rounded corners see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void DicePopup::setPicture(const QImage &picture)
{
    m_picture = picture;
    // The painter compares only sizes, so without this a new picture at an unchanged widget size
    // would leave the old one on show.
    m_shown = QPixmap();
    update();
}

QImage DicePopup::loadPicture(const QString &path, const QSize &shownSize)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return {};
    const QSize size = Picture::fileSize(path);
    if (size.isEmpty())
        return {};
    // Widened to 64 bits before multiplying: 50000 x 50000 is 2.5 billion and would overflow an
    // int.
    if (qint64(size.width()) * size.height() <= kFullDecodePixels)
        return Picture::load(path);
    QImageReader reader(path);
    // Twice the shown size leaves detail for the smooth scaling when painting. An 8000 x 4000 file
    // for a 300 x 200 pop-up is decoded at 800 x 400, which covers 600 x 400.
    reader.setScaledSize(size.scaled(shownSize * 2, Qt::KeepAspectRatioByExpanding));
    return reader.read();
}

void DicePopup::resizeEvent(QResizeEvent *event)
{
    m_shown = QPixmap();
    QWidget::resizeEvent(event);
}

void DicePopup::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    if (!m_picture.isNull()) {
        // A dropped copy has size 0 x 0 and so differs from the widget, whose empty sizes have
        // already returned above.
        if (m_shown.size() != size()) {
            // Filled without distortion: the picture covers the pop-up, its middle kept.
            const QImage scaled = m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // Cuts the overhang equally from both sides: 400 x 200 in a 100 x 100 widget scales to
            // 200 x 100 and is copied from x = 50.
            m_shown = QPixmap::fromImage(
                scaled.copy((scaled.width() - width()) / 2, (scaled.height() - height()) / 2, width(), height()));
        }
        p.drawPixmap(0, 0, m_shown);
        return;
    }
    // The empty panel: a gold rim around a red field.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = std::min(outer.width(), outer.height()) * 0.06;
    QPainterPath rim;
    rim.addRoundedRect(outer, radius, radius);
    QLinearGradient gold(outer.topLeft(), outer.bottomLeft());
    gold.setColorAt(0, QColor(0xff, 0xf1, 0xc1));
    gold.setColorAt(0.5, QColor(0xf2, 0xc7, 0x5c));
    gold.setColorAt(1, QColor(0xb0, 0x7c, 0x26));
    p.fillPath(rim, gold);
    // The rim is 2% of the shorter side but at least 2 pixels, so it stays visible while the
    // pop-up is small.
    const qreal edge = std::max(2.0, std::min(outer.width(), outer.height()) * 0.02);
    const QRectF innerRect = outer.adjusted(edge, edge, -edge, -edge);
    QPainterPath inner;
    inner.addRoundedRect(innerRect, radius * 0.8, radius * 0.8);
    QRadialGradient red(innerRect.center() - QPointF(0, innerRect.height() * 0.3), std::max(1.0, innerRect.width()));
    red.setColorAt(0, QColor(0xe0, 0x22, 0x30));
    red.setColorAt(1, QColor(0x6e, 0x06, 0x14));
    p.fillPath(inner, red);
}
