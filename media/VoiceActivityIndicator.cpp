/*
 * Draws a round speaker badge with seven level bars beside it and moves the bars while running. A
 * timer advances one frame counter, and the bar heights follow from that counter alone; no real
 * sound level is read. The timer needs both the run flag and a visible widget, so setRunning and
 * the show and hide events start and stop it between them. A tick repaints only the bars, while a
 * change of the flag repaints everything, because the badge changes colour too.
 */
#include "media/VoiceActivityIndicator.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

VoiceActivityIndicator::VoiceActivityIndicator(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this] {
        ++m_phase;
        // Painted in this turn of the event loop: an update would wake it once more for the paint. Only the
        // bars move: the badge and what lies behind it are left alone.
        repaint(barsArea());
    });
}

void VoiceActivityIndicator::setRunning(bool running)
{
    m_running = running;
    // While the widget is hidden only the flag is kept, and showEvent starts the timer later.
    if (running && isVisible())
        m_timer->start();
    else
        m_timer->stop();
    update();
}

bool VoiceActivityIndicator::isRunning() const
{
    return m_running;
}

void VoiceActivityIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_running)
        m_timer->start();
}

void VoiceActivityIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The flag and the frame counter stay, so the next showEvent takes the movement up where it
    // stopped.
    m_timer->stop();
}

QRect VoiceActivityIndicator::barsArea() const
{
    // The bars start 6 pixels right of the round badge, which is as wide as the widget is high.
    const int left = height() - 1 + 6 - 1;
    // One pixel is left for the soft edge of the first bar: at a height of 36 the badge ends at
    // 35, this area begins at 40 and the bars at 41.
    return QRect(left, 0, width() - left, height());
}

void VoiceActivityIndicator::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);

    // A round speaker badge on the left, level bars on the right.
    const qreal d = area.height();
    QRectF badge(area.left(), area.top(), d, d);
    // A tick's area stays clear of the badge even with the two pixels added for its outline, so
    // the badge is not drawn again.
    if (event->rect().intersects(badge.toAlignedRect().adjusted(-2, -2, 2, 2)))
        paintBadge(p, badge);
    paintBars(p, area, badge);
}

void VoiceActivityIndicator::paintBadge(QPainter &p, const QRectF &badge) const
{
    const qreal d = badge.height();
    QRadialGradient glow(badge.center() - QPointF(d * 0.15, d * 0.15), d * 0.7);
    const bool running = m_running;
    glow.setColorAt(0, running ? QColor(255, 120, 110) : QColor(190, 110, 110));
    glow.setColorAt(1, running ? QColor(150, 12, 28) : QColor(96, 40, 48));
    p.setPen(QPen(QColor(232, 190, 92), 1.5));
    p.setBrush(glow);
    p.drawEllipse(badge);

    QPainterPath speaker;
    const qreal u = d / 10.0;
    const QPointF c = badge.center();
    speaker.moveTo(c + QPointF(-3 * u, -1.3 * u));
    speaker.lineTo(c + QPointF(-1.5 * u, -1.3 * u));
    speaker.lineTo(c + QPointF(1 * u, -3.3 * u));
    speaker.lineTo(c + QPointF(1 * u, 3.3 * u));
    speaker.lineTo(c + QPointF(-1.5 * u, 1.3 * u));
    speaker.lineTo(c + QPointF(-3 * u, 1.3 * u));
    speaker.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 241, 193));
    p.drawPath(speaker);
    p.setPen(QPen(QColor(255, 241, 193), 1.2 * u / 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree: this one runs from -50 to +50 degrees, open
    // towards the speaker.
    p.drawArc(QRectF(c.x() - 1 * u, c.y() - 2.5 * u, 5 * u, 5 * u), -50 * 16, 100 * 16);
}

void VoiceActivityIndicator::paintBars(QPainter &p, const QRectF &area, const QRectF &badge) const
{
    const bool running = m_running;
    const int bars = 7;
    const qreal left = badge.right() + 6;
    const qreal gap = 3;
    const qreal barWidth = std::max<qreal>(3, (area.right() - left - gap * (bars - 1)) / bars);
    for (int i = 0; i < bars; ++i) {
        // Running levels lie between 0.25 and 1, and the terms in i keep the bars out of step. At
        // rest 0.18, 0.22 and 0.26 repeat.
        const qreal level = running ? 0.25 + 0.75 * std::fabs(std::sin((m_phase + i * 1.7) * 0.9 + i * i * 0.3))
                                    : 0.18 + 0.04 * (i % 3);
        const qreal h = std::max<qreal>(3, level * area.height());
        QRectF bar(left + i * (barWidth + gap), area.bottom() - h, barWidth, h);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, running ? QColor(255, 222, 120) : QColor(200, 170, 120));
        g.setColorAt(1, running ? QColor(214, 60, 40) : QColor(120, 70, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(bar, 1.5, 1.5);
    }
}
