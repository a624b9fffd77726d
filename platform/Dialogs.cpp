/*
 * Asks the operator through message boxes and file dialogs without blocking: each question is a
 * coroutine that suspends until its answer comes. A request goes to the current responder, Qt's
 * windows by default or a replacement, and the answer comes back through a shared record that
 * accepts only the first one. While a question stands, it is listed with its window and that
 * window's sequences are held; closing the dialogs over a window answers them as Esc would. The
 * responder, the language and the list are process-wide and unlocked, so everything here must run
 * in the GUI thread.
 */
#include "platform/Dialogs.h"

#include "platform/FileDialogTexts.h"
#include "platform/MessageBox.h"
#include "platform/Sequence.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <coroutine>
#include <optional>

Q_LOGGING_CATEGORY(lcDialogs, "prizedraw.dialogs")

namespace {

class QtDialogResponder : public DialogResponder
{
public:
    QObject *showMessage(QWidget *owner, const MessageRequest &request,
                         std::function<void(MessageAnswer)> answer) override
    {
        // release() gives up the unique_ptr's ownership; from here deleteLater() in the finished
        // handler frees the box.
        MessageBox *box = Dialogs::createMessageBox(owner, request).release();
        QObject::connect(box, &QDialog::finished, box, [box, answer = std::move(answer)] {
            // Deletion waits for the event loop, so the box can still be asked for its answer on
            // the next line.
            box->deleteLater();
            answer(box->answer());
        });
        box->open();
        return box;
    }

    QObject *showFile(QWidget *owner, const FileRequest &request, std::function<void(QStringList)> answer) override
    {
        QFileDialog *dialog = Dialogs::createFileDialog(owner, request).release();
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
            dialog->deleteLater();
            answer(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
        dialog->open();
        return dialog;
    }
};

QtDialogResponder &qtResponder()
{
    static QtDialogResponder r;
    return r;
}

DialogResponder *g_responder = nullptr;
// The code here compares it only with 2: other values bring the Chinese texts into the file
// dialogs.
int g_language = 1;

// Qt's own texts in Chinese (the file dialogs' "Look in", "File name", the columns), from Debian's
// qt6-translations-l10n. Loaded once, installed while the console speaks Chinese.
void useQtChinese(bool chinese)
{
    // The application owns the translator. When the application goes, the QPointer turns null, and
    // a later one loads its own copy; installed is then reset to match.
    static QPointer<QTranslator> translator;
    static bool installed = false;
    if (!QCoreApplication::instance())
        return;
    if (chinese && !translator) {
        auto *loaded = new QTranslator(QCoreApplication::instance());
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!loaded->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            qCWarning(lcDialogs) << "Qt's Chinese texts (qtbase_zh_CN.qm) are missing in" << folder;
            // translator stays null, so the next switch to Chinese tries the file again.
            delete loaded;
            return;
        }
        translator = loaded;
        installed = false;
    }
    if (!translator || chinese == installed)
        return;
    if (chinese)
        QCoreApplication::installTranslator(translator);
    else
        QCoreApplication::removeTranslator(translator);
    installed = chinese;
}

DialogResponder &current()
{
    return g_responder ? *g_responder : qtResponder();
}

QWidget *ownerOf(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// A dialog standing over a window: what takes it down, and the sequences it holds.
struct Standing
{
    QPointer<const QWidget> window;
    QPointer<QObject> handle;
    std::function<void()> withdraw;
};
QList<std::shared_ptr<Standing>> g_standing;

// The record shared by the asking coroutine and the dialog's callbacks. The coroutine's frame
// holds it; the callbacks hold weak references, so a late call after the frame is gone does
// nothing. The value is set once, and handle is filled only if the coroutine has to suspend.
template <typename T> struct Answer
{
    std::optional<T> value;
    std::coroutine_handle<> handle;
    std::shared_ptr<Standing> standing;
    QList<QPointer<SequenceScope>> held;

    void releaseHolds()
    {
        // Emptied before the loop, so each hold is released once even if release() leads back
        // here. Scopes deleted meanwhile are skipped.
        const QList<QPointer<SequenceScope>> scopes = std::exchange(held, {});
        for (const QPointer<SequenceScope> &scope : scopes)
            if (scope)
                scope->release();
    }

    // Once: the asker gets the answer from the event loop; the window's sequences go on after it has taken it,
    // so a Yes that closes the window closes it before they take their next step.
    static void deliver(const std::shared_ptr<Answer> &self, T answer)
    {
        // One dialog can report twice: a Yes arrives through finished, and the later deletion
        // reports the Esc answer through destroyed. The first value stands.
        if (self->value)
            return;
        self->value = std::move(answer);
        if (self->standing) {
            // Taken off the list before the asker goes on, so it doesn't count its own question as
            // still standing.
            g_standing.removeIf([&](const std::shared_ptr<Standing> &s) { return s == self->standing; });
            self->standing.reset();
        }
        if (!self->handle) {
            // Answered inside the call that asked: the asker goes on without suspending.
            self->releaseHolds();
            return;
        }
        // The lambda keeps the record alive: resuming can end the coroutine and destroy its frame,
        // and the holds are still to be released after that.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (auto h = std::exchange(self->handle, {}))
                    h.resume();
                self->releaseHolds();
            },
            Qt::QueuedConnection);
    }
};

// Kept in the asking coroutine's frame: a temporary awaiter does not survive a suspension with this compiler.
template <typename T> class AnswerWait
{
public:
    explicit AnswerWait(std::shared_ptr<Answer<T>> answer) : m_answer(std::move(answer)) {}
    // True when the responder answered inside stand(); the coroutine then runs straight on.
    bool await_ready() const noexcept { return m_answer->value.has_value(); }
    // Stored for deliver(). No answer can slip in between the check above and this line, as both
    // run in the GUI thread.
    void await_suspend(std::coroutine_handle<> handle) { m_answer->handle = handle; }
    T await_resume() const { return *m_answer->value; }

private:
    std::shared_ptr<Answer<T>> m_answer;
};

// The answer of a dialog that goes away without a choice: the declining one where there is one.
MessageAnswer escapeAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::OkCancel: return MessageAnswer::Cancel;
    }
    return MessageAnswer::Ok;
}

// Registers the dialog as standing over its window, holds that window's sequences and shows it.
template <typename T, typename Show>
void stand(QWidget *owner, const std::shared_ptr<Answer<T>> &answer, T onWithdraw, Show show)
{
    const QWidget *window = owner ? owner->window() : nullptr;
    if (window) {
        // Held before the dialog shows, because a responder may answer within show() and the
        // release needs the full list. Only the scopes held here are remembered, so other holds
        // are left alone.
        for (SequenceScope *scope : window->findChildren<SequenceScope *>()) {
            if (scope->isHeldByDialogs()) {
                scope->hold();
                answer->held.append(scope);
            }
        }
    }
    auto standing = std::make_shared<Standing>();
    standing->window = window;
    // The record owns its Standing, which owns withdraw; a shared pointer here would close the
    // circle and keep both alive.
    std::weak_ptr<Answer<T>> weak = answer;
    standing->withdraw = [weak, onWithdraw] {
        if (auto a = weak.lock())
            Answer<T>::deliver(a, onWithdraw);
    };
    answer->standing = standing;
    // Listed before show(), so an immediate answer finds the entry and removes it.
    g_standing.append(standing);
    QObject *handle = show([weak](T value) {
        if (auto a = weak.lock())
            Answer<T>::deliver(a, std::move(value));
    });
    if (answer->value) {
        // Answered at once; a handle is not kept.
        return;
    }
    standing->handle = handle;
    if (handle) {
        // Taken down from elsewhere (its window deleted): answered as Esc.
        QObject::connect(handle, &QObject::destroyed, [weak, onWithdraw] {
            if (auto a = weak.lock())
                Answer<T>::deliver(a, onWithdraw);
        });
    }
}

QCoro::Task<QStringList> fileAsync(QWidget *parent, FileRequest::Kind kind, const QString &title, const QString &filter,
                                   const QString &directory)
{
    // The references are copied into the request before the first suspension; the caller's strings
    // may be gone by the time the coroutine resumes.
    FileRequest request;
    request.kind = kind;
    request.title = title;
    request.filter = filter;
    request.directory = directory;
    auto answer = std::make_shared<Answer<QStringList>>();
    DialogResponder &responder = current();
    QWidget *owner = ownerOf(parent);
    // An empty list is the answer on withdrawal, the same as on Cancel. The lambda's references to
    // locals are used only while stand() runs.
    stand<QStringList>(owner, answer, QStringList(), [&](std::function<void(QStringList)> done) {
        return responder.showFile(owner, request, std::move(done));
    });
    AnswerWait<QStringList> wait(answer);
    const QStringList paths = co_await wait;
    co_return paths;
}

} // namespace

// Agrees to everything: Yes where it is offered, otherwise Ok, also for OkCancel.
MessageAnswer DialogResponder::answerMessage(const MessageRequest &request)
{
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QStringList DialogResponder::answerFile(const FileRequest &)
{
    return {};
}

// Shows nothing and answers before returning. deliver() then finds no suspended coroutine, so the
// asker goes on in the same call, without the event loop.
QObject *DialogResponder::showMessage(QWidget *, const MessageRequest &request,
                                      std::function<void(MessageAnswer)> answer)
{
    answer(answerMessage(request));
    return nullptr;
}

QObject *DialogResponder::showFile(QWidget *, const FileRequest &request, std::function<void(QStringList)> answer)
{
    answer(answerFile(request));
    return nullptr;
}

QCoro::Task<MessageAnswer> Dialogs::messageAsync(QWidget *parent, const QString &text, const QString &title,
                                                 MessageIcon icon, MessageButtons buttons, const QWidget *keepClear,
                                                 MessageAnswer defaultAnswer)
{
    MessageRequest request;
    request.text = text;
    request.title = title.isEmpty() ? defaultTitle() : title;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultAnswer = defaultAnswer;
    // Turned into screen coordinates now, before the suspension, after which the widget may be
    // gone. A hidden widget leaves the rectangle unset.
    if (keepClear && keepClear->isVisible())
        request.keepClear = QRect(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
    auto answer = std::make_shared<Answer<MessageAnswer>>();
    DialogResponder &responder = current();
    QWidget *owner = ownerOf(parent);
    stand<MessageAnswer>(owner, answer, escapeAnswer(buttons), [&](std::function<void(MessageAnswer)> done) {
        return responder.showMessage(owner, request, std::move(done));
    });
    AnswerWait<MessageAnswer> wait(answer);
    const MessageAnswer result = co_await wait;
    co_return result;
}

void Dialogs::show(QWidget *parent, const QString &text, const QString &title, MessageIcon icon,
                   const QWidget *keepClear)
{
    // Nobody awaits it: the task runs on by itself and ends with the box.
    messageAsync(parent, text, title, icon, MessageButtons::Ok, keepClear);
}

QCoro::Task<bool> Dialogs::askAsync(QWidget *parent, const QString &text, const QString &title, MessageIcon icon,
                                    MessageAnswer defaultAnswer)
{
    // A question withdrawn by closeOver() comes back as No, so the result is false.
    const MessageAnswer answer =
        co_await messageAsync(parent, text, title, icon, MessageButtons::YesNo, nullptr, defaultAnswer);
    co_return answer == MessageAnswer::Yes;
}

QCoro::Task<QString> Dialogs::openFileAsync(QWidget *parent, const QString &title, const QString &filter,
                                            const QString &directory)
{
    const QStringList paths = co_await fileAsync(parent, FileRequest::Kind::OpenFile, title, filter, directory);
    // value(0) of an empty list is an empty string, so a cancelled dialog gives an empty path.
    co_return paths.value(0);
}

QCoro::Task<QStringList> Dialogs::openFilesAsync(QWidget *parent, const QString &title, const QString &filter,
                                                 const QString &directory)
{
    const QStringList paths = co_await fileAsync(parent, FileRequest::Kind::OpenFiles, title, filter, directory);
    co_return paths;
}

QCoro::Task<QString> Dialogs::saveFileAsync(QWidget *parent, const QString &title, const QString &filter,
                                            const QString &directory)
{
    const QStringList paths = co_await fileAsync(parent, FileRequest::Kind::SaveFile, title, filter, directory);
    co_return paths.value(0);
}

QCoro::Task<QString> Dialogs::chooseFolderAsync(QWidget *parent, const QString &title, const QString &directory)
{
    const QStringList paths = co_await fileAsync(parent, FileRequest::Kind::Folder, title, QString(), directory);
    co_return paths.value(0);
}

// Without a widget it takes down the dialogs of all windows. A suspended asker gets the Esc answer
// from the event loop after this returns.
void Dialogs::closeOver(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    // deliver() removes entries from g_standing, so the loop walks a copy, which also keeps each
    // Standing alive while its withdraw runs.
    const QList<std::shared_ptr<Standing>> all = g_standing;
    for (const std::shared_ptr<Standing> &s : all) {
        if (window && s->window != window)
            continue;
        const QPointer<QObject> handle = s->handle;
        s->withdraw();
        if (handle) {
            // Hidden at once, since the deletion waits for the event loop. The destroyed signal it
            // brings finds the answer already set.
            if (auto *w = qobject_cast<QWidget *>(handle.data()))
                w->hide();
            handle->deleteLater();
        }
    }
}

int Dialogs::standing(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return int(std::count_if(g_standing.cbegin(), g_standing.cend(),
                             [&](const std::shared_ptr<Standing> &s) { return !window || s->window == window; }));
}

void Dialogs::centreOver(QWidget *dialog, const QWidget *window)
{
    if (!dialog)
        return;
    const QWidget *over = window ? window->window() : nullptr;
    const QScreen *screen = over ? over->screen() : dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // A hidden or missing window gives no position to centre on, so the screen's free area serves
    // instead.
    QRect area = over && over->isVisible() ? over->frameGeometry() : available;
    if (!area.isValid())
        return;
    // A dialog sized explicitly keeps that size. Otherwise the layout may not have run yet, so the
    // larger of hint and current size is used in each direction.
    const QSize size = dialog->frameGeometry().size().isValid() && dialog->testAttribute(Qt::WA_Resized)
                           ? dialog->frameGeometry().size()
                           : dialog->sizeHint().expandedTo(dialog->size());
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (available.isValid()) {
        // Keeps the dialog on the screen. With 1024 pixels from 0, a 300-wide dialog can start at
        // 724 at most. One 1200 wide would give -176; the inner max lifts that to 0, so the left
        // edge shows and clamp() gets a valid range.
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), available.top(),
                                std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    dialog->move(topLeft);
}

QString Dialogs::defaultTitle()
{
    return QStringLiteral("信息：");
}

// The smaller ratio counts, so content scaled by it fits both ways: 1920×1080 gives 1.875 and
// 1.40625, hence 1.40625. Without a widget the result is 0, which callers have to handle.
double Dialogs::presentationScale(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return 0.0;
    return std::min(window->width() / 1024.0, window->height() / 768.0);
}

// The QWidget rule has to stay above the one for QPushButton: they rank equally and the later one
// wins, so at the end it would turn the button lettering dark.
QString Dialogs::styleSheet()
{
    // Every colour is given here, on the dialog itself: a rule left out would be taken from the window
    // the dialog belongs to. Text #2b1610 on #fffaf0 is far above 4.5:1; button lettering #fff8e6 on the
    // red gradient is above 5:1 at its lightest stop.
    return QStringLiteral(R"(
QFileDialog {
    background: #fffaf0; color: #2b1610; font-family: "WenQuanYi Micro Hei"; font-size: 14px;
}
QFileDialog QLabel { background: transparent; color: #2b1610; }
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

std::unique_ptr<MessageBox> Dialogs::createMessageBox(QWidget *parent, const MessageRequest &request)
{
    return std::make_unique<MessageBox>(parent ? parent : QApplication::activeWindow(), request, g_language);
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
    // Large enough for the Chinese captions and a whole date column, and within a 1024×768 display.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    dialog->setFont(font);
    // A 1024×768 screen without panels allows 984×708, so 900×560 stays; one of 800×600 cuts it to
    // 760×540.
    QSize size(900, 560);
    if (const QScreen *screen = dialog->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    dialog->resize(size);
    // The places on the left show their names whole ("计算机", "Computer").
    if (auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter")))
        splitter->setSizes({160, size.width() - 160});
    // Found by the name Qt gives it inside its own dialog; if it is absent, the columns stay as
    // they are. The name column takes the space the others leave, and the last column's own
    // stretching is off so that it doesn't claim it.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (g_language != 2)
        dialog->setProxyModel(new FileDialogTexts(dialog.get()));
    // Over the window it belongs to, also without a window manager (which would otherwise leave it in the
    // screen's top-left corner).
    centreOver(dialog.get(), dialog->parentWidget());
    return dialog;
}

// Dialogs made from now on use the new language; Qt's own texts switch at once if the application
// object exists.
void Dialogs::setLanguage(int language)
{
    g_language = language;
    useQtChinese(language != 2);
}

int Dialogs::language()
{
    return g_language;
}

// The pointer is not owned, so the responder must live as long as it is set. Null brings back Qt's
// windows; questions already standing stay with the responder they began with.
void Dialogs::setResponder(DialogResponder *responder)
{
    g_responder = responder;
}

DialogResponder *Dialogs::responder()
{
    return g_responder;
}
