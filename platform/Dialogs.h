#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

struct FileRequest
{
    enum class Kind { OpenFile, OpenFiles, SaveFile, Folder };
    Kind kind = Kind::OpenFile;
    QString title;
    QString filter;
    QString directory;
};

// Answers dialogs instead of a person. The program uses real Qt dialogs; tests install a scripted one.
class DialogResponder
{
public:
    virtual ~DialogResponder() = default;
    virtual MessageAnswer answerMessage(const MessageRequest &request) = 0;
    // The chosen paths; an empty list means the dialog was cancelled.
    virtual QStringList answerFile(const FileRequest &request) = 0;
};

// Every message box, question and file or folder dialog of the system goes through here.
class Dialogs
{
public:
    static QString defaultTitle(); // "信息："

    static MessageAnswer message(QWidget *parent, const QString &text, const QString &title = defaultTitle(),
                                 MessageIcon icon = MessageIcon::Information,
                                 MessageButtons buttons = MessageButtons::Ok);
    // A Yes/No question; true for Yes.
    static bool ask(QWidget *parent, const QString &text, const QString &title = defaultTitle(),
                    MessageIcon icon = MessageIcon::Question);

    static QString openFile(QWidget *parent, const QString &title, const QString &filter,
                            const QString &directory = QString());
    static QStringList openFiles(QWidget *parent, const QString &title, const QString &filter,
                                 const QString &directory = QString());
    static QString saveFile(QWidget *parent, const QString &title, const QString &filter,
                            const QString &directory = QString());
    static QString chooseFolder(QWidget *parent, const QString &title, const QString &directory = QString());

    // The one look of every message box and file dialog: dark text on a warm light face, buttons in the
    // house red with light lettering. It is set on each dialog itself, so no window's style sheet (the
    // console's light lettering) reaches into a dialog.
    static QString styleSheet();
    // The real dialogs as the program shows them, built but not run (tests render them).
    static std::unique_ptr<QMessageBox> createMessageBox(QWidget *parent, const MessageRequest &request);
    static std::unique_ptr<QFileDialog> createFileDialog(QWidget *parent, const FileRequest &request);

    // The language of the buttons (OK, Cancel, Yes, No): 1 Chinese (the default at every start), 2 English.
    static void setButtonLanguage(int language);
    static int buttonLanguage();

    // nullptr restores the real dialogs. The responder is not owned.
    static void setResponder(DialogResponder *responder);
    static DialogResponder *responder();
};
