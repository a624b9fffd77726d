/*
 * Plays a list of pictures one after another in a single window, with the time-stepped phases
 * Opening, Still, Transition and Ended. A worker reads each picture ahead into a shared Prefetch.
 * onPrefetched() takes the first one, and step() takes the later ones when the still's time is up
 * and then copies them block by block onto m_canvas, which paintEvent() shows. prefetchNext()
 * searches from m_current, so m_current has to be set before it is called. Apart from the Prefetch
 * and its mutex, all state belongs to the GUI thread.
 */
#include "media/SlideshowWindow.h"

#include "formats/Picture.h"
#include "platform/TimeScale.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcSlideshow, "prizedraw.slideshow")

namespace {
constexpr int kFrameMs = 16;
// A still's time is checked only on these ticks, so a picture can stand about one tick longer than
// its set time.
constexpr int kStillTickMs = 250;
} // namespace

// m_transition is built from m_area, so m_area has to stay declared before it in the class:
// members are initialised in the order of declaration. An empty or invalid area becomes 1024 ×
// 768.
SlideshowWindow::SlideshowWindow(const SlideshowSettings &settings, const QSize &area)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_settings(settings),
      m_area(area.isValid() && !area.isEmpty() ? area : QSize(1024, 768)),
      m_transition(m_area, settings.blocksAcross, settings.blocksDown, settings.direction), m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("SlideshowWindow"));
    setWindowTitle(QStringLiteral("广告播放"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt does not clear the background before painting, so paintEvent() has to fill the whole
    // rectangle it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    resize(m_area);
    m_settings.pictureMs = std::max(1, m_settings.pictureMs);
    // At least 1 ms, because step() divides by it.
    m_settings.transitionMs = std::max(1, m_settings.transitionMs);
    m_settings.durationMs = std::max(1, m_settings.durationMs);

    // A deep stage-curtain red behind pictures that do not fill the screen.
    m_backdrop = QImage(m_area, QImage::Format_RGB32);
    QPainter p(&m_backdrop);
    QRadialGradient g(QPointF(m_area.width() / 2.0, m_area.height() * 0.45),
                      std::max(m_area.width(), m_area.height()) * 0.7);
    g.setColorAt(0, QColor(74, 12, 26));
    g.setColorAt(1, QColor(14, 4, 12));
    p.fillRect(m_backdrop.rect(), g);
    p.end();
    m_canvas = m_backdrop;

    connect(m_clock, &QTimer::timeout, this, &SlideshowWindow::onClock);
}

// A window destroyed without having ended still reports finished(), so a listener is not left
// waiting.
SlideshowWindow::~SlideshowWindow()
{
    if (!m_finished) {
        m_finished = true;
        emit finished(false);
    }
}

// The next picture, read on a worker; shared with it, so a window closed meanwhile just lets it go.
struct SlideshowWindow::Prefetch
{
    // Read on the GUI thread only (the worker's report comes there).
    QPointer<SlideshowWindow> window;
    std::mutex mutex;
    bool done = false;
    int index = -1;
    QImage frame;
};

// The result has exactly the size of the backdrop, whatever the picture's shape, so step() can
// copy a block between two frames with the same coordinates. A 1600 × 900 picture in an area of
// 1024 × 768 becomes 1024 × 576 and starts at y = 96.
QImage SlideshowWindow::compose(const QImage &picture, const QSize &area, const QImage &backdrop)
{
    QImage frame = backdrop.copy();
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fit = picture.size().scaled(area, Qt::KeepAspectRatio);
    const QRect target(QPoint((area.width() - fit.width()) / 2, (area.height() - fit.height()) / 2), fit);
    p.drawImage(target, picture);
    return frame;
}

int SlideshowWindow::loadNext(const SlideshowSettings &settings, const QSize &area, const QImage &backdrop, int after,
                              QImage &frame)
{
    const int count = static_cast<int>(settings.pictures.size());
    // With three pictures and after = 2 the order is 0, 1, 2: the picture on view is tried last,
    // so its own index comes back when no other one decodes. With after = -1 the search begins at
    // 0.
    for (int tried = 1; tried <= count; ++tried) {
        const int index = (after + tried) % count;
        const QImage picture = Picture::loadScaled(settings.pictures[index], area);
        if (!picture.isNull()) {
            frame = compose(picture, area, backdrop);
            return index;
        }
        qCInfo(lcSlideshow) << "skipping a picture that cannot be shown:" << settings.pictures[index];
    }
    return -1;
}

void SlideshowWindow::prefetchNext()
{
    auto prefetch = std::make_shared<Prefetch>();
    prefetch->window = this;
    m_prefetch = prefetch;
    // The worker gets copies of the settings, the area and the backdrop and touches no member, so
    // the window may be destroyed while it reads.
    QThreadPool::globalInstance()->start(
        [prefetch, settings = m_settings, area = m_area, backdrop = m_backdrop, after = m_current] {
            QImage frame;
            const int index = loadNext(settings, area, backdrop, after, frame);
            const std::lock_guard<std::mutex> lock(prefetch->mutex);
            prefetch->index = index;
            prefetch->frame = std::move(frame);
            prefetch->done = true;
            // The GUI thread hears of it; a picture whose time is up changes then.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [prefetch] {
                    if (prefetch->window)
                        prefetch->window->onPrefetched(prefetch.get());
                },
                Qt::QueuedConnection);
        });
}

bool SlideshowWindow::nextReady() const
{
    if (!m_prefetch)
        return false;
    const std::lock_guard<std::mutex> lock(m_prefetch->mutex);
    return m_prefetch->done;
}

void SlideshowWindow::onPrefetched(const Prefetch *prefetch)
{
    // step() may have taken this result already and begun the next read before the queued report
    // arrived. The report holds its own reference, so the address cannot be reused meanwhile and
    // the comparison is reliable.
    if (prefetch != m_prefetch.get())
        return;
    if (m_phase == Phase::Opening) {
        int first = -1;
        {
            const std::lock_guard<std::mutex> lock(m_prefetch->mutex);
            first = m_prefetch->index;
            m_canvas = std::move(m_prefetch->frame);
        }
        if (first < 0) {
            // The failed read moved a null image into the canvas.
            m_canvas = m_backdrop;
            end(true);
            return;
        }
        m_current = first;
        m_phase = Phase::Still;
        m_phaseMs = 0;
        prefetchNext();
        update();
        // Started only now, so the time spent reading the first picture is not counted.
        m_sinceTick.start();
        scheduleClock();
        emit opened();
        return;
    }
    if (m_phase != Phase::Still || m_phaseMs < m_settings.pictureMs)
        return;
    // The time is already up, so step(0) adds nothing and starts the change at once instead of at
    // the next still tick.
    step(0);
}

void SlideshowWindow::start()
{
    if (m_settings.pictures.isEmpty()) {
        end(true);
        return;
    }
    // The first picture is read on a worker as every other: a large one, or one on a drive that does not
    // answer, never holds up the console.
    m_phase = Phase::Opening;
    m_current = -1;
    prefetchNext();
}

void SlideshowWindow::setClockRunning(bool running)
{
    m_clockRunning = running;
    if (!running)
        m_clock->stop();
    else
        scheduleClock();
}

void SlideshowWindow::scheduleClock()
{
    if (!m_clockRunning || m_phase == Phase::Ended)
        return;
    // start() on a running timer replaces its period, so each change of phase calls this to switch
    // between the slow and the fast tick.
    m_clock->start(TimeScale::scaledPeriod(m_phase == Phase::Transition ? kFrameMs : kStillTickMs));
}

void SlideshowWindow::onClock()
{
    const double factor = TimeScale::factor();
    const qint64 real = m_sinceTick.restart();
    // The real time is divided by the factor: at 0.5, 20 ms count as 40. The clamp lets a long
    // stall advance the show by one second at most.
    const qint64 advance = factor > 0 ? static_cast<qint64>(real / factor) : kFrameMs;
    step(static_cast<int>(std::clamp<qint64>(advance, 1, 1000)));
}

void SlideshowWindow::step(int ms)
{
    // The time of the slideshow starts with its first picture on view.
    if (m_phase == Phase::Ended || m_phase == Phase::Opening)
        return;
    m_totalMs += ms;
    // Tested before the phase, so the end can also fall in the middle of a transition.
    if (m_totalMs >= m_settings.durationMs) {
        end(false);
        return;
    }
    m_phaseMs += ms;
    if (m_phase == Phase::Still) {
        if (m_phaseMs < m_settings.pictureMs)
            return;
        {
            // Read on the worker while this picture stood. One that takes longer is not waited for: the picture on
            // view stays until the worker reports (onPrefetched).
            const std::lock_guard<std::mutex> lock(m_prefetch->mutex);
            if (!m_prefetch->done)
                return;
            m_next = m_prefetch->index;
            m_incoming = std::move(m_prefetch->frame);
        }
        // Time beyond the still's end is dropped: the transition starts from 0. The lock is
        // released by now, as prefetchNext() replaces the object that holds the mutex.
        m_phaseMs = 0;
        // A list with one picture that shows keeps it on view (and reads it again for the next turn: the file
        // may have changed).
        if (m_next < 0 || m_next == m_current) {
            prefetchNext();
            return;
        }
        m_phase = Phase::Transition;
        m_revealed = 0;
        scheduleClock();
        return;
    }
    const double progress = static_cast<double>(m_phaseMs) / m_settings.transitionMs;
    const int revealed = m_transition.revealedAt(progress);
    // Only the newly revealed blocks are drawn and repainted; the earlier ones are already in the
    // canvas. With 2000 ms for the transition, 500 ms give a progress of 0.25.
    if (revealed > m_revealed) {
        QPainter p(&m_canvas);
        for (const QRect &run : m_transition.runs(m_revealed, revealed)) {
            p.drawImage(run, m_incoming, run);
            update(run);
        }
        m_revealed = revealed;
    }
    if (progress >= 1) {
        m_canvas = m_incoming;
        m_incoming = QImage();
        m_current = m_next;
        m_phase = Phase::Still;
        m_phaseMs = 0;
        prefetchNext();
        update();
        scheduleClock();
    }
}

void SlideshowWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, m_canvas, r);
}

void SlideshowWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SlideshowWindow::closeEvent(QCloseEvent *event)
{
    end(false);
    event->accept();
}

// Closing the window below comes back here through closeEvent() with false. m_finished is set
// before the signal, so the first reason is the one reported. A window not on view is not closed,
// so WA_DeleteOnClose does not delete it here.
void SlideshowWindow::end(bool nothingShown)
{
    m_phase = Phase::Ended;
    m_clock->stop();
    if (!m_finished) {
        m_finished = true;
        emit finished(nothingShown);
    }
    if (isVisible())
        close();
}
