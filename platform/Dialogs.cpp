#include "platform/Dialogs.h"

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
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        box.setWindowTitle(request.title);
        box.setText(request.text);
        switch (request.icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (request.buttons) {
        case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        }
        box.setWindowModality(Qt::ApplicationModal);
        switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
        }
    }

    QStringList answerFile(const FileRequest &request) override
    {
        QWidget *p = parent ? parent : QApplication::activeWindow();
        switch (request.kind) {
        case FileRequest::Kind::OpenFile: {
            const QString f = QFileDialog::getOpenFileName(p, request.title, request.directory, request.filter);
            return f.isEmpty() ? QStringList() : QStringList{f};
        }
        case FileRequest::Kind::OpenFiles:
            return QFileDialog::getOpenFileNames(p, request.title, request.directory, request.filter);
        case FileRequest::Kind::SaveFile: {
            const QString f = QFileDialog::getSaveFileName(p, request.title, request.directory, request.filter);
            return f.isEmpty() ? QStringList() : QStringList{f};
        }
        case FileRequest::Kind::Folder: {
            const QString f = QFileDialog::getExistingDirectory(p, request.title, request.directory);
            return f.isEmpty() ? QStringList() : QStringList{f};
        }
        }
        return {};
    }
};

QtDialogResponder &qtResponder()
{
    static QtDialogResponder r;
    return r;
}

DialogResponder *g_responder = nullptr;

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

void Dialogs::setResponder(DialogResponder *responder)
{
    g_responder = responder;
}

DialogResponder *Dialogs::responder()
{
    return g_responder;
}
