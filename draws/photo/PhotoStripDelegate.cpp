/*
 * Draws one cell of an item list from three pixel sizes. setMetrics() stores them, sizeHint()
 * reports the cell they give, and paint() places picture and name by the same sums, so
 * cellHeight() and paint() must change together. Setting the sizes neither lays out nor repaints
 * the view; the caller has to see to that.
 */
#include "draws/photo/PhotoStripDelegate.h"

#include <QPainter>
#include <QPainterPath>

void PhotoStripDelegate::setMetrics(int edge, int icon, int cellWidth)
{
    m_edge = edge;
    m_icon = icon;
    m_cellWidth = cellWidth;
}

int PhotoStripDelegate::cellHeight(const QFont &font) const
{
    // With edge 7, icon 64 and a 16-pixel line this is 89: one pixel above the thumbnail, one left
    // under the name.
    return m_edge + 1 + m_icon + 1 + QFontMetrics(font).height();
}

QSize PhotoStripDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(m_cellWidth, cellHeight(option.font));
}

void PhotoStripDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect cell = option.rect;
    const int line = QFontMetrics(option.font).height();
    const QRect icon(cell.left() + (cell.width() - m_icon) / 2, cell.top() + m_edge + 1, m_icon, m_icon);
    // QRect::bottom() is the last row inside the rectangle, so the name starts directly under the
    // thumbnail.
    const QRect text(cell.left() + 2, icon.bottom() + 1, cell.width() - 4, line);
    if (option.state & QStyle::State_Selected) {
        QPainterPath lit;
        // Filled before the picture and name so that they lie on top; it starts one pixel above
        // the thumbnail, leaving the film edge unlit.
        lit.addRoundedRect(QRectF(cell.left() + 1, icon.top() - 1, cell.width() - 2, text.bottom() - icon.top() + 2), 3,
                           3);
        painter->fillPath(lit, QColor(242, 199, 92, 110));
    }
    // The thumbnail fills its frame at any scale (a QIcon would not draw it larger than it is).
    const QIcon picture = index.data(Qt::DecorationRole).value<QIcon>();
    const QList<QSize> sizes = picture.availableSizes();
    // Without an icon the list is empty, and the cell shows just its name.
    if (!sizes.isEmpty())
        painter->drawPixmap(icon, picture.pixmap(sizes.constLast()));
    painter->setFont(option.font);
    painter->setPen(option.state & QStyle::State_Selected ? QColor(Qt::white) : option.palette.color(QPalette::Text));
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                      QFontMetrics(option.font).elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}
