#pragma once
#include "draws/number/WallLayout.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QTimer;

// The wall of the number draw (`中奖号码墙`): the winners of one press shown together as a grid of masked
// numbers over the banner and the prize columns, with one festive reveal (the tiles pop in on a diagonal
// wave with a glow and a gold light sweeping across) instead of one per winner. A wall with more winners than
// one page holds shows a page at a time; the screen's sequence turns the pages.
//
// The animation is stepped by elapsed time through step(), which a timer of about 60 a second calls while a
// reveal runs (tests and benchmarks call it directly). Each tile is painted once into a picture when its page
// comes up; a frame then only places those pictures, so a page of a hundred tiles keeps 60 frames a second
// at 1920x1080.
class WinnerWall : public QWidget
{
    Q_OBJECT
public:
    explicit WinnerWall(QWidget *parent = nullptr);

    // Shows the winners (masked) on page 0 and starts its reveal. screenHeight sets the legibility floor.
    void showWinners(const QString &title, const QStringList &masked, int screenHeight);
    void showPage(int page);
    // Winner index (0 first) was forfeited: its tile is stamped "弃奖" (false takes the stamp off).
    void setForfeited(int index, bool forfeited);
    bool isForfeited(int index) const { return m_forfeited.contains(index); }
    // Ends the running reveal at its last frame.
    void finishReveal();
    // Puts the page on view back to the reveal's first frame, without the timer: the caller steps it.
    void rewindReveal();
    // Advances the reveal by ms and repaints.
    void step(int ms);

    int page() const { return m_page; }
    int pages() const;
    const QStringList &winners() const { return m_winners; }
    std::optional<WallLayout> layout() const { return m_layout; }
    bool isRevealing() const;
    // How long a reveal takes at time scale 1.
    static int revealMs() { return 1400; }
    // How long a page stays on view.
    static int pageMs() { return 5000; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void prepare();
    void prepareTiles();
    QPixmap tile(const QString &text) const;
    void onTick();

    QString m_title;
    QStringList m_winners;
    int m_screenHeight = 1080;
    std::optional<WallLayout> m_layout;
    int m_page = 0;
    int m_elapsed = 0;
    QPixmap m_backdrop;
    QPixmap m_glow;
    std::vector<QPixmap> m_tiles; // of the page on view
    QPixmap m_stamp;
    QSet<int> m_forfeited;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
};
