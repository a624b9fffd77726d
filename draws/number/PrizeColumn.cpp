/*
 * Draws a label's text itself, one centred line per row. Each paint works out the row height and
 * font again from the current text, size and setRows values, so new text needs no separate layout
 * call.
 */
#include "draws/number/PrizeColumn.h"

#include <QPainter>
#include <algorithm>

PrizeColumn::PrizeColumn(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The winners' names and numbers: never read as markup.
    setTextFormat(Qt::PlainText);
}

void PrizeColumn::setRows(int firstRowTop, int rowPitch, int rowsOnView, int fontPixels)
{
    m_firstRowTop = firstRowTop;
    m_rowPitch = std::max(1, rowPitch);
    m_rowsOnView = std::max(1, rowsOnView);
    m_fontPixels = std::max(8, fontPixels);
    update();
}

void PrizeColumn::paintEvent(QPaintEvent *)
{
    QStringList lines = text().split(QLatin1Char('\n'));
    // A closing newline leaves an empty last piece, as does empty text; it must not count as a
    // row.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;

    // More winners than ruled lines: the rows close up to fit the column.
    const int rows = static_cast<int>(lines.size());
    // With 7 rows on view, 10 entries in a column 200 high starting at 20 get (200 - 20) / 10 = 18
    // pixels each.
    const int pitch = rows <= m_rowsOnView ? m_rowPitch : std::max(1, (height() - m_firstRowTop) / rows);
    const int margin = std::max(2, width() / 32);
    QFont font = this->font();
    font.setBold(true);
    // Starts at nine tenths of the pitch, so 18 for a pitch of 20; the search stops at 8 even if
    // the widest entry is still too wide.
    int pixels = std::min(m_fontPixels, pitch * 9 / 10);
    // One size for the whole column, the largest at which its widest entry fits.
    for (; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= width() - 2 * margin)
            break;
    }
    font.setPixelSize(pixels);

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    for (int i = 0; i < rows; ++i) {
        const QRect row(margin, m_firstRowTop + i * pitch, width() - 2 * margin, pitch);
        painter.setPen(QColor(0, 0, 0, 170));
        painter.drawText(row.translated(1, 2), Qt::AlignCenter, lines[i]);
        painter.setPen(m_colour);
        painter.drawText(row, Qt::AlignCenter, lines[i]);
    }
}
