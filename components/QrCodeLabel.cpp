#include "components/QrCodeLabel.h"

#include <QPainter>
#include <algorithm>

QrCodeLabel::QrCodeLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void QrCodeLabel::setText(const QString &text)
{
    m_text = text;
    // Medium correction survives a little glare or a smudged screen and keeps the modules large.
    m_code = QrCode::encode(text.toUtf8(), QrCode::Level::Medium);
    update();
}

int QrCodeLabel::moduleSize() const
{
    if (m_code.isNull())
        return 0;
    // The division rounds down to whole pixels: 29 modules plus 8 quiet ones in 300 pixels give
    // 300 / 37 = 8, a square of 296 with 2 pixels left on each side.
    return std::min(width(), height()) / (m_code.width() + 2 * kQuietModules);
}

void QrCodeLabel::paintEvent(QPaintEvent *)
{
    const int module = moduleSize();
    if (module < 1)
        return;
    // The white square fills the label, so the quiet zone takes what whole modules leave (at least its 4 modules).
    const int side = std::min(width(), height());
    const QPoint origin((width() - side) / 2, (height() - side) / 2);
    QPainter p(this);
    p.fillRect(QRect(origin, QSize(side, side)), Qt::white);
    const int first = (side - m_code.width() * module) / 2;
    for (int y = 0; y < m_code.width(); ++y) {
        for (int x = 0; x < m_code.width(); ++x) {
            if (m_code.isDark(x, y))
                p.fillRect(origin.x() + first + x * module, origin.y() + first + y * module, module, module, Qt::black);
        }
    }
}
