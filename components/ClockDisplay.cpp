/*
 * Shows a time text as seven-segment digits on a label with a see-through background. showTime
 * passes a changed text to drawClockText, which draws on an off-screen image, clears the
 * background pixels, scales the result and hands it to the label. The last text is kept so that a
 * new scale can redraw it.
 */
#include "components/ClockDisplay.h"

#include <QLabel>
#include <QPixmap>

ClockDisplay::ClockDisplay(QWidget *window, QPoint position)
    : QObject(window), m_background(0x0b, 0x0d, 0x18),
      m_canvas(SevenSegmentClock::canvasWidth, SevenSegmentClock::canvasHeight, QImage::Format_RGB32)
{
    m_canvas.fill(m_background);

    m_buffer = new QWidget(window);
    m_buffer->setObjectName(QStringLiteral("电子时钟_缓冲_画板"));
    m_buffer->setGeometry(QRect(position, QSize(SevenSegmentClock::canvasWidth, SevenSegmentClock::canvasHeight)));
    m_buffer->hide();

    m_display = new QLabel(window);
    m_display->setObjectName(QStringLiteral("电子时钟_前台_画板"));
    m_display->setGeometry(QRect(position, QSize(160, 33)));
    m_display->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Clicks on the digits go to the window behind them.
    m_display->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClockDisplay::setColours(const QColor &pen, const QColor &background)
{
    // Takes effect at the next drawing; showTime does not draw again for an unchanged text.
    m_pen = pen;
    m_background = background;
}

bool ClockDisplay::showTime(const QString &text)
{
    // The count lets the first text through even when it is empty and so equals the initial
    // m_lastText.
    if (m_drawCount > 0 && text == m_lastText)
        return false;
    drawClockText(text);
    m_lastText = text;
    return true;
}

void ClockDisplay::drawClockText(const QString &text)
{
    SevenSegmentClock::drawClockText(m_canvas, text, m_geometry, m_pen, m_background);
    // The background colour becomes transparent, so the digits stand on the window behind them.
    QImage shown = m_canvas.convertToFormat(QImage::Format_ARGB32);
    // Both this key and the converted pixels have full alpha, so whole values can be compared; the
    // initial background gives 0xff0b0d18.
    const QRgb key = m_background.rgb();
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    // Scaling follows the clearing, because smoothing first would mix background into the digit
    // edges and those pixels would no longer match the key.
    if (m_displayScale != 1.0)
        shown = shown.scaled(qRound(shown.width() * m_displayScale), qRound(shown.height() * m_displayScale),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_display->setPixmap(QPixmap::fromImage(shown));
    ++m_drawCount;
}

void ClockDisplay::setDisplayScale(qreal scale)
{
    // Zero or a negative scale counts as 1; at 1.5 the label becomes 240 pixels wide.
    m_displayScale = scale > 0 ? scale : 1.0;
    m_display->resize(qRound(160 * m_displayScale), qRound(SevenSegmentClock::canvasHeight * m_displayScale));
    if (m_drawCount > 0)
        drawClockText(m_lastText);
}

void ClockDisplay::setVisible(bool visible)
{
    // The drawing canvas is never shown; it only holds the picture being drawn.
    m_display->setVisible(visible);
}
