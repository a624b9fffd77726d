/*
 * Places a caption, a code and an address line by hand, without a Qt layout, and paints the framed
 * face behind them. Sizes derive from the screen height given to setScreenHeight, while the
 * widget's own size decides how much room the code and address get. A change of screen height,
 * address, problem text or widget size therefore runs layOut() again, which computes everything
 * from scratch.
 */
#include "components/QrCodeCard.h"

#include "components/QrCodeLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The rest of the card in pixels of a 768-line screen.
constexpr double kDesignLines = 768.0;
constexpr double kFrame = 3;
constexpr double kPadding = 8;
constexpr double kCaptionPixels = 18;
constexpr double kCaptionRow = 28;
constexpr double kAddressPixels = 16;
constexpr double kLeastAddressPixels = 14;

// Rounds to the nearest pixel but never below 1: 18 design pixels on a 1080-line screen give 25.3,
// so 25.
int atScreen(double designPixels, int screenHeight)
{
    return std::max(1, int(std::lround(designPixels * screenHeight / kDesignLines)));
}

// One and a half times the letter size, rounded up: 16 gives a row of 24 at 768 lines, and 23
// gives 35 at 1080.
int addressRow(int screenHeight)
{
    return int(std::ceil(atScreen(kAddressPixels, screenHeight) * 1.5));
}

} // namespace

QrCodeCard::QrCodeCard(QWidget *parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_code(new QrCodeLabel(this)), m_address(new QLabel(this))
{
    m_caption->setAlignment(Qt::AlignCenter);
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layOut();
}

// Adding 2 before the division rounds the third up, so 1000 lines give 334, not 333. A negative
// height counts as 0.
int QrCodeCard::codeSideFor(int screenHeight)
{
    return (std::max(0, screenHeight) + 2) / 3;
}

int QrCodeCard::addressPixelsFor(int screenHeight)
{
    return std::max(int(kLeastAddressPixels), atScreen(kLeastAddressPixels, screenHeight));
}

// Must add up the same rounded parts that layOut() takes away, or the code would lose its least
// side. At 768 lines: 2 * 11 + 28 + 256 + 24 = 330.
int QrCodeCard::minimumHeightFor(int screenHeight)
{
    return 2 * atScreen(kFrame + kPadding, screenHeight) + atScreen(kCaptionRow, screenHeight) +
           codeSideFor(screenHeight) + addressRow(screenHeight);
}

void QrCodeCard::setScreenHeight(int pixels)
{
    m_screenHeight = std::max(1, pixels);
    layOut();
}

void QrCodeCard::setCaption(const QString &text)
{
    m_caption->setText(text);
}

void QrCodeCard::setAddress(const QString &url)
{
    m_code->setText(url);
    m_address->setText(url);
    layOut();
}

// Lays out again because the letter size depends on the length of the text.
void QrCodeCard::setProblem(const QString &text)
{
    m_code->setText(QString());
    m_address->setText(text);
    layOut();
}

void QrCodeCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void QrCodeCard::layOut()
{
    const int h = m_screenHeight;
    const int inset = atScreen(kFrame + kPadding, h);
    const int captionRow = atScreen(kCaptionRow, h);
    const int row = addressRow(h);
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);

    QFont captionFont = m_caption->font();
    captionFont.setPixelSize(atScreen(kCaptionPixels, h));
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    m_caption->setStyleSheet(QStringLiteral("QLabel { color: #f6d98a; }"));
    m_caption->setGeometry(inner.left(), inner.top(), inner.width(), captionRow);

    // The code takes what the caption and the address leave, never less than the rule, never wider than the card.
    const int side = std::min(inner.width(), std::max(codeSideFor(h), inner.height() - captionRow - row));
    // At 768 lines a card of 300 x 400 has an inner area of 278 x 378; the rows leave 326 in
    // height, so the width limits the side to 278.
    m_code->setGeometry(inner.left() + (inner.width() - side) / 2, inner.top() + captionRow, side, side);

    // The address whole on one line: the largest letters from the card's size down to the least that fit.
    QFont font = m_address->font();
    int pixels = atScreen(kAddressPixels, h);
    const int least = addressPixelsFor(h);
    for (; pixels > least; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(m_address->text()) <= inner.width())
            break;
    }
    // On a small screen the start can lie below the least: 600 lines give 13 against 14, the loop
    // is skipped and 14 is used.
    font.setPixelSize(std::max(pixels, least));
    m_address->setFont(font);
    m_address->setStyleSheet(QStringLiteral("QLabel { color: #fff1c1; }"));
    // The label reaches half an inset past the inner area on both sides, so text that just fits
    // has slack and stays centred.
    m_address->setGeometry(inner.left() - inset / 2, m_code->geometry().bottom() + 1, inner.width() + inset, row);
}

void QrCodeCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double frame = atScreen(kFrame, m_screenHeight);
    const double radius = atScreen(12, m_screenHeight);
    // The pen straddles its path, so moving the path in by half the frame keeps the whole stroke
    // inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(frame / 2, frame / 2, -frame / 2, -frame / 2);
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, QColor(0x3a, 0x0c, 0x1a));
    face.setColorAt(1, QColor(0x16, 0x05, 0x0c));
    QLinearGradient gold(0, 0, width(), height());
    gold.setColorAt(0, QColor(0xff, 0xe2, 0x8a));
    gold.setColorAt(0.5, QColor(0xc8, 0x8e, 0x2c));
    gold.setColorAt(1, QColor(0xf6, 0xd0, 0x6a));
    p.setPen(QPen(QBrush(gold), frame));
    p.setBrush(face);
    p.drawRoundedRect(outer, radius, radius);
}
