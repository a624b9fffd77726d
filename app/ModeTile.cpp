/*
 * Plays a list of square frames in a widget and reports a left double-click. Changes of frames, of
 * the animation flag and of visibility go through updateTimer, which alone starts and stops the
 * timer; each tick steps m_current and paintEvent draws that frame. A strip path left by
 * setFrameSources is loaded when the tile next turns from still to animating.
 */
#include "app/ModeTile.h"

#include "platform/TimeScale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

ModeTile::ModeTile(QWidget *parent) : QWidget(parent)
{
    setFixedSize(frameSize, frameSize);
    setCursor(Qt::PointingHandCursor);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ModeTile::advanceFrame);
}

void ModeTile::setFrameStrip(const QPixmap &strip)
{
    QList<QPixmap> frames;
    const int side = strip.height();
    // A null strip has height 0, and with that step the loop would never end. Only whole squares
    // are cut: 350 by 100 gives frames at 0, 100 and 200.
    if (side > 0) {
        for (int x = 0; x + side <= strip.width(); x += side)
            frames.append(strip.copy(x, 0, side, side));
    }
    setFrames(frames);
}

void ModeTile::setFrameSources(const QPixmap &still, const QString &stripPath)
{
    setFrames({still});
    // Has to follow setFrames, which clears the pending path.
    m_pendingStrip = stripPath;
}

void ModeTile::setFrames(const QList<QPixmap> &frames)
{
    m_pendingStrip.clear();
    m_frames = frames;
    m_current = 0;
    updateTimer();
    update();
}

void ModeTile::setAnimating(bool animating)
{
    if (m_animating == animating)
        return;
    m_animating = animating;
    if (animating && !m_pendingStrip.isEmpty())
        setFrameStrip(QPixmap(m_pendingStrip));
    if (!animating) {
        // A still tile shows its title frame.
        m_current = 0;
        update();
    }
    updateTimer();
}

bool ModeTile::isPlaying() const
{
    return m_timer->isActive();
}

void ModeTile::advanceFrame()
{
    // Also keeps the modulo below from dividing by zero when there are no frames.
    if (m_frames.size() < 2)
        return;
    m_current = (m_current + 1) % static_cast<int>(m_frames.size());
    update();
}

void ModeTile::updateTimer()
{
    const bool play = m_animating && isVisible() && m_frames.size() > 1;
    // A running timer is left alone, because start() would begin its interval again.
    if (play && !m_timer->isActive())
        m_timer->start(TimeScale::scaledPeriod(framePeriodMs));
    else if (!play)
        m_timer->stop();
}

void ModeTile::paintEvent(QPaintEvent *)
{
    if (m_frames.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), m_frames.at(m_current));
}

void ModeTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ModeTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void ModeTile::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}
