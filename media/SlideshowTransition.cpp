/*
 * Works out which blocks of the new picture are visible at a given progress and which rectangles
 * cover them. revealedAt turns progress into a block count, runs turns a range of blocks into
 * rectangles, and frame paints those over the old picture. A caller can also pass successive
 * counts to runs and paint only what was added.
 */
#include "media/SlideshowTransition.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

SlideshowTransition::SlideshowTransition(const QSize &area, int across, int down, Direction direction)
    : m_area(area), m_direction(direction)
{
    // An 800-pixel width allows at most 200 blocks. The inner max keeps the upper bound at 1 for a
    // tiny area, so clamp stays valid and edgeX never divides by zero.
    m_across = std::clamp(across, 1, std::max(1, area.width() / kMinBlockPixels));
    m_down = std::clamp(down, 1, std::max(1, area.height() / kMinBlockPixels));
}

int SlideshowTransition::revealedAt(double progress) const
{
    // Written as a negation so that NaN also gives 0.
    if (!(progress > 0))
        return 0;
    if (progress >= 1)
        return blockCount();
    return std::clamp(static_cast<int>(std::floor(progress * blockCount())), 0, blockCount());
}

QRect SlideshowTransition::lineRun(int line, int first, int last) const
{
    // Blocks first..last (inclusive) of one row (vertical) or one column (horizontal).
    if (m_direction == Vertical)
        return QRect(QPoint(edgeX(first), edgeY(line)), QPoint(edgeX(last + 1) - 1, edgeY(line + 1) - 1));
    // QRect's corner points are inclusive, hence the -1. Ten blocks over 1024 pixels start at 0,
    // 102, 204, 307: widths differ, but no gaps appear.
    return QRect(QPoint(edgeX(line), edgeY(first)), QPoint(edgeX(line + 1) - 1, edgeY(last + 1) - 1));
}

QList<QRect> SlideshowTransition::runs(int from, int to) const
{
    QList<QRect> out;
    from = std::clamp(from, 0, blockCount());
    to = std::clamp(to, 0, blockCount());
    if (from >= to)
        return out;
    const int perLine = m_direction == Vertical ? m_across : m_down;
    const int firstLine = from / perLine, lastLine = (to - 1) / perLine;
    if (firstLine == lastLine) {
        out << lineRun(firstLine, from % perLine, (to - 1) % perLine);
        return out;
    }
    out << lineRun(firstLine, from % perLine, perLine - 1);
    if (lastLine > firstLine + 1)
        out << lineRun(firstLine + 1, 0, perLine - 1).united(lineRun(lastLine - 1, 0, perLine - 1));
    out << lineRun(lastLine, 0, (to - 1) % perLine);
    return out;
}

QImage SlideshowTransition::frame(const QImage &from, const QImage &to, double progress) const
{
    QImage out = from.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&out);
    // Each run is both source and target, so the two pictures must have the size of the area.
    for (const QRect &run : runs(0, revealedAt(progress)))
        painter.drawImage(run, to, run);
    return out;
}
