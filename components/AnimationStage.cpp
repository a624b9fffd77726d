#include "components/AnimationStage.h"

#include "platform/TimeScale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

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
    connect(&m_model, &StageModel::needsPaint, this, &AnimationStage::onNeedsPaint);
    m_model.setSize(size());
}

AnimationStage::~AnimationStage()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void AnimationStage::setDesignSize(const QSize &size)
{
    m_designSize = size.isValid() && !size.isEmpty() ? size : QSize();
    m_model.setSize(isPresentingDesign() ? m_designSize : this->size());
    updatePresentation();
}

void AnimationStage::setMarginPicture(const QImage &picture, const QPoint &designOrigin)
{
    m_marginPicture = picture;
    m_marginOrigin = designOrigin;
    m_backdrop = QPixmap();
    update();
}

void AnimationStage::updatePresentation()
{
    QTransform presentation;
    if (isPresentingDesign()) {
        const double scale = std::min(double(width()) / m_designSize.width(), double(height()) / m_designSize.height());
        if (scale > 0) {
            // Whole-pixel margins, so the copied background and the sprites drawn over it line up exactly.
            const double left = std::round((width() - m_designSize.width() * scale) / 2);
            const double top = std::round((height() - m_designSize.height() * scale) / 2);
            presentation = QTransform(scale, 0, 0, scale, left, top);
        }
    }
    const bool changed = presentation != m_presentation;
    m_presentation = presentation;
    m_backdrop = QPixmap();
    update();
    if (changed)
        emit presentationChanged();
}

QRect AnimationStage::toWidget(const QRect &design) const
{
    if (m_presentation.isIdentity())
        return design;
    return m_presentation.mapRect(QRectF(design)).toAlignedRect();
}

QRegion AnimationStage::toWidget(const QRegion &design) const
{
    if (m_presentation.isIdentity() || design.isEmpty())
        return design;
    // One pixel more all round: smooth scaling spreads an edge pixel onto its neighbours.
    QRegion region;
    for (const QRect &rect : design)
        region |= toWidget(rect).adjusted(-1, -1, 1, 1);
    return region & rect();
}

QPoint AnimationStage::toDesign(const QPointF &widget) const
{
    if (m_presentation.isIdentity())
        return widget.toPoint();
    const QPointF p = m_presentation.inverted().map(widget);
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

void AnimationStage::refreshBackdrop()
{
    const QRegion changes = m_model.takeLayerChanges();
    const QImage &layer = m_model.backgroundLayer();
    const QRectF designArea = m_presentation.mapRect(QRectF(QPointF(0, 0), QSizeF(layer.size())));
    if (m_backdrop.size() != size()) {
        m_backdrop = QPixmap(size());
        QPainter p(&m_backdrop);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.fillRect(rect(), m_model.backgroundColor());
        if (!designArea.contains(QRectF(rect()))) {
            if (m_marginPicture.isNull()) {
                p.drawImage(QRectF(rect()), layer);
            } else {
                const QRectF aligned =
                    m_presentation.mapRect(QRectF(QPointF(-m_marginOrigin), QSizeF(m_marginPicture.size())));
                // A widget wider than even the margin picture gets it stretched underneath first.
                if (!aligned.contains(QRectF(rect())))
                    p.drawImage(QRectF(rect()), m_marginPicture);
                p.drawImage(aligned, m_marginPicture);
            }
        }
        p.drawImage(designArea, layer);
        return;
    }
    if (changes.isEmpty())
        return;
    QPainter p(&m_backdrop);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect &changed : changes) {
        // A little more of the layer than changed, so the smoothing at the edges samples the right neighbours.
        const QRect source = changed.adjusted(-2, -2, 2, 2) & layer.rect();
        p.save();
        p.setClipRect(toWidget(changed).adjusted(-1, -1, 1, 1));
        p.drawImage(m_presentation.mapRect(QRectF(source)), layer, QRectF(source));
        p.restore();
    }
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

void AnimationStage::onNeedsPaint()
{
    // A running frame timer paints at its next frame; otherwise one queued paint covers every operation the
    // current handler makes.
    if (m_inFrame || m_timer.isActive() || m_paintQueued)
        return;
    m_paintQueued = true;
    QMetaObject::invokeMethod(this, &AnimationStage::paintPending, Qt::QueuedConnection);
}

void AnimationStage::paintPending()
{
    m_paintQueued = false;
    const QRegion dirty = m_model.dirtyRegion();
    if (!dirty.isEmpty())
        update(toWidget(dirty));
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
    m_inFrame = true;
    m_model.step(whole);
    m_inFrame = false;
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
        repaint(toWidget(dirty));
}

void AnimationStage::paintEvent(QPaintEvent *event)
{
    // Operations made between frames (a sprite created, a fill) are collected here as well as by the timer.
    const QRegion pending = toWidget(m_model.takeDirtyRegion());
    QPainter painter(this);
    const QRegion region = event->region() | pending;
    if (!isPresentingDesign()) {
        m_model.takeLayerChanges(); // the layer is painted from the model as it is
        m_model.render(painter, region);
    } else {
        refreshBackdrop();
        for (const QRect &rect : region)
            painter.drawPixmap(rect.topLeft(), m_backdrop, rect);
        painter.setClipRegion(region);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(m_presentation);
        const QRect designBounds =
            m_presentation.inverted().mapRect(QRectF(region.boundingRect())).toAlignedRect().adjusted(-1, -1, 1, 1);
        m_model.renderSprites(painter, designBounds);
    }
    if (!pending.isEmpty())
        update(pending);
    ++m_framesPainted;
}

void AnimationStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!isPresentingDesign())
        m_model.setSize(size());
    updatePresentation();
}

void AnimationStage::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(toDesign(event->position()));
}

void AnimationStage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonPressed(toDesign(event->position()));
}

void AnimationStage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonReleased(toDesign(event->position()));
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
