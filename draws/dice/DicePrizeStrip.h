#pragma once
#include <QPixmap>
#include <QWidget>

#include <array>

class ColumnCaption;
class QLabel;

// The prize strip across the top of the dice screen: the frame `外形框1` and, scrolling through it from right to
// left, the strip `外形框2` with the caption `透明标签2` and each prize's three faces (`图片框5` to `图片框13`).
// Positions are kept in design pixels; setScale() shows them at the screen's scale.
class DicePrizeStrip : public QWidget
{
    Q_OBJECT
public:
    explicit DicePrizeStrip(QWidget *parent = nullptr);

    // The faces of prize 1, 2, 3 in order (0 shows an empty box).
    void setFaces(const std::array<int, 9> &faces);
    int face(int index) const { return m_faces[std::size_t(index)]; }
    // Design pixels → pixels of this widget; the frame spans the widget's whole width.
    void setScale(double scale);

    // The strip's left edge in design pixels of the frame.
    int stripLeft() const { return m_left; }
    // Puts the strip just off the frame's right edge.
    void restart();
    // One tick of the strip's clock (`时钟1`, one every 10 ms of program time): once the strip has left the frame
    // completely it re-enters at the right edge; then it moves one pixel to the left.
    void tick() { advance(1); }
    // Several ticks at once, shown with one repaint.
    void advance(int ticks);

    QWidget *strip() const { return m_strip; }
    int frameDesignWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeStrip();
    void composeStripPicture();

    QWidget *m_strip = nullptr;
    QPixmap m_stripPicture; // the ribbon over the frame behind it, at the strip's size
    ColumnCaption *m_caption = nullptr;
    std::array<QLabel *, 9> m_faceBoxes{};
    std::array<int, 9> m_faces{};
    QPixmap m_frame;
    double m_scale = 1.0;
    int m_left = 0;
};
