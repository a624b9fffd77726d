#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

// The block-wise change from one advertising picture to the next. The area is cut into blocks (across ×
// down); the blocks take the new picture one after another, row by row when the direction is vertical
// and column by column when it is horizontal, so the new picture sweeps down or across in small squares.
class SlideshowTransition
{
public:
    enum Direction { Vertical = 1, Horizontal = 2 };

    // Counts below 1 become 1; a block is never narrower or lower than kMinBlockPixels.
    SlideshowTransition(const QSize &area, int across, int down, Direction direction);

    static constexpr int kMinBlockPixels = 4;

    int across() const { return m_across; }
    int down() const { return m_down; }
    int blockCount() const { return m_across * m_down; }

    // How many blocks show the new picture at progress 0..1.
    int revealedAt(double progress) const;

    // The rectangles that the blocks [from, to) of the revealing order cover, merged into runs along the
    // direction (at most three rectangles).
    QList<QRect> runs(int from, int to) const;

    // The whole frame at a progress: the old picture with the revealed blocks of the new one.
    QImage frame(const QImage &from, const QImage &to, double progress) const;

private:
    int edgeX(int i) const { return static_cast<int>(static_cast<qint64>(i) * m_area.width() / m_across); }
    int edgeY(int j) const { return static_cast<int>(static_cast<qint64>(j) * m_area.height() / m_down); }
    QRect lineRun(int line, int first, int last) const;

    QSize m_area;
    int m_across, m_down;
    Direction m_direction;
};
