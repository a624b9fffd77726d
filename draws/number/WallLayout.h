#pragma once
#include <QRect>
#include <QSize>

// Where the cells of a wall of winners go: the number draw shows the winners of one press (up to 100) as a
// grid of masked numbers, legible from the back of a hall. The grid fills the wall's area with cells of
// one size; the font is the largest that fits a masked number of 11 characters into a cell, and never smaller
// than minimumDigitPixels() of digit height at 1920x1080 (a 1024x768 screen keeps the same proportions). When
// the winners are more than one page holds, they go on several pages of the same grid.
class WallLayout
{
public:
    // area: the wall's place on the screen; screenHeight scales the minimum digit height.
    WallLayout(const QSize &area, int count, int screenHeight);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int perPage() const { return m_columns * m_rows; }
    int pages() const { return m_pages; }
    // The page of winner index (0 first), and its cell on that page.
    int pageOf(int index) const { return perPage() > 0 ? index / perPage() : 0; }
    QRect cell(int index) const;
    // The font pixel size for the numbers and its digit height (cap height of "8", in pixels).
    int fontPixels() const { return m_fontPixels; }
    QRect titleRect() const { return m_title; }

    // The digit height the wall keeps at 1080 lines (scaled with the screen height).
    static int minimumDigitPixels() { return 28; }
    static int minimumDigitPixelsFor(int screenHeight);
    // The digit height of a bold font of this pixel size (measured).
    static int digitHeight(int fontPixels);

private:
    QSize m_area;
    QRect m_title;
    QRect m_grid;
    int m_columns = 1;
    int m_rows = 1;
    int m_pages = 1;
    int m_count = 0;
    int m_fontPixels = 12;
    QSize m_cell;
};
