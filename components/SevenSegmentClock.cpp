/*
 * Draws a clock text as pixels: drawClockText clears the image, takes two digits from each part of
 * the text and places them with the colons at the edges that positions() computes. drawDigit looks
 * up the lit segments in a bit table and draws each as three lines, and every line ends up in
 * setPixel, which drops what lies outside the image. No state is kept between calls.
 */
#include "components/SevenSegmentClock.h"

#include <QStringList>
#include <cstdlib>

namespace {

// Segments in drawing order: upper left, lower left, upper right, lower right, top, middle, bottom.
// Bit i set means segment i is lit for that digit (the common seven-segment shapes).
constexpr unsigned kSegments[10] = {
    0b1011111, // 0: all but the middle
    0b0001100, // 1: the two right segments
    0b1110110, // 2
    0b1111100, // 3
    0b0101101, // 4
    0b1111001, // 5
    0b1111011, // 6
    0b0011100, // 7
    0b1111111, // 8
    0b1111101, // 9
};

// The bounds test lets a geometry reach past the canvas, since QImage::setPixel needs a valid
// coordinate.
void setPixel(QImage &image, int x, int y, QRgb rgb)
{
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        image.setPixel(x, y, rgb);
}

} // namespace

void SevenSegmentClock::drawLine(QImage &image, int x1, int y1, int x2, int y2, const QColor &pen)
{
    // Bresenham, stopping one step short of the end point.
    const QRgb rgb = pen.rgba();
    // dx is kept positive and dy negative, so their sum serves as the error term for all eight
    // directions.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    // The test comes before the pixel is painted: (0, 0) to (3, 0) paints x = 0, 1 and 2, and a
    // line whose ends coincide paints nothing.
    while (x != x2 || y != y2) {
        setPixel(image, x, y, rgb);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void SevenSegmentClock::drawDigit(QImage &image, int x, int y, int w, int h, int digit, const QColor &pen)
{
    if (digit < 0 || digit > 9)
        return;
    // Half the height, rounded down, so an odd height draws like the even one below it. With h =
    // 20, f is 10 and the digit covers rows y - 1 to y + 21.
    const int f = h / 2;
    // The rightmost column painted: x = 17 and w = 15 give 30.
    const int r = x + w - 2;
    struct Line
    {
        int x1, y1, x2, y2;
    };
    // The rows must stay in the bit order of kSegments. Lines get shorter towards the inside of
    // the digit, which makes the slanted ends; in the middle bar the centre line is the longest.
    const Line segments[7][3] = {
        {{x, y, x, y + f}, {x + 1, y + 1, x + 1, y + f}, {x + 2, y + 2, x + 2, y + f - 1}},
        {{x, y + f + 1, x, y + 2 * f + 1},
         {x + 1, y + f + 1, x + 1, y + 2 * f},
         {x + 2, y + f + 2, x + 2, y + 2 * f - 1}},
        {{r, y, r, y + f}, {r - 1, y + 1, r - 1, y + f}, {r - 2, y + 2, r - 2, y + f - 1}},
        {{r, y + f + 1, r, y + 2 * f + 1},
         {r - 1, y + f + 1, r - 1, y + 2 * f},
         {r - 2, y + f + 2, r - 2, y + 2 * f - 1}},
        {{x + 1, y - 1, r, y - 1}, {x + 2, y, r - 1, y}, {x + 3, y + 1, r - 2, y + 1}},
        {{x + 3, y + f - 1, r - 2, y + f - 1}, {x + 2, y + f, r - 1, y + f}, {x + 3, y + f + 1, r - 2, y + f + 1}},
        {{x + 3, y + 2 * f - 1, r - 2, y + 2 * f - 1},
         {x + 2, y + 2 * f, r - 1, y + 2 * f},
         {x + 1, y + 2 * f + 1, r, y + 2 * f + 1}},
    };
    for (int s = 0; s < 7; ++s) {
        // Shifting binds tighter than the bitwise and, so this reads bit s. For digit 1 only bits
        // 2 and 3 are set, the upper and lower right segments.
        if (!(kSegments[digit] >> s & 1u))
            continue;
        for (const Line &l : segments[s])
            drawLine(image, l.x1, l.y1, l.x2, l.y2, pen);
    }
}

void SevenSegmentClock::drawColon(QImage &image, int x, int y, int w, int h, const QColor &pen)
{
    // Centres the dots in the cell. For w = 7 and h = 20, k is 1 and the dots start at y + 5 and y
    // + 13, each with rows of 2, 4 and 2 pixels.
    const int k = ((w - 2) - 3) / 2;
    const int p = h / 2 - 5;
    const int q = h / 2 - 3;
    for (const int top : {y + p, y + 6 + q}) {
        drawLine(image, x + k + 1, top, x + k + 3, top, pen);
        drawLine(image, x + k, top + 1, x + k + 4, top + 1, pen);
        drawLine(image, x + k + 1, top + 2, x + k + 3, top + 2, pen);
    }
}

// Cells are 3 pixels apart and a colon cell is half a digit wide. The default geometry gives 17,
// 35, 53, 63, 81, 99, 109, 127.
QList<int> SevenSegmentClock::positions(const ClockGeometry &g)
{
    const int w = g.digitWidth;
    const int c = w / 2;
    const int x1 = g.originX;
    const int x2 = x1 + w + 3;
    const int c1 = x2 + w + 3;
    const int x3 = c1 + c + 3;
    const int x4 = x3 + w + 3;
    const int c2 = x4 + w + 3;
    const int x5 = c2 + c + 3;
    const int x6 = x5 + w + 3;
    return {x1, x2, c1, x3, x4, c2, x5, x6};
}

void SevenSegmentClock::drawClockText(QImage &image, const QString &text, const ClockGeometry &g, const QColor &pen,
                                      const QColor &background)
{
    image.fill(background);
    const QStringList parts = text.split(QLatin1Char(':'));
    const QList<int> at = positions(g);
    const int w = g.digitWidth;
    const int h = g.digitHeight;
    // Gives -1 for an empty part or a character that is no digit, which drawDigit ignores. A part
    // of one character is both first and last, so "7" shows as 77.
    auto digitOf = [](const QString &part, bool last) {
        if (part.isEmpty())
            return -1;
        const QChar ch = last ? part.back() : part.front();
        return ch.isDigit() ? ch.digitValue() : -1;
    };
    // Digit slots in positions(): 0, 1 | 3, 4 | 6, 7; colons at 2 and 5.
    const int firstDigit[3] = {0, 3, 6};
    // Missing parts count as empty and parts after the third are ignored: "12:34" leaves the
    // seconds blank.
    for (int i = 0; i < 3; ++i) {
        const QString part = i < parts.size() ? parts[i] : QString();
        drawDigit(image, at[firstDigit[i]], g.originY, w, h, digitOf(part, false), pen);
        drawDigit(image, at[firstDigit[i] + 1], g.originY, w, h, digitOf(part, true), pen);
    }
    // The colons are drawn whatever the text holds, in cells of the same half width that
    // positions() reserves.
    drawColon(image, at[2], g.originY, w / 2, h, pen);
    drawColon(image, at[5], g.originY, w / 2, h, pen);
}

QImage SevenSegmentClock::render(const QString &text, const ClockGeometry &geometry, const QColor &pen,
                                 const QColor &background)
{
    QImage image(canvasWidth, canvasHeight, QImage::Format_RGB32);
    drawClockText(image, text, geometry, pen, background);
    return image;
}
