#pragma once
#include <QColor>
#include <QImage>
#include <QString>

// The seven-segment clock drawing: six digits and two colons of HH:MM:SS, each segment three parallel
// one-pixel lines that give a bevelled bar. Everything here is plain pixel work on a QImage, so the exact
// geometry can be checked pixel by pixel; ClockDisplay puts the result on screen.
//
// Every line is drawn like the platform line drawing the layout was designed for: from its start point
// up to, but not including, its end point.
struct ClockGeometry
{
    int originX = 17;
    int originY = 5;
    int digitWidth = 15;
    int digitHeight = 20;
};

class SevenSegmentClock
{
public:
    // The drawing canvas of a clock.
    static constexpr int canvasWidth = 177;
    static constexpr int canvasHeight = 33;

    // Clears image to background and draws text ("HH:MM:SS"; the digits are the first and last character
    // of each of the three parts) with pen. A part that is not a digit draws nothing in its place.
    static void drawClockText(QImage &image, const QString &text, const ClockGeometry &geometry, const QColor &pen,
                              const QColor &background);
    // A new canvas-sized picture of text.
    static QImage render(const QString &text, const ClockGeometry &geometry, const QColor &pen,
                         const QColor &background);

    // One digit 0..9 with its top-left corner at (x, y).
    static void drawDigit(QImage &image, int x, int y, int w, int h, int digit, const QColor &pen);
    // The two dots of a colon in a cell w wide.
    static void drawColon(QImage &image, int x, int y, int w, int h, const QColor &pen);
    // The left edges of the six digits and two colons, left to right (digit, digit, colon, digit, digit,
    // colon, digit, digit).
    static QList<int> positions(const ClockGeometry &geometry);

    // A line from (x1, y1) towards (x2, y2), the end point itself left unpainted; pixels outside the image
    // are skipped.
    static void drawLine(QImage &image, int x1, int y1, int x2, int y2, const QColor &pen);
};
