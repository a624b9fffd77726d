/*
 * Shows a grid of winners page by page, each tile popping up in a diagonal wave. The panel, glow,
 * stamp and the current page's tiles are painted once into pixmaps, and paintEvent composes them
 * from the layout, the page and m_elapsed alone. The reveal therefore moves only by changing
 * m_elapsed: the timer does it through step, while finishReveal and rewindReveal jump to either
 * end. The layout must be built before the tiles, since page range, cell size and font all come
 * from it.
 */
#include "draws/number/WinnerWall.h"

#include "platform/TimeScale.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kWaveMs = 700; // from the first tile's start to the last one's
constexpr int kPopMs = 450;  // one tile's pop

// Gives 0 at p = 0 and 1 at p = 1 but passes the target on the way, about 1.10 near p = 0.58, so a
// tile swells beyond its cell before it settles.
double easeOutBack(double p)
{
    const double c1 = 1.70158;
    const double c3 = c1 + 1;
    return 1 + c3 * std::pow(p - 1, 3) + c1 * std::pow(p - 1, 2);
}
} // namespace

WinnerWall::WinnerWall(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("中奖号码墙"));
    // Clicks go through the wall to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &WinnerWall::onTick);
    hide();
}

// Answers 0 until the first showWinners has built a layout; showPage allows for that when it
// clamps.
int WinnerWall::pages() const
{
    return m_layout ? m_layout->pages() : 0;
}

bool WinnerWall::isRevealing() const
{
    return m_elapsed < revealMs();
}

// Forfeits are cleared because their indexes belong to the previous list. prepare comes before
// showPage, which needs the new layout to clamp the page and cut the tiles.
void WinnerWall::showWinners(const QString &title, const QStringList &masked, int screenHeight)
{
    m_title = title;
    m_winners = masked;
    m_forfeited.clear();
    m_screenHeight = screenHeight;
    prepare();
    show();
    raise();
    showPage(0);
}

// An out-of-range page is clamped to the nearest one. m_page must be set before prepareTiles,
// which reads it, and the clock starts with the timer so that the first tick measures from here.
void WinnerWall::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, pages() - 1));
    prepareTiles();
    m_elapsed = 0;
    // With the time scale at 0 (tests) a reveal is over at once.
    if (TimeScale::factor() <= 0) {
        finishReveal();
        return;
    }
    m_clock.start();
    m_timer->start(16);
    update();
}

void WinnerWall::finishReveal()
{
    m_timer->stop();
    m_elapsed = revealMs();
    update();
}

// index counts through the whole winners list, not within the page, so a mark survives page
// changes. The stamp is painted only once the tile has landed.
void WinnerWall::setForfeited(int index, bool forfeited)
{
    if (forfeited)
        m_forfeited.insert(index);
    else
        m_forfeited.remove(index);
    update();
}

// At 0 even the first tile has not begun, so the wall shows no tiles. The timer stays off, and the
// reveal goes on only through step or a new showPage.
void WinnerWall::rewindReveal()
{
    m_timer->stop();
    m_elapsed = 0;
    update();
}

void WinnerWall::onTick()
{
    // Uses the real time since the last tick, so late ticks do not slow the reveal. Dividing by
    // the factor turns it into reveal time: 16 ms at factor 0.5 counts as 32. The floor of 0.001
    // prevents division by zero.
    const qint64 ms = m_clock.restart();
    step(static_cast<int>(ms / std::max(0.001, TimeScale::factor())));
}

void WinnerWall::step(int ms)
{
    // Negative steps count as 0 and the sum stops at revealMs(), so this never moves the reveal
    // backwards or past its end.
    m_elapsed = std::min(revealMs(), m_elapsed + std::max(0, ms));
    if (m_elapsed >= revealMs())
        m_timer->stop();
    // Unlike update(), this paints before returning, so each step puts its own frame on screen
    // instead of being merged with later ones.
    repaint();
}

void WinnerWall::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pixmaps are cut to the widget and cell size, so a resize rebuilds them. m_elapsed is
    // left alone, and a running reveal carries on at the new size.
    if (!m_winners.isEmpty()) {
        prepare();
        prepareTiles();
    }
}

void WinnerWall::prepare()
{
    m_layout.emplace(size(), static_cast<int>(m_winners.size()), m_screenHeight);
    // The backdrop: a deep red panel with a gold frame, painted once.
    m_backdrop = QPixmap(size());
    m_backdrop.fill(Qt::transparent);
    QPainter p(&m_backdrop);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0x7a, 0x0a, 0x18));
    fill.setColorAt(1, QColor(0x3c, 0x02, 0x0c));
    const qreal radius = std::max(8, height() / 40);
    p.setPen(QPen(QColor(0xe8, 0xb6, 0x4c), std::max(2, height() / 240)));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    const QRect title = m_layout->titleRect();
    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(14, title.height() * 58 / 100));
    p.setFont(font);
    p.setPen(QColor(0xff, 0xe0, 0x8a));
    p.drawText(title, Qt::AlignCenter, m_title);
    p.setPen(QPen(QColor(0xe8, 0xb6, 0x4c, 160), 1));
    p.drawLine(QPointF(r.left() + radius, title.bottom() + 1), QPointF(r.right() - radius, title.bottom() + 1));

    // The glow behind a tile as it lands.
    const QRect cell = m_layout->cell(0);
    m_glow = QPixmap(cell.size() * 14 / 10);
    m_glow.fill(Qt::transparent);
    QPainter g(&m_glow);
    QRadialGradient halo(QRectF(m_glow.rect()).center(), m_glow.width() / 2.0);
    halo.setColorAt(0, QColor(0xff, 0xe6, 0x8a, 200));
    halo.setColorAt(1, QColor(0xff, 0xc0, 0x40, 0));
    g.setBrush(halo);
    g.setPen(Qt::NoPen);
    g.drawEllipse(m_glow.rect());

    // The stamp over a forfeited winner's tile.
    m_stamp = QPixmap(cell.size());
    m_stamp.fill(Qt::transparent);
    QPainter st(&m_stamp);
    st.setRenderHint(QPainter::Antialiasing);
    // The same insets as in tile(), so the stamp covers the tile's face exactly.
    const QRectF sr =
        QRectF(m_stamp.rect())
            .adjusted(cell.width() * 0.04, cell.height() * 0.1, -cell.width() * 0.04, -cell.height() * 0.1);
    st.setPen(QPen(QColor(0xff, 0xe9, 0xa8), std::max(1.5, sr.height() / 18)));
    st.setBrush(QColor(0xc8, 0x10, 0x20, 225));
    st.drawRoundedRect(sr, sr.height() * 0.22, sr.height() * 0.22);
    QFont stampFont;
    stampFont.setBold(true);
    stampFont.setPixelSize(m_layout->fontPixels());
    st.setFont(stampFont);
    st.setPen(Qt::white);
    st.drawText(sr, Qt::AlignCenter, QStringLiteral("弃奖"));
}

QPixmap WinnerWall::tile(const QString &text) const
{
    const QRect cell = m_layout->cell(0);
    QPixmap pixmap(cell.size());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Cells touch each other, so these insets make the gaps between tiles: a 200 by 80 cell leaves
    // a face of 184 by 64.
    const QRectF r =
        QRectF(pixmap.rect())
            .adjusted(cell.width() * 0.04, cell.height() * 0.1, -cell.width() * 0.04, -cell.height() * 0.1);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0xb8, 0x1c, 0x2a));
    fill.setColorAt(1, QColor(0x6e, 0x06, 0x12));
    const qreal radius = r.height() * 0.22;
    p.setPen(QPen(QColor(0xf3, 0xc8, 0x5a), std::max(1.5, r.height() / 22)));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    QFont font;
    font.setBold(true);
    font.setPixelSize(m_layout->fontPixels());
    p.setFont(font);
    // A soft shadow under cream lettering.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(r.translated(0, std::max(1.0, r.height() / 30)), Qt::AlignCenter, text);
    p.setPen(QColor(0xff, 0xf6, 0xdc));
    p.drawText(r, Qt::AlignCenter, text);
    return pixmap;
}

void WinnerWall::prepareTiles()
{
    m_tiles.clear();
    if (!m_layout)
        return;
    // With 45 winners and 20 to a page, page 2 takes indexes 40 to 44. paintEvent uses the same
    // first index to match tiles to cells and forfeits.
    const int first = m_page * m_layout->perPage();
    const int last = std::min(static_cast<int>(m_winners.size()), first + m_layout->perPage());
    m_tiles.reserve(static_cast<size_t>(std::max(0, last - first)));
    for (int i = first; i < last; ++i)
        m_tiles.push_back(tile(m_winners.at(i)));
}

void WinnerWall::paintEvent(QPaintEvent *)
{
    if (!m_layout)
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_backdrop);
    const int first = m_page * m_layout->perPage();
    const int count = static_cast<int>(m_tiles.size());
    const int columns = m_layout->columns();
    const int rows = std::max(1, (count + columns - 1) / columns);
    // The largest diagonal number on the page, kept at 1 or more because a single tile would give
    // 0 and is divided by below.
    const int waves = std::max(1, columns + rows - 2);
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_elapsed < revealMs());
    for (int i = 0; i < count; ++i) {
        const QRect cell = m_layout->cell(first + i);
        // The wave runs from the top left corner to the bottom right one.
        const int diagonal = i % columns + i / columns;
        // With 5 columns and 4 rows, waves is 7; the tile at column 2, row 1 has diagonal 3 and
        // starts at 300 ms, the last one at 700 ms.
        const int start = kWaveMs * diagonal / waves;
        const double t = std::clamp((m_elapsed - start) / static_cast<double>(kPopMs), 0.0, 1.0);
        if (t <= 0)
            continue;
        if (t < 1) {
            const double glow = 1.0 - t;
            p.setOpacity(glow);
            p.drawPixmap(cell.center() - QPoint(m_glow.width() / 2, m_glow.height() / 2), m_glow);
            const double scale = std::max(0.05, easeOutBack(t));
            // Full opacity is reached at t = 0.625, before the tile has settled to its final size.
            p.setOpacity(std::min(1.0, t * 1.6));
            const QSizeF size = QSizeF(cell.size()) * scale;
            p.drawPixmap(QRectF(QPointF(cell.center()) - QPointF(size.width() / 2, size.height() / 2), size),
                         m_tiles[static_cast<size_t>(i)], QRectF(m_tiles[static_cast<size_t>(i)].rect()));
            // Opacity stays set on the painter, so without this the light band and page number
            // could come out faded.
            p.setOpacity(1);
        } else {
            p.drawPixmap(cell.topLeft(), m_tiles[static_cast<size_t>(i)]);
            if (m_forfeited.contains(first + i))
                p.drawPixmap(cell.topLeft(), m_stamp);
        }
    }
    // A band of gold light sweeps across once the tiles have landed.
    const double sweep = (m_elapsed - kWaveMs) / static_cast<double>(revealMs() - kWaveMs);
    if (sweep > 0 && sweep < 1) {
        // On a wall 1000 wide the band's centre travels from -300 to 1300, so it enters and leaves
        // beyond the side edges. The gradient's lower end point tilts the band.
        const qreal x = -width() * 0.3 + sweep * width() * 1.6;
        QLinearGradient band(QPointF(x - width() * 0.12, 0), QPointF(x + width() * 0.12, height() * 0.25));
        band.setColorAt(0, QColor(255, 240, 190, 0));
        band.setColorAt(0.5, QColor(255, 240, 190, 70));
        band.setColorAt(1, QColor(255, 240, 190, 0));
        p.fillRect(rect().adjusted(0, m_layout->titleRect().height(), 0, 0), band);
    }
    if (pages() > 1) {
        QFont font;
        font.setPixelSize(std::max(12, m_layout->titleRect().height() * 36 / 100));
        p.setFont(font);
        p.setPen(QColor(0xff, 0xe9, 0xa8));
        // Half the title's height is kept free at the right edge. m_page counts from 0, the text
        // from 1.
        p.drawText(m_layout->titleRect().adjusted(0, 0, -m_layout->titleRect().height() / 2, 0),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("第 %1/%2 页").arg(m_page + 1).arg(pages()));
    }
}
