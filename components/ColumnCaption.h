#pragma once
#include <QLabel>
#include <QList>

// A caption whose text lines up its words with runs of blanks, as a form lined them up in its own font. The text is
// kept as given; it is shown with every run of two or more blanks moving on to the next column and each line at a
// fixed pitch, so the words stand beside the boxes they name in any font, at any scale and in either language.
class ColumnCaption : public QLabel
{
public:
    explicit ColumnCaption(QWidget *parent = nullptr);

    // Left edges of the columns and the height of a line, in pixels of this widget.
    void setGrid(const QList<int> &columns, int linePitch);
    QList<int> columns() const { return m_columns; }
    // Where a word stands in its column: at its left edge (the default) or centred under it.
    void setCellAlignment(Qt::Alignment horizontal) { m_cellAlignment = horizontal & Qt::AlignHorizontal_Mask; }
    int linePitch() const { return m_linePitch; }

    // The words of one line, as they stand in the columns.
    static QStringList columnWords(const QString &line);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_columns{0};
    int m_linePitch = 20;
    Qt::Alignment m_cellAlignment = Qt::AlignLeft;
};
