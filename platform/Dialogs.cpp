/*
 * Turns each request for a message, question, file or folder into a request struct and hands it to
 * one responder, which returns the answer. current() picks the responder: the installed one if
 * there is one, otherwise the built-in one, which builds a Qt dialog, runs it and waits for the
 * user. The responder and the language are shared by the whole process. A language change applies
 * to message boxes built afterwards and also switches Qt's own translator.
 */
#include "platform/Dialogs.h"

#include "platform/MessageBox.h"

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

Q_LOGGING_CATEGORY(lcDialogs, "prizedraw.dialogs")

namespace {

class QtDialogResponder : public DialogResponder
{
public:
    // Set by current() before each request, because one responder object serves every caller. Not
    // owned.
    QWidget *parent = nullptr;

    MessageAnswer answerMessage(const MessageRequest &request) override
    {
        const std::unique_ptr<MessageBox> box = Dialogs::createMessageBox(parent, request);
        // Blocks in its own event loop until the box closes; the answer is read only after that.
        box->exec();
        return box->answer();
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

// Null means the built-in Qt responder. Not owned, so an installed responder must be taken out
// again before it is destroyed.
DialogResponder *g_responder = nullptr;
int g_language = 1;

// Qt's own texts in Chinese (the file dialogs' "Look in", "File name", the columns), from Debian's
// qt6-translations-l10n. Loaded once, installed while the console speaks Chinese.
void useQtChinese(bool chinese)
{
    // The application object is the translator's parent and deletes it. QPointer then turns null,
    // and a later application loads a fresh one instead of using a dangling pointer.
    static QPointer<QTranslator> translator;
    static bool installed = false;
    // Translators need an application object. Before there is one, setLanguage() records the
    // number and leaves Qt's texts alone.
    if (!QCoreApplication::instance())
        return;
    if (chinese && !translator) {
        auto *loaded = new QTranslator(QCoreApplication::instance());
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // After a failed load the pointer stays null, so the next switch to Chinese tries again;
        // until then Qt's texts stay untranslated.
        if (!loaded->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            qCWarning(lcDialogs) << "Qt's Chinese texts (qtbase_zh_CN.qm) are missing in" << folder;
            delete loaded;
            return;
        }
        translator = loaded;
        // A fresh translator is not installed yet, even if an earlier one was; without this the
        // check below could return too early.
        installed = false;
    }
    // Asking twice for the same language changes nothing, and English needs no work if the Chinese
    // texts were never loaded.
    if (!translator || chinese == installed)
        return;
    if (chinese)
        QCoreApplication::installTranslator(translator);
    else
        QCoreApplication::removeTranslator(translator);
    installed = chinese;
}

// The parent reaches only the built-in responder; an installed one sees just the request.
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
                               MessageButtons buttons, const QWidget *keepClear)
{
    MessageRequest request;
    request.text = text;
    // An empty title passed on purpose is replaced too, so no request goes out without one.
    request.title = title.isEmpty() ? defaultTitle() : title;
    request.icon = icon;
    request.buttons = buttons;
    // A hidden control has no place on the screen to keep in sight; the rectangle then stays null.
    if (keepClear && keepClear->isVisible())
        request.keepClear = QRect(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
    return current(parent).answerMessage(request);
}

double Dialogs::presentationScale(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return 0.0;
    // The smaller ratio wins so that both directions fit: 1920×1080 gives 1.875 across and about
    // 1.406 down, hence 1.406.
    return std::min(window->width() / 1024.0, window->height() / 768.0);
}

bool Dialogs::ask(QWidget *parent, const QString &text, const QString &title, MessageIcon icon)
{
    // Any answer other than Yes counts as a refusal.
    return message(parent, text, title, icon, MessageButtons::YesNo) == MessageAnswer::Yes;
}

QString Dialogs::openFile(QWidget *parent, const QString &title, const QString &filter, const QString &directory)
{
    // A cancelled dialog gives an empty list, and value(0) turns that into an empty string where
    // indexing would fail.
    return askFile(parent, FileRequest::Kind::OpenFile, title, filter, directory).value(0);
}

QStringList Dialogs::openFiles(QWidget *parent, const QString &title, const QString &filter, const QString &directory)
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

// The dialog has a Qt parent as well as the returned owner, so it must be destroyed before its
// parent, or it would be deleted twice.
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
        // AnyFile lets the user type a name that does not exist yet; ExistingFile would refuse it.
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileRequest::Kind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        // Hides files, which could not be chosen in this mode anyway.
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    // Large enough for the Chinese captions and a whole date column, and within a 1024×768 display.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    dialog->setFont(font);
    QSize size(900, 560);
    // Leaves a margin of 40×60 pixels: 1024×768 of free space allows 984×708, so 900×560 stays,
    // while 800×600 cuts it to 760×540.
    if (const QScreen *screen = dialog->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    dialog->resize(size);
    // The places on the left show their names whole ("计算机", "Computer").
    if (auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter")))
        splitter->setSizes({160, size.width() - 160});
    // Found by the object name inside Qt's own dialog. If Qt has no such child, the columns simply
    // keep their defaults.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        // Otherwise the last column would stretch along with the first and take space from the
        // file names.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all columns, which would overwrite it. The name column takes
        // the width the others leave.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return dialog;
}

void Dialogs::setLanguage(int language)
{
    g_language = language;
    // Every number except 2 selects Chinese here.
    useQtChinese(language != 2);
}

int Dialogs::language()
{
    return g_language;
}

void Dialogs::setResponder(DialogResponder *responder)
{
    g_responder = responder;
}

DialogResponder *Dialogs::responder()
{
    return g_responder;
}
