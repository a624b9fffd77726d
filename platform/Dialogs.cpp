#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class QtDialogResponder : public DialogResponder
{
public:
    QWidget *parent = nullptr;

    MessageAnswer answerMessage(const MessageRequest &request) override
    {
        const std::unique_ptr<QMessageBox> box = Dialogs::createMessageBox(parent, request);
        switch (box->exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
        }
    }

    QStringList answerFile(const FileRequest &request) override
    {
        const std::unique_ptr<QFileDialog> dialog = Dialogs::createFileDialog(parent, request);
        if (dialog->exec() != QDialog::Accepted)
            return {};
        return dialog->selectedFiles();
    }
};

QtDialogResponder &qtResponder()
{
    static QtDialogResponder r;
    return r;
}

DialogResponder *g_responder = nullptr;
int g_buttonLanguage = 1;

DialogResponder &current(QWidget *parent)
{
    if (g_responder)
        return *g_responder;
    qtResponder().parent = parent;
    return qtResponder();
}

QStringList askFile(QWidget *parent, FileRequest::Kind kind, const QString &title, const QString &filter,
                    const QString &directory)
{
    FileRequest request;
    request.kind = kind;
    request.title = title;
    request.filter = filter;
    request.directory = directory;
    return current(parent).answerFile(request);
}

} // namespace

QString Dialogs::defaultTitle()
{
    return QStringLiteral("信息：");
}

MessageAnswer Dialogs::message(QWidget *parent, const QString &text, const QString &title, MessageIcon icon,
                               MessageButtons buttons)
{
    MessageRequest request;
    request.text = text;
    request.title = title.isEmpty() ? defaultTitle() : title;
    request.icon = icon;
    request.buttons = buttons;
    return current(parent).answerMessage(request);
}

bool Dialogs::ask(QWidget *parent, const QString &text, const QString &title, MessageIcon icon)
{
    return message(parent, text, title, icon, MessageButtons::YesNo) == MessageAnswer::Yes;
}

QString Dialogs::openFile(QWidget *parent, const QString &title, const QString &filter, const QString &directory)
{
    return askFile(parent, FileRequest::Kind::OpenFile, title, filter, directory).value(0);
}

QStringList Dialogs::openFiles(QWidget *parent, const QString &title, const QString &filter,
                               const QString &directory)
{
    return askFile(parent, FileRequest::Kind::OpenFiles, title, filter, directory);
}

QString Dialogs::saveFile(QWidget *parent, const QString &title, const QString &filter, const QString &directory)
{
    return askFile(parent, FileRequest::Kind::SaveFile, title, filter, directory).value(0);
}

QString Dialogs::chooseFolder(QWidget *parent, const QString &title, const QString &directory)
{
    return askFile(parent, FileRequest::Kind::Folder, title, QString(), directory).value(0);
}

QString Dialogs::styleSheet()
{
    // Every colour is given here, on the dialog itself: a rule left out would be taken from the window
    // the dialog belongs to. Text #2b1610 on #fffaf0 is far above 4.5:1; button lettering #fff8e6 on the
    // red gradient is above 5:1 at its lightest stop.
    return QStringLiteral(R"(
QMessageBox, QFileDialog, QDialog {
    background: #fffaf0; color: #2b1610; font-family: "WenQuanYi Micro Hei"; font-size: 14px;
}
QMessageBox QLabel, QFileDialog QLabel { background: transparent; color: #2b1610; }
QWidget { color: #2b1610; }
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b3202c, stop:1 #7e101b);
    color: #fff8e6; border: 1px solid #9c6a1e; border-radius: 5px; padding: 5px 18px; min-width: 64px;
    font-weight: bold;
}
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c42a36, stop:1 #8d1520); }
QPushButton:default { border: 2px solid #d99a2b; }
QPushButton:disabled { background: #d9cfc6; color: #4a3a32; border-color: #b0a090; }
QLineEdit, QComboBox {
    background: #ffffff; color: #2b1610; border: 1px solid #c9973e; border-radius: 4px; padding: 3px 6px;
    selection-background-color: #b3202c; selection-color: #ffffff;
}
QComboBox QAbstractItemView { background: #ffffff; color: #2b1610; selection-background-color: #b3202c; selection-color: #ffffff; }
QListView, QTreeView, QTableView {
    background: #ffffff; color: #2b1610; border: 1px solid #c9973e;
    selection-background-color: #b3202c; selection-color: #ffffff; alternate-background-color: #fbf5ec;
}
QHeaderView::section { background: #f3e6cf; color: #2b1610; border: none; border-right: 1px solid #dcc7a1; padding: 4px 6px; }
QToolButton { background: transparent; color: #2b1610; border: 1px solid transparent; border-radius: 4px; }
QToolButton:hover { border: 1px solid #c9973e; background: #f8eedc; }
QScrollBar:vertical { background: #f4ebe0; width: 12px; margin: 0; }
QScrollBar::handle:vertical { background: #c9973e; min-height: 24px; border-radius: 5px; }
QScrollBar:horizontal { background: #f4ebe0; height: 12px; margin: 0; }
QScrollBar::handle:horizontal { background: #c9973e; min-width: 24px; border-radius: 5px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
)");
}

std::unique_ptr<QMessageBox> Dialogs::createMessageBox(QWidget *parent, const MessageRequest &request)
{
    auto box = std::make_unique<QMessageBox>(parent ? parent : QApplication::activeWindow());
    box->setStyleSheet(styleSheet());
    // The size of the box is measured from its font before the style sheet is applied: both agree.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    box->setFont(font);
    box->setWindowTitle(request.title);
    box->setText(request.text);
    switch (request.icon) {
    case MessageIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    switch (request.buttons) {
    case MessageButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    // Qt's own button texts are English; the operator reads the language the console speaks.
    const bool chinese = g_buttonLanguage != 2;
    const struct { QMessageBox::StandardButton button; const char *zh; const char *en; } captions[] = {
        {QMessageBox::Ok, "确定", "OK"},
        {QMessageBox::Cancel, "取消", "Cancel"},
        {QMessageBox::Yes, "是", "Yes"},
        {QMessageBox::No, "否", "No"},
    };
    for (const auto &caption : captions) {
        if (QAbstractButton *button = box->button(caption.button))
            button->setText(QString::fromUtf8(chinese ? caption.zh : caption.en));
    }
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

std::unique_ptr<QFileDialog> Dialogs::createFileDialog(QWidget *parent, const FileRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(parent ? parent : QApplication::activeWindow(), request.title,
                                                request.directory, request.filter);
    // Qt's own dialog, so that the house look applies on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setStyleSheet(styleSheet());
    switch (request.kind) {
    case FileRequest::Kind::OpenFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case FileRequest::Kind::OpenFiles:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case FileRequest::Kind::SaveFile:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileRequest::Kind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

void Dialogs::setButtonLanguage(int language)
{
    g_buttonLanguage = language;
}

int Dialogs::buttonLanguage()
{
    return g_buttonLanguage;
}

void Dialogs::setResponder(DialogResponder *responder)
{
    g_responder = responder;
}

DialogResponder *Dialogs::responder()
{
    return g_responder;
}
