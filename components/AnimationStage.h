#pragma once
#include "components/StageModel.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QTransform>
#include <QWidget>

class SpriteTemplate;

// The sprite stage under every game screen (`动画框1`): a background picture with sprites above it.
//
// How the pieces fit: SpriteTemplate holds a picture (the form's `动画物体` controls); StageModel holds the
// sprites made from templates, steps their rotations, advances and animations by elapsed time and answers the
// pixel-exact hit tests; this widget owns one model, runs its frame timer, feeds it keys and paints it. Screens
// call the operations below (they forward to the model) and connect to the signals.
//
// The frame timer runs only while something moves (the model is not idle), about 60 times a second. Each frame
// steps the model by the time that has passed, converted through the time scale (real time divided by the factor;
// under a factor of 0 each frame counts as kMaxFrameMs), then repaints only what changed. On an idle stage an
// operation (a sprite created, moved or destroyed, a fill, a new background) schedules one paint of what it
// changed, once the handler that called it has returned; several operations in one handler share that paint. Durations
// given to the operations are program time: they are not scaled again by the caller.
//
// A screen designed for one size (1024×768) gives the stage that design size: the model then keeps it whatever
// the widget's size, and the widget presents the scene scaled by one factor (the largest that fits) and centred,
// the margins covered by the margin picture (or the background stretched), never by flat bars. Everything the
// model answers (boxes, hits, collisions) and the mouse positions the stage reports stay in design pixels;
// controls placed over the stage follow presentation() and presentationChanged().
class AnimationStage : public QWidget
{
    Q_OBJECT
public:
    // Real period of the frame timer at a time scale of 1, and the most program time one frame may advance.
    static constexpr int kFramePeriodMs = 16;
    static constexpr int kMaxFrameMs = 50;
    // Time each frame may spend, after painting, turning the pictures a rotation will need next.
    static constexpr double kPrepareBudgetMs = 3.0;

    explicit AnimationStage(QWidget *parent = nullptr);
    ~AnimationStage() override;

    StageModel &model() { return m_model; }
    const StageModel &model() const { return m_model; }

    // `背景图片`; the stage's size follows the widget.
    void setBackgroundPicture(const QImage &picture,
                              StageModel::BackgroundLayout layout = StageModel::BackgroundLayout::Natural)
    {
        m_model.setBackground(picture, layout);
    }
    // The size the scene is designed for; an invalid size (the default) makes the stage follow the widget, unscaled.
    void setDesignSize(const QSize &size);
    QSize designSize() const { return m_designSize; }
    bool isPresentingDesign() const { return m_designSize.isValid(); }
    // A picture that continues the background beyond the design area; `designOrigin` is where the design area's
    // top-left corner lies in it (both at design scale). Shown at the design's scale where the widget is wider or
    // taller than the scaled design, so the scene continues seamlessly into the margins.
    void setMarginPicture(const QImage &picture, const QPoint &designOrigin);
    // Design pixels → widget pixels: a uniform scale and a translation (the identity without a design size).
    QTransform presentation() const { return m_presentation; }
    double presentationScale() const { return m_presentation.m11(); }
    // A design rectangle as the widget shows it, and a widget position in design pixels.
    QRect toWidget(const QRect &design) const;
    QPoint toDesign(const QPointF &widget) const;

    void setBrushColor(const QColor &colour) { m_model.setBrushColor(colour); } // `刷子颜色`
    QColor brushColor() const { return m_model.brushColor(); }
    void fillStageRect(int left, int top, int right, int bottom) { m_model.fillRect(left, top, right, bottom); }

    int createSprite(const SpriteTemplate &spriteTemplate, int x, int y, bool visible = true)
    {
        return m_model.createSprite(spriteTemplate, x, y, visible);
    }
    void destroySprites(const QList<int> &ids) { m_model.destroySprites(ids); }
    void destroySprite(int id) { m_model.destroySprite(id); }
    void destroyAllSprites() { m_model.destroyAllSprites(); }
    void showSprite(int id, bool visible) { m_model.showSprite(id, visible); }
    void moveSprite(int id, int x, int y) { m_model.moveSprite(id, x, y); }
    bool spritesOverlap(int first, int second) const { return m_model.spritesOverlap(first, second); }
    bool spriteTouchesRect(int id, int left, int top, int width, int height) const
    {
        return m_model.spriteTouchesRect(id, left, top, width, height);
    }
    void startRotation(int id, int stepDegrees, int intervalMs, int budgetDegrees = 0, int durationMs = 0)
    {
        m_model.startRotation(id, stepDegrees, intervalMs, budgetDegrees, durationMs);
    }
    void playAnimation(int id, int count) { m_model.playAnimation(id, count); }
    void startAdvance(int id, int stepPixels, int intervalMs, int distancePixels)
    {
        m_model.startAdvance(id, stepPixels, intervalMs, distancePixels);
    }
    // Keys are watched in the whole window of the stage, whichever control has the focus (the phone box included);
    // the key still reaches that control.
    void watchKeys(int repeatMs, const QList<int> &keyCodes);
    void unwatchKeys();

    // Off: the frame timer never runs, and a test steps model() itself. On by default.
    void setAutoStep(bool on);
    bool isTimerRunning() const { return m_timer.isActive(); }
    int framesPainted() const { return m_framesPainted; }

signals:
    // `自动旋转停止`, `动画播放完毕`, `物体位置已改变`, `监视键被按下`: forwarded from the model.
    void rotationStopped(int id);
    void animationFinished(int id);
    void spritePositionChanged(int id, int x, int y);
    void watchedKeyPressed(int keyCode, Qt::KeyboardModifiers modifiers);
    // The stage's mouse events, with the position on the stage.
    void mouseMoved(const QPoint &position);
    void leftButtonPressed(const QPoint &position);
    void leftButtonReleased(const QPoint &position);
    // The widget's size changed how the design is presented (scale or margins).
    void presentationChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFrame();
    void wake();
    void onNeedsPaint();
    void paintPending();
    void flushDirty();
    void updatePresentation();
    QRegion toWidget(const QRegion &design) const;
    void refreshBackdrop();

    StageModel m_model;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_carryMs = 0;
    bool m_autoStep = true;
    bool m_filtering = false;
    bool m_inFrame = false;
    bool m_paintQueued = false;
    int m_framesPainted = 0;

    QSize m_designSize;
    QImage m_marginPicture;
    QPoint m_marginOrigin;
    QTransform m_presentation;
    // The margins and the scaled background layer at the widget's size, so that a frame only copies pixels.
    QPixmap m_backdrop;
};
