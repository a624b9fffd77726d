#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class MessageBox;
class QFileDialog;
class QObject;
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
    // The part of the screen the message is about, in global coordinates: the box stands clear of it.
    QRect keepClear;
    // The button Enter presses. A question whose Yes deletes or ends something defaults to No; the mouse and
    // the Y key still say Yes.
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

struct FileRequest
{
    enum class Kind { OpenFile, OpenFiles, SaveFile, Folder };
    Kind kind = Kind::OpenFile;
    QString title;
    QString filter;
    QString directory;
};

// Answers dialogs instead of a person. The program shows real Qt dialogs; tests and tools install a responder
// that answers for the operator.
class DialogResponder
{
public:
    virtual ~DialogResponder() = default;
    // The answer given at once, for a responder that needs no time (by default Yes to a question, Ok otherwise).
    virtual MessageAnswer answerMessage(const MessageRequest &request);
    // The chosen paths, given at once; an empty list means the dialog was cancelled (the default).
    virtual QStringList answerFile(const FileRequest &request);

    // Shows the message and returns at once, without an event loop of its own; `answer` is called once, from
    // the event loop or already inside this call. The object returned stands for the message while it is up:
    // Dialogs deletes it to take the message down unanswered (the window it stands over is closing); nullptr
    // when the answer was given at once. The default answers at once through answerMessage().
    virtual QObject *showMessage(QWidget *parent, const MessageRequest &request,
                                 std::function<void(MessageAnswer)> answer);
    // The same for a file or folder dialog; an empty list means it was cancelled.
    virtual QObject *showFile(QWidget *parent, const FileRequest &request, std::function<void(QStringList)> answer);
};

// Every message box, question and file or folder dialog of the system goes through here.
class Dialogs
{
public:
    static QString defaultTitle(); // "信息："

    // Every dialog is shown without a loop of its own: the box is shown window-modal over the window of
    // `parent` and the call returns at once; the answer comes as the coroutine's result (`co_await
    // Dialogs::askAsync(...)`) or, through QCoro::connect(task, context, callback), to a callback.
    // While a message stands over a window, the sequences of that window (its SequenceScopes) hold at their next
    // step; they go on once the asker has taken the answer, so a Yes that closes the window is seen first.
    // A message taken down unanswered (closeOver) answers as Esc would: No, Cancel or Ok. The asker checks that
    // its window still exists before it touches it.
    static QCoro::Task<MessageAnswer>
    messageAsync(QWidget *parent, const QString &text, const QString &title = defaultTitle(),
                 MessageIcon icon = MessageIcon::Information, MessageButtons buttons = MessageButtons::Ok,
                 const QWidget *keepClear = nullptr, MessageAnswer defaultAnswer = MessageAnswer::Ok);
    // keepClear: the control the message is about (the phone box of "手机号不正确"), which the box leaves in
    // sight.
    // A message nobody waits for (a notice, an error): shown and left; it returns at once.
    static void show(QWidget *parent, const QString &text, const QString &title = defaultTitle(),
                     MessageIcon icon = MessageIcon::Information, const QWidget *keepClear = nullptr);
    // A Yes/No question; true for Yes. defaultAnswer No for a question whose Yes deletes or ends something.
    static QCoro::Task<bool> askAsync(QWidget *parent, const QString &text, const QString &title = defaultTitle(),
                                      MessageIcon icon = MessageIcon::Question,
                                      MessageAnswer defaultAnswer = MessageAnswer::Yes);
    static QCoro::Task<QString> openFileAsync(QWidget *parent, const QString &title, const QString &filter,
                                              const QString &directory = QString());
    static QCoro::Task<QStringList> openFilesAsync(QWidget *parent, const QString &title, const QString &filter,
                                                   const QString &directory = QString());
    static QCoro::Task<QString> saveFileAsync(QWidget *parent, const QString &title, const QString &filter,
                                              const QString &directory = QString());
    static QCoro::Task<QString> chooseFolderAsync(QWidget *parent, const QString &title,
                                                  const QString &directory = QString());

    // Takes down every dialog standing over the window of `widget` (every dialog when nullptr), each answered as
    // Esc would; a window that closes calls it first, so nothing is freed under an open box.
    static void closeOver(const QWidget *widget);
    // Dialogs standing over the window of `widget` (over any window when nullptr).
    static int standing(const QWidget *widget = nullptr);
    // Centres a dialog over `window` (the screen when nullptr or hidden), within that screen: the place a
    // window manager would give it, also where there is none.
    static void centreOver(QWidget *dialog, const QWidget *window);

    // How much larger than the draw screens' 1024×768 design the window of `widget` is: the factor by which
    // the design fits it (about 1.4 for a draw screen on a 1920×1080 display, about 0.5 for the console). 0
    // without a window. Messages over that window grow with it.
    static double presentationScale(const QWidget *widget);

    // The one look of the file dialogs: dark text on a warm light face, buttons in the house red with light
    // lettering. It is set on each dialog itself, so no window's style sheet (the console's light lettering)
    // reaches into a dialog. Message boxes carry the same look at their own scale.
    static QString styleSheet();
    // The real dialogs as the program shows them, built but not run (tests render them).
    static std::unique_ptr<MessageBox> createMessageBox(QWidget *parent, const MessageRequest &request);
    static std::unique_ptr<QFileDialog> createFileDialog(QWidget *parent, const FileRequest &request);

    // The language of the dialogs: 1 Chinese (the default at every start), 2 English. It sets the captions of
    // the message boxes' buttons and loads or drops Qt's own Chinese texts (qtbase_zh_CN), which the file
    // dialogs speak.
    static void setLanguage(int language);
    static int language();

    // nullptr restores the real dialogs. The responder is not owned.
    static void setResponder(DialogResponder *responder);
    static DialogResponder *responder();
};
