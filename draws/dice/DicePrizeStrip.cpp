/*
 * Draws a frame and moves a ribbon with a caption and nine faces across it. The ribbon's position
 * is held in whole design pixels and turned into widget pixels when it is placed, so a change of
 * scale does not disturb the scrolling. advance() moves the position, shifts the pixels already
 * drawn where it can, and then places the ribbon. Frame and ribbon are each painted from a cached
 * picture, which a change of scale or size drops and the next paint event rebuilds.
 */
#include "draws/dice/DicePrizeStrip.h"

#include "components/ColumnCaption.h"
#include "draws/dice/DiceGeometry.h"
#include "draws/dice/DicePanel.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

using G = DiceGeometry;

// Rounds both edges and takes the difference, instead of rounding the width, so neighbours stay
// joined. At scale 1.5 a box from 1 to 2 becomes 2 to 3, and one starting at 2 begins at 3.
QRect scaled(const QRect &design, double scale)
{
    const int left = int(std::lround(design.left() * scale)), top = int(std::lround(design.top() * scale));
    return QRect(left, top, int(std::lround((design.left() + design.width()) * scale)) - left,
                 int(std::lround((design.top() + design.height()) * scale)) - top);
}

} // namespace

DicePrizeStrip::DicePrizeStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("外形框1"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("外形框2"));
    m_strip->setAttribute(Qt::WA_OpaquePaintEvent); // the ribbon is painted over the frame behind it
    // The ribbon is a plain QWidget, so its painting is done in this class's event filter.
    m_strip->installEventFilter(this);
    m_caption = new ColumnCaption(m_strip);
    m_caption->setObjectName(QStringLiteral("透明标签2"));
    m_caption->setText(QStringLiteral("一等奖               二等奖               三等奖"));
    for (std::size_t i = 0; i < m_faceBoxes.size(); ++i) {
        m_faceBoxes[i] = new QLabel(m_strip);
        m_faceBoxes[i]->setObjectName(QStringLiteral("图片框%1").arg(5 + int(i)));
        m_faceBoxes[i]->setScaledContents(true);
    }
    // Needs the caption and all face boxes to exist, since it sets the geometry of each.
    setScale(1.0);
    restart();
}

void DicePrizeStrip::setFaces(const std::array<int, 9> &faces)
{
    m_faces = faces;
    for (std::size_t i = 0; i < faces.size(); ++i)
        m_faceBoxes[i]->setPixmap(DicePanel::smallFace(faces[i]));
}

// The visible width in design pixels: 1500 pixels at scale 1.5 give 1000. It does not fall below
// the designed frame width, even while the widget is still small.
int DicePrizeStrip::frameDesignWidth() const
{
    return std::max(G::kStripFrame.width, int(std::lround(width() / m_scale)));
}

void DicePrizeStrip::setScale(double scale)
{
    // A zero or negative scale becomes 1, because frameDesignWidth() divides by it.
    m_scale = scale > 0 ? scale : 1.0;
    m_frame = QPixmap();
    m_stripPicture = QPixmap();
    const QSize stripSize = scaled(QRect(0, 0, G::kStripWidth, G::kStripHeight), m_scale).size();
    m_strip->resize(stripSize);
    m_caption->setGeometry(scaled(QRect(0, 0, G::kStripWidth, G::kStripHeight), m_scale));
    m_caption->setGrid({int(std::lround(G::kStripGroups[0] * m_scale)), int(std::lround(G::kStripGroups[1] * m_scale)),
                        int(std::lround(G::kStripGroups[2] * m_scale))},
                       stripSize.height());
    // The font shrinks with the scale but stops at 8 pixels: at 0.4, 17 would round to 7.
    m_caption->setStyleSheet(QStringLiteral("color: #ffe9a8; font-size: %1px; font-weight: bold;")
                                 .arg(std::max(8, int(std::lround(17 * m_scale)))));
    for (int prize = 1; prize <= 3; ++prize) {
        for (int die = 1; die <= 3; ++die) {
            const G::Rect r = G::stripFace(prize, die);
            // Index in prize order: prize 2, die 3 gives (2 - 1) * 3 + 3 - 1 = 5, matching the
            // order setFaces() takes.
            m_faceBoxes[std::size_t((prize - 1) * 3 + die - 1)]->setGeometry(
                scaled(QRect(r.left, r.top, r.width, r.height), m_scale));
        }
    }
    // The design position is unchanged; only its pixel position has to be worked out again.
    placeStrip();
    update();
}

void DicePrizeStrip::restart()
{
    m_left = frameDesignWidth();
    placeStrip();
}

void DicePrizeStrip::advance(int ticks)
{
    // Re-entry is a jump to the other side, not a shift, so the drawn pixels cannot be reused
    // then.
    bool reentered = false;
    for (int i = 0; i < ticks; ++i) {
        if (m_left + G::kStripWidth <= 0) {
            m_left = frameDesignWidth();
            reentered = true;
        }
        --m_left;
    }
    // The frame looks the same all along, so scrolling it with the strip on it shifts the pixels already drawn and
    // repaints only the column it uncovers at the right.
    const int x = int(std::lround(m_left * m_scale));
    // QWidget::scroll() moves the children too, so the ribbon travels with the pixels. At small
    // scales several ticks can round to the same x; then nothing is scrolled.
    if (const int dx = x - m_strip->x(); dx != 0 && !reentered && isVisible())
        scroll(dx, 0);
    // Sets the exact position also when scrolling was skipped: on re-entry, or while hidden.
    placeStrip();
}

void DicePrizeStrip::placeStrip()
{
    const int top = int(std::lround((G::kStripFrame.height - G::kStripHeight) / 2.0 * m_scale));
    m_strip->move(int(std::lround(m_left * m_scale)), top);
}

void DicePrizeStrip::resizeEvent(QResizeEvent *event)
{
    m_frame = QPixmap();
    // The ribbon's picture contains a slice of the frame scaled to this widget's height, so it
    // goes stale even though the ribbon keeps its own size.
    m_stripPicture = QPixmap();
    QWidget::resizeEvent(event);
}

void DicePrizeStrip::composeStripPicture()
{
    // The frame's picture changes only from top to bottom, so any slice of it lies behind the strip.
    const QImage frame =
        QImage(QStringLiteral(":/pictures/dice/strip_frame.png"))
            .scaled(m_strip->width(), std::max(1, height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage composed(m_strip->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&composed);
    // Shifted up by the ribbon's top, so that the part of the frame behind the ribbon lands in the
    // picture. The ribbon must therefore have been placed before this runs.
    p.drawImage(QPoint(0, -m_strip->y()), frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(composed.rect(), QImage(QStringLiteral(":/pictures/dice/strip.png")));
    p.end();
    m_stripPicture = QPixmap::fromImage(composed);
}

bool DicePrizeStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strip && event->type() == QEvent::Paint) {
        if (m_stripPicture.size() != m_strip->size())
            composeStripPicture();
        QPainter p(m_strip);
        const QRect area = static_cast<QPaintEvent *>(event)->rect();
        // Copies only the exposed area; source and target rectangle agree because the picture has
        // the ribbon's size.
        p.drawPixmap(area, m_stripPicture, area);
        // Keeps the widget's own paint handler from running; the caption and faces are child
        // widgets and paint themselves afterwards.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DicePrizeStrip::paintEvent(QPaintEvent *event)
{
    if (m_frame.size() != size())
        m_frame = QPixmap::fromImage(QImage(QStringLiteral(":/pictures/dice/strip_frame.png"))
                                         .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter p(this);
    p.drawPixmap(event->rect(), m_frame, event->rect());
}
