/*
 * Sizes a one-line label to its text and puts it at the bottom right of a given part of the
 * screen. placeIn() stores that area and picks a font for the screen's height; the text setters
 * and placeAbove() reuse what it stored. All of them pass through fit(), which measures the
 * current text and sets the geometry.
 */
#include "draws/audit/SeedCommitmentLabel.h"

#include <QFontDatabase>
#include <algorithm>

SeedCommitmentLabel::SeedCommitmentLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("种子承诺标签"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    hide();
}

void SeedCommitmentLabel::showCommitment(const QString &seedSha256, bool recordSaved)
{
    setText(caption() + seedSha256 + (recordSaved ? QString() : notSavedNote()));
    fit();
    show();
    raise();
}

void SeedCommitmentLabel::showLine(const QString &text)
{
    setText(text);
    fit();
    show();
    raise();
}

void SeedCommitmentLabel::placeAbove(const QWidget *other)
{
    m_above = other;
    fit();
}

void SeedCommitmentLabel::placeIn(const QSize &screen)
{
    placeIn(screen, QRect(QPoint(0, 0), screen));
}

void SeedCommitmentLabel::placeIn(const QSize &screen, const QRect &clearArea)
{
    // Small yet legible from the front rows: 12 px at 768 lines, 17 px on a 1080-line projector.
    const int pixels = std::max(11, screen.height() * 12 / 768);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(pixels);
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    setStyleSheet(QStringLiteral("QLabel { color: rgba(255, 236, 190, 215); background: rgba(40, 4, 10, 130); "
                                 "border-radius: %1px; padding: 0 %2px; }")
                      .arg(pixels / 3)
                      .arg(pixels / 2));
    m_screen = screen;
    m_area = clearArea;
    fit();
}

// With a 12 px font on 768 lines the height is 12 * 3 / 2 + 2 = 20 and the margin max(4, 768 /
// 160) = 4. QRect::right() and bottom() name the last pixel inside, hence the + 1. The other
// widget's geometry is read only here, so a later move of it needs another call.
void SeedCommitmentLabel::fit()
{
    const int pixels = font().pixelSize();
    const QSize hint(fontMetrics().horizontalAdvance(text()) + pixels * 2, pixels * 3 / 2 + 2);
    const int margin = std::max(4, m_screen.height() / 160);
    const int width = std::min(hint.width(), m_area.width() - 2 * margin);
    const int bottom = m_above ? m_above->geometry().top() - 2 : m_area.bottom() + 1 - margin;
    setGeometry(m_area.right() + 1 - width - margin, bottom - hint.height(), width, hint.height());
}
