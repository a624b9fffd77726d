#pragma once
#include "media/SlideshowTransition.h"

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <memory>

class QTimer;

struct SlideshowSettings
{
    QStringList pictures;
    int pictureMs = 3000;
    int transitionMs = 2000;
    SlideshowTransition::Direction direction = SlideshowTransition::Vertical;
    int blocksAcross = 1;
    int blocksDown = 1;
    // How long the advertising runs before the slideshow ends by itself.
    int durationMs = 5 * 60 * 1000;
};

// The advertising slideshow: a full-screen window that shows the pictures in order, each for the
// picture time, changes to the next by the block-wise transition, and ends by itself when the
// advertising time is over, or earlier by Esc or by the page's stop button. A picture that cannot be
// decoded is skipped; when none can be, the slideshow ends at once.
//
// It is stepped by elapsed time through step(ms); its own clock calls it about 60 times a second while a
// transition runs and a few times a second while a picture stands still. While a picture stands still the
// next one is read and fitted on a worker, so a large picture does not hold the console or the draw screens;
// should it not be ready when the still's time is up, the change waits for it.
class SlideshowWindow : public QWidget
{
    Q_OBJECT
public:
    // Opening: the first picture is being read (on a worker); the window is not shown yet.
    enum class Phase { Opening, Still, Transition, Ended };

    SlideshowWindow(const SlideshowSettings &settings, const QSize &area);
    ~SlideshowWindow() override;

    // Reads the first picture that decodes on a worker, then puts it on view, starts the clock and says opened();
    // ends (nothing shown) when none does, at once for an empty list.
    void start();
    void step(int ms);
    // Tests step by hand.
    void setClockRunning(bool running);

    Phase phase() const { return m_phase; }
    // The list position of the picture on view (or being changed from).
    int currentIndex() const { return m_current; }
    int nextIndex() const { return m_next; }
    const QImage &canvas() const { return m_canvas; }
    // The picture after the one on view has been read (on a worker). Until then the one on view stays, however
    // long its time is up.
    bool nextReady() const;

signals:
    // The first picture is on view: the window can be shown.
    void opened();
    // Emitted once, however the slideshow ends. nothingShown: no picture of the list could be decoded.
    void finished(bool nothingShown);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Prefetch;
    // The next list position after `after` whose picture decodes, composed into `frame`; -1 when none.
    static int loadNext(const SlideshowSettings &settings, const QSize &area, const QImage &backdrop, int after,
                        QImage &frame);
    static QImage compose(const QImage &picture, const QSize &area, const QImage &backdrop);
    // Starts reading the picture after the one on view.
    void prefetchNext();
    void onPrefetched(const Prefetch *prefetch);
    void onClock();
    void scheduleClock();
    void end(bool nothingShown);

    SlideshowSettings m_settings;
    QSize m_area;
    SlideshowTransition m_transition;
    QImage m_backdrop, m_canvas, m_incoming;
    Phase m_phase = Phase::Opening;
    int m_current = -1, m_next = -1;
    int m_phaseMs = 0, m_revealed = 0;
    qint64 m_totalMs = 0;
    QTimer *m_clock;
    QElapsedTimer m_sinceTick;
    bool m_clockRunning = true;
    bool m_finished = false;
    std::shared_ptr<Prefetch> m_prefetch;
};
