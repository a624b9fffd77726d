#include "draws/number/SpreadsheetImport.h"

#include "components/ProgressWindow.h"

#include "draws/number/ColumnChooser.h"
#include "draws/number/ImportColumns.h"
#include "platform/Dialogs.h"
#include "formats/TextFile.h"
#include "platform/TimeScale.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <QIODevice>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A short read ends before its window would appear.
constexpr int kShowAfterMs = 300;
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
    const bool xls = SpreadsheetReader::formatOf(path) == SpreadsheetReader::Format::Xls;
    QString text;
    switch (error) {
    case Error::CannotOpen:
        text = english ? QStringLiteral("The file “%1” cannot be opened.") : QStringLiteral("无法打开文件“%1”。");
        break;
    case Error::NotWorkbook:
        text = xls ? (english ? QStringLiteral("“%1” is not an Excel 97-2003 workbook (.xls).")
                              : QStringLiteral("“%1”不是有效的 Excel 97-2003 工作簿（.xls）。"))
                   : (english ? QStringLiteral("“%1” is not an Excel workbook (.xlsx); it may be another kind of file "
                                               "that was renamed.")
                              : QStringLiteral("“%1”不是有效的 Excel 工作簿（.xlsx），可能是改了扩展名的其他文件。"));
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
    enum Phase { Running, Cancelled, Committing };
    std::atomic<int> permille{0};
    std::atomic<int> phase{Running};
    std::atomic<bool> done{false};

    // True when the cancel came in time.
    bool cancel()
    {
        int expected = Running;
        return phase.compare_exchange_strong(expected, Cancelled) || expected == Cancelled;
    }
};

bool SpreadsheetImport::Control::progress(int permille)
{
    m_state->permille.store(permille, std::memory_order_relaxed);
    return m_state->phase.load() != State::Cancelled;
}

bool SpreadsheetImport::Control::claimCommit()
{
    int expected = State::Running;
    return m_state->phase.compare_exchange_strong(expected, State::Committing) || expected == State::Committing;
}

SpreadsheetImport::Outcome SpreadsheetImport::runWithProgress(QWidget *owner, int language, const QString &heading,
                                                              const QString &path, std::function<void(Control &)> job)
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
    Outcome outcome;
    QEventLoop loop;
    QPointer<QDialog> window;
    QProgressBar *bar = nullptr;
    QTimer poll;
    poll.setInterval(TimeScale::scaledPeriod(kPollMs));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (state->done.load(std::memory_order_acquire)) {
            loop.quit();
            return;
        }
        if (bar)
            bar->setValue(state->permille.load(std::memory_order_relaxed));
    });
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &loop, [&] {
        if (state->done.load(std::memory_order_acquire))
            return;
        auto *progress = new ProgressWindow(owner, {"导入进度", "导入标题", "导入进度条", "取消导入"}, title(language),
                                            heading, QDir::toNativeSeparators(path), 1000,
                                            english ? QStringLiteral("Cancel") : QStringLiteral("取消"), 480);
        window = progress;
        window->setWindowModality(Qt::ApplicationModal);
        bar = progress->bar();
        bar->setValue(state->permille.load(std::memory_order_relaxed));
        progress->note()->setText(english ? QStringLiteral("Cancelling keeps the present participant list.")
                                          : QStringLiteral("取消后原来的抽奖名单保持不变。"));
        QObject::connect(progress, &ProgressWindow::cancelRequested, progress, [&] {
            // In time, the work is dropped at once; once it is being made final, it is let finish.
            if (state->cancel())
                loop.quit();
            else
                outcome.cancelTooLate = true;
        });
        window->show();
    });
    poll.start();
    showLater.start(TimeScale::scaled(kShowAfterMs));
    if (!state->done.load(std::memory_order_acquire))
        loop.exec();
    delete window.data();
    if (state->done.load(std::memory_order_acquire) && state->phase.load() != State::Cancelled) {
        outcome.finished = true;
        return outcome;
    }
    // Cancelled, or the application is quitting: the job is stopped, not waited out. A job making its
    // work final is given a moment (a rename), so that what is reported is what happened.
    if (state->cancel())
        return outcome;
    for (int i = 0; i < 100 && !state->done.load(std::memory_order_acquire); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    outcome.finished = state->done.load(std::memory_order_acquire);
    outcome.cancelTooLate = true;
    return outcome;
}

SpreadsheetReader::Error SpreadsheetImport::readWithProgress(QWidget *owner, const QString &path, int language,
                                                             SheetTable &table, QString *detail)
{
    using Error = SpreadsheetReader::Error;
    struct Result
    {
        SheetTable table;
        Error error = Error::None;
        QString why;
    };
    auto result = std::make_shared<Result>();
    const Outcome outcome = runWithProgress(
        owner, language,
        language == 2 ? QStringLiteral("Reading the participants…") : QStringLiteral("正在读取抽奖资料…"), path,
        [result, path](Control &control) {
            result->error = SpreadsheetReader::read(path, result->table, &result->why,
                                                    [&control](int permille) { return control.progress(permille); });
        });
    if (!outcome.finished)
        return Error::Cancelled;
    if (detail)
        *detail = result->why;
    table = std::move(result->table);
    return result->error;
}

std::optional<QString> SpreadsheetImport::run(QWidget *owner, const QString &spreadsheetPath, const QString &listPath,
                                              int language)
{
    using Error = SpreadsheetReader::Error;
    const bool english = language == 2;
    // Shared with the worker that writes the list, which may outlive a cancelled import for a moment.
    auto table = std::make_shared<SheetTable>();
    QString detail;
    const Error error = readWithProgress(owner, spreadsheetPath, language, *table, &detail);
    if (error == Error::Cancelled)
        return std::nullopt;
    if (error != Error::None) {
        // Why libzip or freexl refused the file helps nobody at the console once the reason is given.
        Dialogs::message(owner, errorText(error, spreadsheetPath, QString(), language), title(language),
                         MessageIcon::Warning);
        return std::nullopt;
    }
    if (table->rowCount() == 0) {
        Dialogs::message(owner,
                         (english ? QStringLiteral("“%1” holds no data.\nThe previous participant list is unchanged.")
                                  : QStringLiteral("“%1”中没有任何数据。\n原来的抽奖名单保持不变。"))
                             .arg(QDir::toNativeSeparators(spreadsheetPath)),
                         title(language), MessageIcon::Warning);
        return std::nullopt;
    }

    int column = 0;
    bool header = false;
    qint64 entries = 0;
    {
        ColumnChooser chooser(*table, spreadsheetPath, language, owner);
        if (!chooser.ask())
            return std::nullopt;
        column = chooser.column();
        header = chooser.headerRow();
        entries = chooser.entryCount();
    }
    // A million entries take a moment to write: off the GUI thread as well, and the old list is replaced
    // only by a whole new one, and only when no cancel came first.
    auto written = std::make_shared<std::atomic<bool>>(false);
    const Outcome outcome =
        runWithProgress(owner, language,
                        english ? QStringLiteral("Writing the participant list…") : QStringLiteral("正在写入抽奖名单…"),
                        listPath, [table, listPath, column, header, written](Control &control) {
                            written->store(TextFile::replaceFile(listPath, [&](QIODevice &file) {
                                return ImportColumns::writeParticipants(
                                           file, *table, column, header,
                                           [&control](int permille) { return control.progress(permille); }) &&
                                       control.claimCommit();
                            }));
                        });
    if (!outcome.finished)
        return std::nullopt;
    if (!written->load()) {
        Dialogs::message(owner,
                         (english ? QStringLiteral("The participant list “%1” cannot be written.\nThe previous "
                                                   "participant list is unchanged.")
                                  : QStringLiteral("无法写入抽奖名单文件“%1”！\n原来的抽奖名单保持不变。"))
                             .arg(QFileInfo(listPath).fileName()),
                         title(language), MessageIcon::Error);
        return std::nullopt;
    }
    if (outcome.cancelTooLate)
        Dialogs::message(owner,
                         (english ? QStringLiteral("The import was already complete when it was cancelled: the new "
                                                   "participant list (%1 entries) is in use.")
                                  : QStringLiteral("取消时导入已经完成：新的抽奖名单（%1 个号码）已经启用。"))
                             .arg(entries),
                         title(language), MessageIcon::Information);
    return listPath;
}
