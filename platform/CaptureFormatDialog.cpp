/*
 * Offers a source's formats in a drop-down and reports the picked one without touching the source
 * itself. The rows are filled in the order of m_formats, so a row's index is also the index into
 * that list, which chosenFormat() depends on. The buttons just accept or reject; applying the
 * choice is left to whoever opened the dialog.
 */
#include "platform/CaptureFormatDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CaptureFormatDialog::CaptureFormatDialog(const QString &sourceName, const QList<CaptureFormat> &formats,
                                         const CaptureFormat &current, QWidget *parent)
    : QDialog(parent), m_formats(formats)
{
    setObjectName(QStringLiteral("视频格式对话框"));
    setWindowTitle(QStringLiteral("视频格式"));
    setModal(true);
    // Its own plain look: dark text on a light face, whatever the window behind it wears.
    setStyleSheet(QStringLiteral("QDialog { background: #f7f3ea; } QLabel { color: #222; font-size: 14px; }"
                                 "QComboBox { color: #111; background: white; border: 1px solid #a08050;"
                                 " border-radius: 4px; padding: 3px 8px; min-height: 24px; font-size: 14px; }"
                                 "QPushButton { color: #111; background: #fff; border: 1px solid #a08050;"
                                 " border-radius: 4px; padding: 4px 16px; min-width: 64px; font-size: 14px; }"
                                 "QPushButton:default { background: #f2c75c; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    auto *source = new QLabel(QStringLiteral("视频来源：%1").arg(sourceName), this);
    layout->addWidget(source);
    layout->addWidget(new QLabel(QStringLiteral("分辨率与帧率："), this));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("格式组合框"));
    // Row 0 stays chosen when no format equals the current one; among equal entries the last one
    // wins, as the loop runs on.
    int chosen = 0;
    for (int i = 0; i < formats.size(); ++i) {
        m_list->addItem(formats[i].text());
        if (formats[i] == current)
            chosen = i;
    }
    m_list->setCurrentIndex(chosen);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    // The role, not the caption, decides whether a click raises accepted or rejected.
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("确定"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

CaptureFormat CaptureFormatDialog::chosenFormat() const
{
    // An empty combo box has index -1, so a dialog without formats returns a default
    // CaptureFormat: invalid size, both rates 0.
    const int i = m_list->currentIndex();
    return i >= 0 && i < m_formats.size() ? m_formats.at(i) : CaptureFormat();
}
