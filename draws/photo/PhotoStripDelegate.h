#pragma once
#include <QStyledItemDelegate>

// Paints a thumbnail of the sign-in strip as a frame of its film: the thumbnail below the film's upper sprocket
// edge, the guest's name under it (cut with "…" only when it is wider than the frame), the chosen guest lit in
// gold. Sizes are in screen pixels, set whenever the screen is laid out again.
class PhotoStripDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // edge: the height of the film's upper edge; icon: the thumbnail's side; cellWidth: one frame's width.
    void setMetrics(int edge, int icon, int cellWidth);
    // The frame's height: the edge, the thumbnail and one line of the name.
    int cellHeight(const QFont &font) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_edge = 7;
    int m_icon = 64;
    int m_cellWidth = 84;
};
