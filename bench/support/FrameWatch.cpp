/*
 * Times the event loop through two hooks: an application-wide event filter opens a wake at its
 * first event, and the dispatcher's aboutToBlock signal closes it and records the figures. Wakes
 * are tracked from construction on; start() and stop() only decide whether a closing wake is
 * recorded. The object needs an existing QApplication and has to be made on the GUI thread, whose
 * dispatcher it connects to.
 */
#include "FrameWatch.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <time.h>

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QByteArray silentMp3(int seconds)
{
    // 1152 samples a frame at 44.1 kHz: 38.3 frames a second.
    QByteArray out;
    // Multiplied before dividing to keep the fraction: 10 seconds give 383 frames, 1 second gives
    // 38.
    const int frames = seconds * 383 / 10;
    for (int i = 0; i < frames; ++i) {
        QByteArray frame(418, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        frame[2] = char(0x92);
        frame[3] = char(0x64);
        out += frame;
    }
    return out;
}

FrameWatch::FrameWatch(QWidget *painted) : m_painted(painted)
{
    m_clock.start();
    qApp->installEventFilter(this);
    m_block = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                      [this] { onAboutToBlock(); });
}

FrameWatch::~FrameWatch()
{
    disconnect(m_block);
    qApp->removeEventFilter(this);
}

void FrameWatch::start()
{
    m_counting = true;
    // -1 means no earlier paint, so the first frame after start() yields no interval.
    m_lastPaintNs = -1;
}

void FrameWatch::stop()
{
    m_counting = false;
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_awake) {
        m_awake = true;
        m_paintedInWake = false;
        m_wakeNs = m_clock.nsecsElapsed();
        m_wakeCpu = threadCpuMs();
    }
    // Only the first paint of a wake sets the time, taken before the widget handles the event.
    if (event->type() == QEvent::Paint && watched == m_painted && !m_paintedInWake) {
        m_paintedInWake = true;
        m_paintNs = m_clock.nsecsElapsed();
    }
    return false;
}

void FrameWatch::onAboutToBlock()
{
    if (!m_awake)
        return;
    // Cleared even when not counting, so the next event opens a fresh wake.
    m_awake = false;
    if (!m_counting)
        return;
    const double wall = (m_clock.nsecsElapsed() - m_wakeNs) / 1e6;
    const double cpu = threadCpuMs() - m_wakeCpu;
    ++wakes;
    if (wall > longestWakeMs) {
        longestWakeMs = wall;
        longestWakeCpuMs = cpu;
    }
    if (m_paintedInWake) {
        frameMs << wall;
        frameCpuMs << cpu;
        if (m_lastPaintNs >= 0 && (!intervalCounts || intervalCounts()))
            intervalMs << (m_paintNs - m_lastPaintNs) / 1e6;
        // Updated even when the interval was rejected, so the next one still spans a single step
        // between frames.
        m_lastPaintNs = m_paintNs;
    }
    // Called last, so the callback already sees this wake's entries in the lists.
    if (wakeEnded)
        wakeEnded(wall, cpu);
}

// Sorts its own copy. An even count averages the middle two: 1, 2, 4, 9 give 3.
double FrameWatch::median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double FrameWatch::maximum(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}
