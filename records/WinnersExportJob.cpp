/*
 * Runs one export from the file dialog to the closing message. start takes the table and asks for
 * a path, the constructor launches the writing thread and two GUI timers, and poll watches the
 * thread until finish joins it, tells the operator and disposes of the job. Thread and GUI meet
 * only through three atomics (rows written, cancel, done) and a result that is read after done is
 * set. Windows and messages are handled on the GUI thread alone.
 */
#include "records/WinnersExportJob.h"

#include "components/ProgressWindow.h"

#include "platform/Dialogs.h"
#include "platform/TimeScale.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

QString title(bool english)
{
    return english ? QStringLiteral("Export the winners") : QStringLiteral("导出中奖记录");
}
// A short export ends before its window would appear.
constexpr int kShowAfterMs = 400;
// How often the GUI thread looks at the worker's counters; the worker itself never touches a
// widget.
constexpr int kPollMs = 40;

} // namespace

void WinnersExportJob::start(QWidget *owner, const QString &runDirectory, const QString &suggestedName,
                             ExportTable table, std::function<void(WinnersExportJob *)> started, int language)
{
    const bool english = language == 2;
    if (table.rows.isEmpty()) {
        Dialogs::show(owner,
                      english ? QStringLiteral("There are no winners to export.")
                              : QStringLiteral("没有可导出的中奖记录。"),
                      title(english), MessageIcon::Information);
        return;
    }
    // The dialog answers later, after this function has returned, so the table is kept alive in a
    // shared holder and moved into the job when a path is chosen.
    auto rows = std::make_shared<ExportTable>(std::move(table));
    QCoro::connect(Dialogs::saveFileAsync(owner, title(english), WinnersExport::fileFilter(language),
                                          QDir(runDirectory).filePath(suggestedName)),
                   owner, [owner, rows, started, language](const QString &chosen) {
                       if (chosen.isEmpty())
                           return;
                       auto *job =
                           new WinnersExportJob(owner, WinnersExport::withSuffix(chosen), std::move(*rows), language);
                       // The thread may already be writing, but the job ends through a timer on
                       // the event loop, so a caller can still connect to finished here without
                       // missing it.
                       if (started)
                           started(job);
                   });
}

WinnersExportJob::WinnersExportJob(QWidget *owner, const QString &path, ExportTable table, int language)
    : QObject(owner), m_owner(owner), m_path(path), m_english(language == 2), m_table(std::move(table))
{
    setObjectName(QStringLiteral("winnersExportJob"));
    m_poll = new QTimer(this);
    m_poll->setInterval(TimeScale::scaledPeriod(kPollMs));
    connect(m_poll, &QTimer::timeout, this, &WinnersExportJob::poll);
    m_showLater = new QTimer(this);
    m_showLater->setSingleShot(true);
    m_showLater->setInterval(TimeScale::scaled(kShowAfterMs));
    connect(m_showLater, &QTimer::timeout, this, &WinnersExportJob::showWindow);

    // Started after the members it uses are set. m_path and m_table are not changed while it runs,
    // which is why rowCount() may be read on the GUI thread meanwhile.
    m_thread = std::thread([this] {
        QString error;
        const bool ok = WinnersExport::write(
            m_path, m_table,
            [this](qsizetype written) {
                m_written.store(written);
                // False makes the writer give up at its next progress check.
                return !m_cancel.load();
            },
            &error);
        m_ok = ok;
        m_error = error;
        // Stored last: whoever sees it true may read m_ok and m_error.
        m_done.store(true);
    });
    m_poll->start();
    m_showLater->start();
}

WinnersExportJob::~WinnersExportJob()
{
    // Cancel comes first so that the join is short: the writer stops at its next check, though a
    // step already under way, such as packing a workbook, has to run out. A std::thread destroyed
    // while still joinable would end the program.
    m_cancel.store(true);
    if (m_thread.joinable())
        m_thread.join();
    delete m_window.data();
}

void WinnersExportJob::cancel()
{
    // Only asks. The thread stops later, and poll then ends the job in the usual way.
    m_cancel.store(true);
}

void WinnersExportJob::poll()
{
    if (m_done.load()) {
        finish();
        return;
    }
    // The bar and the label belong to the window, so they are touched only while the guarded
    // pointer says it exists.
    if (!m_window)
        return;
    const qsizetype written = m_written.load();
    m_bar->setValue(static_cast<int>(written));
    if (m_english)
        m_label->setText(written >= rowCount() ? QStringLiteral("Finishing the file…")
                                               : QStringLiteral("%1 / %2 written").arg(written).arg(rowCount()));
    else
        m_label->setText(written >= rowCount() ? QStringLiteral("正在完成文件…")
                                               : QStringLiteral("已写入 %1 / %2 条").arg(written).arg(rowCount()));
}

void WinnersExportJob::showWindow()
{
    // The export may have ended between two polls; the next poll then finishes it without a window
    // flashing up.
    if (m_done.load() || m_window)
        return;
    auto *window = new ProgressWindow(
        m_owner, {"exportProgress", "exportHeading", "exportProgressBar", "cancelExport"}, title(m_english),
        (m_english ? QStringLiteral("Exporting %1 winners to") : QStringLiteral("正在导出 %1 条中奖记录到")).arg(rowCount()),
        QDir::toNativeSeparators(m_path), static_cast<int>(rowCount()),
        m_english ? QStringLiteral("Cancel") : QStringLiteral("取消"), 460);
    m_window = window;
    window->setWindowModality(Qt::WindowModal);
    m_bar = window->bar();
    // Rows were already being written before the window came up, so the bar starts from the
    // current count, not zero.
    m_bar->setValue(static_cast<int>(m_written.load()));
    m_label = window->note();
    const QString stop = QStringLiteral("Stop the export; the file is left as it was");
    window->cancelButton()->setToolTip(m_english ? stop : QStringLiteral("停止导出，文件保持原样\n") + stop);
    connect(window, &ProgressWindow::cancelRequested, this, &WinnersExportJob::cancel);
    window->show();
    // Last: the export may have ended meanwhile, and then this poll finishes the job and closes the window.
    poll();
}

void WinnersExportJob::finish()
{
    // Both timers must stop before the message boxes below: their event loop would otherwise let
    // poll call finish again and join a thread that is already joined.
    m_poll->stop();
    m_showLater->stop();
    m_thread.join();
    delete m_window.data();
    // From here the job no longer depends on its window: a message box runs its own event loop, in which
    // the window may be closed.
    setParent(nullptr);
    // A cancel that arrives after the writer's last check does not undo the file: m_ok is true and
    // the export is announced as done. A real cancel closes without a message.
    const bool cancelled = !m_ok && m_cancel.load();
    if (m_ok) {
        Dialogs::show(m_owner,
                      (m_english ? QStringLiteral("%1 winners exported to\n%2") : QStringLiteral("已导出 %1 条中奖记录到\n%2"))
                          .arg(rowCount())
                          .arg(QDir::toNativeSeparators(m_path)),
                      title(m_english), MessageIcon::Information);
    } else if (!cancelled) {
        Dialogs::show(m_owner,
                      (m_english ? QStringLiteral("Could not export the winners to “%1”: %2\nThe winners are all "
                                                  "still here; try another folder.")
                                 : QStringLiteral("无法导出中奖记录到“%1”：%2\n中奖记录都还在，请换一个文件夹再试。"))
                          .arg(QDir::toNativeSeparators(m_path), m_error),
                      m_english ? QStringLiteral("Export failed") : QStringLiteral("导出失败"), MessageIcon::Error);
    }
    // Comes after the operator has closed the message. Deletion is left to the event loop, so
    // slots connected to finished can still use the job.
    emit finished(m_ok);
    deleteLater();
}
