#include "draws/number/WallLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {
// A masked number is 11 characters ("139****4149"); cells leave room around it.
const char kSample[] = "888****8888";
constexpr double kCellAspect = 4.6; // width over height

QFont wallFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}
} // namespace

int WallLayout::minimumDigitPixelsFor(int screenHeight)
{
    return std::max(12, static_cast<int>(std::ceil(minimumDigitPixels() * screenHeight / 1080.0)));
}

int WallLayout::digitHeight(int fontPixels)
{
    return QFontMetrics(wallFont(fontPixels)).tightBoundingRect(QStringLiteral("8")).height();
}

WallLayout::WallLayout(const QSize &area, int count, int screenHeight) : m_area(area), m_count(std::max(0, count))
{
    const int titleHeight = std::max(24, area.height() / 11);
    m_title = QRect(0, 0, area.width(), titleHeight);
    const int margin = std::max(6, area.width() / 80);
    m_grid = QRect(margin, titleHeight + margin / 2, area.width() - 2 * margin,
                   area.height() - titleHeight - margin - margin / 2);

    // The smallest cell that still shows the minimum digit height, then as many cells as the grid holds,
    // and at most the winners there are: fewer winners get larger cells.
    int minimumFont = 8;
    while (digitHeight(minimumFont) < minimumDigitPixelsFor(screenHeight) && minimumFont < 400)
        ++minimumFont;
    const int minimumCellWidth =
        QFontMetrics(wallFont(minimumFont)).horizontalAdvance(QLatin1String(kSample)) * 112 / 100;
    const int minimumCellHeight = std::max(static_cast<int>(minimumCellWidth / kCellAspect), minimumFont * 3 / 2);
    const int maxColumns = std::max(1, m_grid.width() / minimumCellWidth);
    const int maxRows = std::max(1, m_grid.height() / minimumCellHeight);
    // Fewest pages first; a page is filled row by row.
    m_pages = std::max(1, (m_count + maxColumns * maxRows - 1) / (maxColumns * maxRows));
    const int onPage = std::max(1, (m_count + m_pages - 1) / m_pages);
    m_columns = std::min(maxColumns, onPage);
    m_rows = std::min(maxRows, std::max(1, (onPage + m_columns - 1) / m_columns));
    m_cell = QSize(m_grid.width() / m_columns,
                   std::min(m_grid.height() / m_rows, static_cast<int>(m_grid.width() / m_columns / 2.2)));
    m_cell.setHeight(std::max(m_cell.height(), minimumCellHeight));

    // The largest font whose sample fits the cell.
    m_fontPixels = minimumFont;
    while (m_fontPixels < 200) {
        const QFontMetrics m(wallFont(m_fontPixels + 1));
        if (m.horizontalAdvance(QLatin1String(kSample)) > m_cell.width() * 78 / 100 ||
            (m_fontPixels + 1) * 1.25 > m_cell.height() * 0.8)
            break;
        ++m_fontPixels;
    }
}

QRect WallLayout::cell(int index) const
{
    const int onPage = index % std::max(1, perPage());
    const int page = pageOf(index);
    const int onThisPage = std::min(perPage(), m_count - page * perPage());
    const int row = onPage / m_columns;
    const int column = onPage % m_columns;
    // The grid's used rows sit centred in the grid's height; a short last row is centred across.
    const int usedRows = (onThisPage + m_columns - 1) / m_columns;
    const int top = m_grid.top() + (m_grid.height() - usedRows * m_cell.height()) / 2;
    const int inRow = row == usedRows - 1 ? onThisPage - row * m_columns : m_columns;
    const int left = m_grid.left() + (m_grid.width() - inRow * m_cell.width()) / 2;
    return QRect(left + column * m_cell.width(), top + row * m_cell.height(), m_cell.width(), m_cell.height());
}
