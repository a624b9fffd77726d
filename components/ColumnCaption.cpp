#include "components/ColumnCaption.h"

#include <QPainter>
#include <QRegularExpression>

ColumnCaption::ColumnCaption(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColumnCaption::setGrid(const QList<int> &columns, int linePitch)
{
    // An empty list becomes one column at 0, so the first word of a line still shows.
    m_columns = columns.isEmpty() ? QList<int>{0} : columns;
    m_linePitch = std::max(1, linePitch);
    update();
}

QStringList ColumnCaption::columnWords(const QString &line)
{
    // A single blank stays inside a word: "Start time   End" gives "Start time" and "End".
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    return line.trimmed().split(gap, Qt::SkipEmptyParts);
}

void ColumnCaption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QStringList lines = text().split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList words = columnWords(lines[i]);
        for (int w = 0; w < words.size() && w < m_columns.size(); ++w) {
            const int right = w + 1 < m_columns.size() ? m_columns[w + 1] : width();
            const QRect cell(m_columns[w], i * m_linePitch, std::max(0, right - m_columns[w]), m_linePitch);
            painter.drawText(cell, m_cellAlignment | Qt::AlignVCenter, words[w]);
        }
    }
}
