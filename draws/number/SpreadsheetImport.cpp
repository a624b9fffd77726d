#include "draws/number/SpreadsheetImport.h"

#include "components/ProgressWindow.h"

#include "draws/number/ColumnChooser.h"
#include "draws/number/ImportColumns.h"
#include "platform/Dialogs.h"
#include "platform/Sequence.h"
#include "formats/TextFile.h"
#include "platform/TimeScale.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QElapsedTimer>

#include <QIODevice>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A short read ends before its window would appear.
constexpr int kShowAfterMs = 300;
// The pause between two looks at the worker; it also bounds how late a finished job or a cancel is
// noticed.
constexpr int kPollMs = 40;

} // namespace

QString SpreadsheetImport::title(int language)
{
    return language == 2 ? QStringLiteral("Import participants") : QStringLiteral("导入抽奖资料");
}

QString SpreadsheetImport::errorText(SpreadsheetReader::Error error, const QString &path, const QString &detail,
                                     int language)
{
    using Error = SpreadsheetReader::Error;
    const bool english = language == 2;
    const QString name = QDir::toNativeSeparators(path);
    // A file that should have been a workbook is named by what its name promised.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString text;
    switch (error) {
    case Error::CannotOpen:
        text = english ? QStringLiteral("The file “%1” cannot be opened.") : QStringLiteral("无法打开文件“%1”。");
        break;
    case Error::NotWorkbook:
        if (suffix == QLatin1String("xls"))
            text = english ? QStringLiteral("“%1” is not an Excel 97-2003 workbook (.xls).")
                           : QStringLiteral("“%1”不是有效的 Excel 97-2003 工作簿（.xls）。");
        else if (suffix == QLatin1String("ods"))
            text = english
                       ? QStringLiteral("“%1” is not an OpenDocument spreadsheet (.ods); it may be another kind "
                                        "of file that was renamed.")
                       : QStringLiteral("“%1”不是有效的 OpenDocument 电子表格（.ods），可能是改了扩展名的其他文件。");
        else
            text = english ? QStringLiteral("“%1” is not an Excel workbook (.xlsx); it may be another kind of file "
                                            "that was renamed.")
                           : QStringLiteral("“%1”不是有效的 Excel 工作簿（.xlsx），可能是改了扩展名的其他文件。");
        break;
    case Error::NotSpreadsheet:
        text = english ? QStringLiteral("“%1” is neither a participant list (a text file) nor a spreadsheet that can "
                                        "be read (.xlsx, .xls, .ods, .csv), so it was not imported.")
                       : QStringLiteral("“%1”既不是文本格式的抽奖名单，也不是可以读取的电子表格（.xlsx、.xls、.ods、"
                                        ".csv），已拒绝导入。");
        break;
    case Error::NoSheets:
        text = english ? QStringLiteral("The workbook “%1” has no worksheet.")
                       : QStringLiteral("工作簿“%1”中没有工作表。");
        break;
    case Error::TooLarge:
        text = english ? QStringLiteral("“%1” is too large to import, or it unpacks to far more than its size "
                                        "(it may be a damaged or malicious file). A sheet of at most %2 MB "
                                        "unpacked, %3 million cells, %4 columns, %5 characters in a cell and "
                                        "%6 MB of text in all can be imported.")
                       : QStringLiteral("“%1”太大，或者解压后的大小与文件大小极不相称（可能是损坏或恶意的文件），"
                                        "已拒绝导入。最多可导入解压后 %2 MB、%3 万个单元格、%4 列、每个单元格 %5 "
                                        "个字符、文字共 %6 MB 的表格。");
        text = text.arg(
            name, QString::number(SpreadsheetReader::maxInflatedBytes() >> 20),
            QString::number(english ? SpreadsheetReader::maxCells() / 1000000 : SpreadsheetReader::maxCells() / 10000),
            QString::number(SheetTable::maxColumns()), QString::number(SheetTable::maxCellChars()),
            QString::number(SheetTable::maxTextBytes() >> 20));
        break;
    case Error::Damaged:
        text = english ? QStringLiteral("The workbook “%1” is damaged and cannot be read to its end.")
                       : QStringLiteral("工作簿“%1”已损坏，无法完整读取。");
        break;
    case Error::None:
    case Error::Cancelled: break;
    }
    if (error != Error::TooLarge)
        text = text.arg(name);
    if (!detail.isEmpty())
        text += QStringLiteral("\n(%1)").arg(detail);
    text += english ? QStringLiteral("\nThe previous participant list is unchanged.")
                    : QStringLiteral("\n原来的抽奖名单保持不变。");
    return text;
}

// What the GUI thread and a worker share. The worker holds it too: a worker that a cancel left behind ends
// by itself and frees what it used.
struct SpreadsheetImport::Control::State
{
    // The phase leaves Running at most once, for either Cancelled or Committing, and never changes
    // again. Cancel and commit both try to make that one move atomically, so exactly one of them
    // can win.
    enum Phase { Running, Cancelled, Committing };
    std::atomic<int> permille{0};
    std::atomic<int> phase{Running};
    std::atomic<bool> done{false};

    // True when the cancel came in time.
    bool cancel()
    {
        // A failed exchange stores the phase it found in expected. A repeated cancel therefore
        // finds Cancelled and still returns true, while Committing gives false.
        int expected = Running;
        return phase.compare_exchange_strong(expected, Cancelled) || expected == Cancelled;
    }
};

bool SpreadsheetImport::Control::progress(int permille)
{
    // The figure only feeds the progress bar, so relaxed order is enough. The return value is how
    // a cancel reaches the worker: it turns false once the phase is Cancelled, and stays true
    // while committing.
    m_state->permille.store(permille, std::memory_order_relaxed);
    return m_state->phase.load() != State::Cancelled;
}

bool SpreadsheetImport::Control::claimCommit()
{
    // The counterpart of cancel(): after a true result no cancel can succeed any more, so the job
    // may take its irreversible step. Calling it again after it has won still gives true.
    int expected = State::Running;
    return m_state->phase.compare_exchange_strong(expected, State::Committing) || expected == State::Committing;
}

QCoro::Task<SpreadsheetImport::Outcome> SpreadsheetImport::runWithProgress(SequenceScope &scope, QWidget *owner,
                                                                           int language, QString heading, QString path,
                                                                           std::function<void(Control &)> job)
{
    using State = Control::State;
    auto state = std::make_shared<State>();
    std::thread([state, job = std::move(job)]() mutable {
        Control control(state);
        job(control);
        job = nullptr;
        state->done.store(true, std::memory_order_release);
    }).detach();

    const bool english = language == 2;
    // Set by the window's cancel button, which may outlive this sequence by a moment.
    struct Pressed
    {
        bool cancelled = false;
        bool tooLate = false;
    };
    auto pressed = std::make_shared<Pressed>();
    QPointer<ProgressWindow> window;
    QElapsedTimer since;
    since.start();
    bool open = true;
    // A short read ends before its window would appear.
    while (!state->done.load(std::memory_order_acquire) && !pressed->cancelled) {
        if (!window && since.elapsed() >= TimeScale::scaled(kShowAfterMs) && owner) {
            window = new ProgressWindow(owner, {"导入进度", "导入标题", "导入进度条", "取消导入"}, title(language),
                                        heading, QDir::toNativeSeparators(path), 1000,
                                        english ? QStringLiteral("Cancel") : QStringLiteral("取消"), 480);
            window->setWindowModality(Qt::ApplicationModal);
            window->note()->setText(english ? QStringLiteral("Cancelling keeps the present participant list.")
                                            : QStringLiteral("取消后原来的抽奖名单保持不变。"));
            QObject::connect(window.data(), &ProgressWindow::cancelRequested, window.data(), [state, pressed] {
                // In time, the work is dropped at once; once it is being made final, it is let finish.
                if (state->cancel())
                    pressed->cancelled = true;
                else
                    pressed->tooLate = true;
            });
            window->show();
        }
        if (window)
            window->bar()->setValue(state->permille.load(std::memory_order_relaxed));
        open = co_await scope.pause(kPollMs);
        if (!open)
            break;
    }
    delete window.data();
    Outcome outcome;
    outcome.cancelTooLate = pressed->tooLate;
    if (open && !pressed->cancelled && state->done.load(std::memory_order_acquire) &&
        state->phase.load() != State::Cancelled) {
        outcome.finished = true;
        co_return outcome;
    }
    // Cancelled, or the window's owner is going away: the job is stopped, not waited out. A job already making
    // its work final (a rename) is not waited for either: while the scope stays open the sequence looks again
    // at each poll, so that what is reported is what happened; once it closes the worker finishes alone.
    if (state->cancel())
        co_return outcome;
    while (open && !state->done.load(std::memory_order_acquire))
        open = co_await scope.pause(kPollMs);
    outcome.finished = state->done.load(std::memory_order_acquire);
    outcome.cancelTooLate = true;
    co_return outcome;
}

QCoro::Task<std::shared_ptr<SpreadsheetImport::Read>>
SpreadsheetImport::readWithProgress(SequenceScope &scope, QWidget *owner, QString path, int language)
{
    // Shared with the worker, which may outlive a cancelled read for a moment.
    auto result = std::make_shared<Read>();
    // Arguments are made before the co_await: this compiler mishandles temporaries inside its expression.
    const QString heading =
        language == 2 ? QStringLiteral("Reading the participants…") : QStringLiteral("正在读取抽奖资料…");
    // The job captures the result by shared pointer, so the table it fills stays alive even if
    // this coroutine has already returned.
    std::function<void(Control &)> job = [result, path](Control &control) {
        result->error = SpreadsheetReader::read(path, result->table, &result->detail,
                                                [&control](int permille) { return control.progress(permille); });
    };
    const Outcome outcome = co_await runWithProgress(scope, owner, language, heading, path, std::move(job));
    if (!outcome.finished) {
        // A fresh object carries the cancelled state, because the worker may still be filling
        // result and touching it here would be a data race.
        auto cancelled = std::make_shared<Read>();
        cancelled->error = SpreadsheetReader::Error::Cancelled;
        co_return cancelled;
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> SpreadsheetImport::run(SequenceScope &scope, QWidget *owner,
                                                           QString spreadsheetPath, QString listPath, int language)
{
    using Error = SpreadsheetReader::Error;
    const bool english = language == 2;
    const std::shared_ptr<Read> read = co_await readWithProgress(scope, owner, spreadsheetPath, language);
    if (read->error == Error::Cancelled || !scope.isOpen())
        co_return std::nullopt;
    if (read->error != Error::None) {
        // Why libzip or freexl refused the file helps nobody at the console once the reason is given.
        Dialogs::show(owner, errorText(read->error, spreadsheetPath, QString(), language), title(language),
                      MessageIcon::Warning);
        co_return std::nullopt;
    }
    // Shared with the worker that writes the list, which may outlive a cancelled import for a moment.
    const std::shared_ptr<const SheetTable> table(read, &read->table);
    if (table->rowCount() == 0) {
        Dialogs::show(owner,
                      (english ? QStringLiteral("“%1” holds no data.\nThe previous participant list is unchanged.")
                               : QStringLiteral("“%1”中没有任何数据。\n原来的抽奖名单保持不变。"))
                          .arg(QDir::toNativeSeparators(spreadsheetPath)),
                      title(language), MessageIcon::Warning);
        co_return std::nullopt;
    }

    QPointer<ColumnChooser> chooser = new ColumnChooser(*table, spreadsheetPath, language, owner);
    const bool chosen = co_await chooser->ask(scope);
    if (!scope.isOpen())
        co_return std::nullopt;
    const int column = chooser ? chooser->column() : 0;
    const int firstRow = chooser ? chooser->firstRow() : 0;
    const qint64 entries = chooser ? chooser->entryCount() : 0;
    delete chooser.data();
    if (!chosen)
        co_return std::nullopt;

    // A million entries take a moment to write: off the GUI thread as well, and the old list is replaced
    // only by a whole new one, and only when no cancel came first.
    auto written = std::make_shared<std::atomic<bool>>(false);
    const QString heading =
        english ? QStringLiteral("Writing the participant list…") : QStringLiteral("正在写入抽奖名单…");
    std::function<void(Control &)> job = [table, listPath, column, firstRow, written](Control &control) {
        written->store(TextFile::replaceFile(listPath, [&](QIODevice &file) {
            return ImportColumns::writeParticipants(file, *table, column, firstRow,
                                                    [&control](int permille) { return control.progress(permille); }) &&
                   control.claimCommit();
        }));
    };
    const Outcome outcome = co_await runWithProgress(scope, owner, language, heading, listPath, std::move(job));
    if (!outcome.finished || !scope.isOpen())
        co_return std::nullopt;
    if (!written->load()) {
        Dialogs::show(owner,
                      (english ? QStringLiteral("The participant list “%1” cannot be written.\nThe previous "
                                                "participant list is unchanged.")
                               : QStringLiteral("无法写入抽奖名单文件“%1”！\n原来的抽奖名单保持不变。"))
                          .arg(QFileInfo(listPath).fileName()),
                      title(language), MessageIcon::Error);
        co_return std::nullopt;
    }
    if (outcome.cancelTooLate)
        Dialogs::show(owner,
                      (english ? QStringLiteral("The import was already complete when it was cancelled: the new "
                                                "participant list (%1 entries) is in use.")
                               : QStringLiteral("取消时导入已经完成：新的抽奖名单（%1 个号码）已经启用。"))
                          .arg(entries),
                      title(language), MessageIcon::Information);
    co_return listPath;
}
