#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

// Processor time of the calling thread in ms: what the GUI thread spent, whatever else the machine runs.
double threadCpuMs();

// A silent MP3 (MPEG-1 layer III, 128 kbps, 44.1 kHz) of about that many seconds, for the mixer to open and play.
QByteArray silentMp3(int seconds = 10);

// Watches the GUI thread from the outside, without a hook in the program: a wake is the stretch from the first
// event after the event loop last went to sleep until it goes to sleep again; a frame is a wake in which the
// watched widget was painted. For each frame: its wall time and the thread's processor time (on a busy machine the
// wall time also holds the time other processes had the processor), and the interval from the previous frame's
// paint to this one's (what the audience sees as the frame rate).
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *painted);
    ~FrameWatch() override;

    // Only wakes between start() and stop() count.
    void start();
    void stop();

    QList<double> frameMs, frameCpuMs, intervalMs;
    // The longest wake of any kind (a frame or not) and its processor time.
    double longestWakeMs = 0, longestWakeCpuMs = 0;
    int wakes = 0;
    // Called at the end of every counted wake with its wall and processor time.
    std::function<void(double wallMs, double cpuMs)> wakeEnded;
    // Whether the interval ending at this frame counts (an animation that moves only now and then paints
    // seldom by design); all count when unset.
    std::function<bool()> intervalCounts;

    static double median(QList<double> values);
    static double maximum(const QList<double> &values);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onAboutToBlock();

    QPointer<QWidget> m_painted;
    QMetaObject::Connection m_block;
    QElapsedTimer m_clock;
    bool m_counting = false;
    bool m_awake = false;
    bool m_paintedInWake = false;
    qint64 m_wakeNs = 0;
    double m_wakeCpu = 0;
    qint64 m_paintNs = 0;
    qint64 m_lastPaintNs = -1;
};

// The GUI thread's longest time away from its event loop from its making until stop(): a precise 2 ms timer notes
// the longest interval between two of its ticks; stallMs() is that less the 2 ms it waits by design.
class GapProbe
{
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_since.nsecsElapsed());
            m_since.restart();
        });
        m_timer.start(2);
        m_since.start();
    }
    void stop() { m_timer.stop(); }
    double stallMs() const { return std::max(0.0, m_longestNs / 1e6 - 2.0); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
};
