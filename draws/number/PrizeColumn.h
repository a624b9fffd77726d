#pragma once
#include <QLabel>

// A prize column of the number draw screen: its text holds the masked winners, one per line. Each winner
// sits on its own ruled line of the draw background, in the largest bold font that keeps the entry inside
// the column; when more winners come than ruled lines, the lines close up so that every winner stays in
// view.
class PrizeColumn : public QLabel
{
    Q_OBJECT
public:
    explicit PrizeColumn(QWidget *parent = nullptr);

    // firstRowTop and rowPitch in pixels of the column; fontPixels is the largest font tried.
    void setRows(int firstRowTop, int rowPitch, int rowsOnView, int fontPixels);
    void setTextColour(const QColor &colour) { m_colour = colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_firstRowTop = 0;
    int m_rowPitch = 20;
    int m_rowsOnView = 7;
    int m_fontPixels = 20;
    QColor m_colour = Qt::white;
};
