#pragma once
#include <QWidget>

class QPainter;
class QTimer;

// The little sound-level animation beside the voice buttons: it moves while the schedule is active and
// rests otherwise. Four frames a second keep the idle console cheap, and none at all while the voice page is out
// of sight (the schedule then runs on without waking the console for a picture nobody sees).
class VoiceActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceActivityIndicator(QWidget *parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRect barsArea() const;
    void paintBadge(QPainter &p, const QRectF &badge) const;
    void paintBars(QPainter &p, const QRectF &area, const QRectF &badge) const;

    QTimer *m_timer;
    int m_phase = 0;
    bool m_running = false;
};
