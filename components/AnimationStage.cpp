#include "components/AnimationStage.h"

#include "platform/TimeScale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

AnimationStage::AnimationStage(QWidget *parent) : QWidget(parent)
{
    // The stage paints every pixel itself from its background layer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimationStage::onFrame);

    connect(&m_model, &StageModel::rotationStopped, this, &AnimationStage::rotationStopped);
    connect(&m_model, &StageModel::animationFinished, this, &AnimationStage::animationFinished);
    connect(&m_model, &StageModel::spritePositionChanged, this, &AnimationStage::spritePositionChanged);
    connect(&m_model, &StageModel::watchedKeyPressed, this, &AnimationStage::watchedKeyPressed);
    connect(&m_model, &StageModel::activityStarted, this, &AnimationStage::wake);
    m_model.setSize(size());
}

AnimationStage::~AnimationStage()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void AnimationStage::watchKeys(int repeatMs, const QList<int> &keyCodes)
{
    m_model.watchKeys(repeatMs, keyCodes);
    if (!m_filtering && !keyCodes.isEmpty()) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void AnimationStage::unwatchKeys()
{
    m_model.unwatchKeys();
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
}

void AnimationStage::setAutoStep(bool on)
{
    m_autoStep = on;
    if (!on)
        m_timer.stop();
    else
        wake();
}

void AnimationStage::wake()
{
    // Operations called outside a frame need painting too; the next frame (or this queued update) shows them.
    if (!m_autoStep || m_timer.isActive())
        return;
    m_clock.start();
    m_carryMs = 0;
    m_timer.start(TimeScale::scaledPeriod(kFramePeriodMs));
}

void AnimationStage::onFrame()
{
    // Real time becomes program time through the time scale; a long stall (or a factor of 0) advances at most
    // kMaxFrameMs, so a sprite never jumps across the stage.
    const qint64 realMs = m_clock.restart();
    const double factor = TimeScale::factor();
    double programMs = factor > 0 ? realMs / factor + m_carryMs : kMaxFrameMs;
    programMs = std::min(programMs, double(kMaxFrameMs));
    const int whole = int(programMs);
    m_carryMs = factor > 0 ? programMs - whole : 0;
    m_model.step(whole);
    flushDirty();
    if (m_model.isIdle()) {
        m_timer.stop();
        return;
    }
    // Under a compressed time scale (tests) there is no frame rate to keep, so nothing is turned ahead.
    if (factor > 0)
        m_model.prepareTurns(kPrepareBudgetMs);
}

void AnimationStage::flushDirty()
{
    // Painted at once, so that the frame is on screen before any picture is turned ahead for the next one.
    const QRegion dirty = m_model.takeDirtyRegion();
    if (!dirty.isEmpty())
        repaint(dirty);
}

void AnimationStage::paintEvent(QPaintEvent *event)
{
    // Operations made between frames (a sprite created, a fill) are collected here as well as by the timer.
    const QRegion pending = m_model.takeDirtyRegion();
    QPainter painter(this);
    m_model.render(painter, event->region() | pending);
    if (!pending.isEmpty())
        update(pending);
    ++m_framesPainted;
}

void AnimationStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model.setSize(size());
}

void AnimationStage::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->position().toPoint());
}

void AnimationStage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonPressed(event->position().toPoint());
}

void AnimationStage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonReleased(event->position().toPoint());
}

bool AnimationStage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key event travels from the focus widget up through its parents; the model ignores a press of a key
        // it already holds, so meeting the same press again on the way counts once.
        auto *key = static_cast<QKeyEvent *>(event);
        auto *target = qobject_cast<QWidget *>(watched);
        if (!key->isAutoRepeat() && target && target->window() == window())
            m_model.keyPressed(StageModel::virtualKey(key->key()), key->modifiers());
        break;
    }
    case QEvent::KeyRelease: {
        // A release counts wherever it lands (a message box may have taken the focus while the key was down).
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            m_model.keyReleased(StageModel::virtualKey(key->key()));
        break;
    }
    case QEvent::WindowDeactivate:
        if (watched == window())
            m_model.releaseAllKeys();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
