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
                                        "(it may be a damaged or malicious file). At most %2 MB unpacked and %3 "
                                        "million cells can be imported.")
                       : QStringLiteral("“%1”太大，或者解压后的大小与文件大小极不相称（可能是损坏或恶意的文件），"
                                        "已拒绝导入。最多可导入解压后 %2 MB、%3 万个单元格的表格。");
        text = text.arg(
            name, QString::number(SpreadsheetReader::maxInflatedBytes() >> 20),
            QString::number(english ? SpreadsheetReader::maxCells() / 1000000 : SpreadsheetReader::maxCells() / 10000));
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

bool SpreadsheetImport::runWithProgress(QWidget *owner, int language, const QString &heading, const QString &path,
                                        const std::function<void(const Progress &)> &job)
{
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        job([&](int p) {
            permille.store(p);
            return !cancel.load();
        });
        done.store(true);
    });

    const bool english = language == 2;
    QEventLoop loop;
    QPointer<QDialog> window;
    QProgressBar *bar = nullptr;
    QTimer poll;
    poll.setInterval(TimeScale::scaledPeriod(kPollMs));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done.load()) {
            loop.quit();
            return;
        }
        if (bar)
            bar->setValue(permille.load());
    });
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &loop, [&] {
        if (done.load())
            return;
        auto *progress = new ProgressWindow(
            owner, {"导入进度", "导入标题", "导入进度条", "取消导入"}, title(language), heading,
            QDir::toNativeSeparators(path), 1000, english ? QStringLiteral("Cancel") : QStringLiteral("取消"), 480);
        window = progress;
        window->setWindowModality(Qt::ApplicationModal);
        bar = progress->bar();
        bar->setValue(permille.load());
        progress->note()->setText(english ? QStringLiteral("Cancelling keeps the present participant list.")
                                          : QStringLiteral("取消后原来的抽奖名单保持不变。"));
        QObject::connect(progress, &ProgressWindow::cancelRequested, progress, [&] { cancel.store(true); });
        window->show();
    });
    poll.start();
    showLater.start(TimeScale::scaled(kShowAfterMs));
    if (!done.load())
        loop.exec();
    // The loop also ends when the application is quitting: the job is then stopped, not waited out.
    if (!done.load())
        cancel.store(true);
    worker.join();
    delete window.data();
    return !cancel.load();
}

SpreadsheetReader::Error SpreadsheetImport::readWithProgress(QWidget *owner, const QString &path, int language,
                                                             SheetTable &table, QString *detail)
{
    using Error = SpreadsheetReader::Error;
    Error result = Error::None;
    QString why;
    const bool finished = runWithProgress(
        owner, language,
        language == 2 ? QStringLiteral("Reading the participants…") : QStringLiteral("正在读取抽奖资料…"), path,
        [&](const Progress &progress) { result = SpreadsheetReader::read(path, table, &why, progress); });
    if (detail)
        *detail = why;
    return finished ? result : Error::Cancelled;
}

std::optional<QString> SpreadsheetImport::run(QWidget *owner, const QString &spreadsheetPath, const QString &listPath,
                                              int language)
{
    using Error = SpreadsheetReader::Error;
    const bool english = language == 2;
    SheetTable table;
    QString detail;
    const Error error = readWithProgress(owner, spreadsheetPath, language, table, &detail);
    if (error == Error::Cancelled)
        return std::nullopt;
    if (error != Error::None) {
        // Why libzip or freexl refused the file helps nobody at the console once the reason is given.
        Dialogs::message(owner, errorText(error, spreadsheetPath, QString(), language), title(language),
                         MessageIcon::Warning);
        return std::nullopt;
    }
    if (table.rowCount() == 0) {
        Dialogs::message(owner,
                         (english ? QStringLiteral("“%1” holds no data.\nThe previous participant list is unchanged.")
                                  : QStringLiteral("“%1”中没有任何数据。\n原来的抽奖名单保持不变。"))
                             .arg(QDir::toNativeSeparators(spreadsheetPath)),
                         title(language), MessageIcon::Warning);
        return std::nullopt;
    }

    int column = 0;
    bool header = false;
    {
        ColumnChooser chooser(table, spreadsheetPath, language, owner);
        if (!chooser.ask())
            return std::nullopt;
        column = chooser.column();
        header = chooser.headerRow();
    }
    // A million entries take a moment to write: off the GUI thread as well, and the old list is replaced
    // only by a whole new one.
    bool written = false;
    const bool finished =
        runWithProgress(owner, language,
                        english ? QStringLiteral("Writing the participant list…") : QStringLiteral("正在写入抽奖名单…"),
                        listPath, [&](const Progress &progress) {
                            written = TextFile::replaceFile(listPath, [&](QIODevice &file) {
                                return ImportColumns::writeParticipants(file, table, column, header, progress);
                            });
                        });
    if (!finished)
        return std::nullopt;
    if (!written) {
        Dialogs::message(owner,
                         (english ? QStringLiteral("The participant list “%1” cannot be written.\nThe previous "
                                                   "participant list is unchanged.")
                                  : QStringLiteral("无法写入抽奖名单文件“%1”！\n原来的抽奖名单保持不变。"))
                             .arg(QFileInfo(listPath).fileName()),
                         title(language), MessageIcon::Error);
        return std::nullopt;
    }
    return listPath;
}
