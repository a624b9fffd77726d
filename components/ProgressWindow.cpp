/*
 * Builds a titled dialog of fixed width whose parts are all made in the constructor. The work then
 * moves the bar and writes the note through the accessors, and listens to cancelRequested, which
 * can come more than once because each click emits it. The button is joined to that signal and not
 * to reject(), so a click leaves the window open.
 */
#include "components/ProgressWindow.h"

#include "platform/Dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

ProgressWindow::ProgressWindow(QWidget *owner, const Names &names, const QString &title, const QString &heading,
                               const QString &detail, int maximum, const QString &cancelText, int width)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromUtf8(names.window));
    setWindowTitle(title);
    // The window's own rules follow the shared sheet, so they win where both are equally specific.
    setStyleSheet(Dialogs::styleSheet() + QStringLiteral(R"(
QLabel[role="heading"] { font-size: 16px; font-weight: bold; color: #8a1420; }
QProgressBar { background: #f4ebe0; border: 1px solid #c9973e; border-radius: 7px; min-height: 22px;
               text-align: center; color: #2b1610; font-weight: bold; }
QProgressBar::chunk { border-radius: 6px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f2c75c, stop:0.5 #d9972b, stop:1 #b07c26); }
)"));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    setFont(font);

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QString::fromUtf8(names.heading));
    // Set before the label is first styled, because the sheet's role selector is not matched again
    // when a property changes later.
    m_heading->setProperty("role", QStringLiteral("heading"));
    m_heading->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QString::fromUtf8(names.bar));
    // A maximum of 0 turns the bar into a busy indicator without a percentage.
    m_bar->setRange(0, maximum);
    m_bar->setFormat(QStringLiteral("%p%"));
    m_note = new QLabel(this);
    m_cancel = new QPushButton(cancelText, this);
    m_cancel->setObjectName(QString::fromUtf8(names.cancel));
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::cancelRequested);
    connect(this, &QDialog::rejected, this, &ProgressWindow::cancelRequested);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(m_heading);
    if (!detail.isEmpty()) {
        auto *line = new QLabel(detail, this);
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    layout->addWidget(m_bar);
    layout->addLayout(bottom);
    // The width comes before adjustSize() because the wrapped labels get their height from it;
    // centring then needs the final size.
    setFixedWidth(width);
    // Over the window it reports for, also without a window manager.
    adjustSize();
    Dialogs::centreOver(this, owner);
}
