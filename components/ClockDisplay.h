#pragma once
#include "components/SevenSegmentClock.h"

#include <QImage>
#include <QObject>
#include <QPoint>

class QLabel;
class QWidget;

// A window's seven-segment clock: the hidden drawing canvas `电子时钟_缓冲_画板` (177×33) that the clock is
// drawn on, and the display canvas `电子时钟_前台_画板` (160×33) that shows the finished picture at once, so
// the visible clock never shows a half-drawn state. Both are children of the window, at the same place.
//
// The display shows the picture at its top-left corner (unscaled unless told otherwise) with the background colour
// keyed out, so the digits stand on whatever the window paints behind them (the console draws a dark well there).
class ClockDisplay : public QObject
{
    Q_OBJECT
public:
    ClockDisplay(QWidget *window, QPoint position);

    void setGeometry(const ClockGeometry &geometry) { m_geometry = geometry; }
    void setColours(const QColor &pen, const QColor &background);

    // Draws text when it differs from the text drawn last; returns whether it drew. The first call after
    // creation always draws.
    bool showTime(const QString &text);
    // Draws text and puts it on the display canvas, whatever was drawn before.
    void drawClockText(const QString &text);

    QString lastText() const { return m_lastText; }
    int drawCount() const { return m_drawCount; }
    // The picture of the drawing canvas, as drawn last.
    const QImage &canvas() const { return m_canvas; }
    QWidget *bufferCanvas() const { return m_buffer; }
    QLabel *displayCanvas() const { return m_display; }

    void setVisible(bool visible);
    // Shows the finished picture enlarged by this factor (1 by default), so that a clock on a large
    // screen keeps its share of the screen; the drawing itself keeps its exact pixel geometry.
    void setDisplayScale(qreal scale);

private:
    ClockGeometry m_geometry;
    QColor m_pen = Qt::white;
    QColor m_background;
    QImage m_canvas;
    QString m_lastText;
    int m_drawCount = 0;
    qreal m_displayScale = 1.0;
    QWidget *m_buffer = nullptr;
    QLabel *m_display = nullptr;
};
