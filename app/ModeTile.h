#pragma once
#include <QList>
#include <QPixmap>
#include <QWidget>

class QTimer;

// One of the six 100×100 animated mode pictures of the mode page. The frames come from one picture strip
// (frames side by side); the tile shows its first frame while it is still and plays the loop while it is
// animating. Only the tile of the panel on view animates, and a hidden tile never keeps its timer running.
class ModeTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr int frameSize = 100;
    // The time each frame stays on view.
    static constexpr int framePeriodMs = 90;

    explicit ModeTile(QWidget *parent = nullptr);

    // Cuts strip into square frames of the strip's height.
    void setFrameStrip(const QPixmap &strip);
    // The still frame now, the strip (a resource path) decoded only when the tile first plays.
    void setFrameSources(const QPixmap &still, const QString &stripPath);
    void setFrames(const QList<QPixmap> &frames);
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int currentFrame() const { return m_current; }

    void setAnimating(bool animating);
    bool isAnimating() const { return m_animating; }
    // Whether the frame timer runs now (animating and on view).
    bool isPlaying() const;

    // Moves to the next frame, as one tick of the timer does.
    void advanceFrame();

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    QList<QPixmap> m_frames;
    QString m_pendingStrip;
    QTimer *m_timer = nullptr;
    int m_current = 0;
    bool m_animating = false;
};
