#pragma once
#include <QWidget>

class QTimer;

// The little sound-level animation beside the voice buttons: it moves while the schedule is active and
// rests otherwise. A few frames a second keep the idle console cheap.
class VoiceActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceActivityIndicator(QWidget *parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_phase = 0;
};
