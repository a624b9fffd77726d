#pragma once
#include <functional>
#include "records/WinnersExport.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

// One export of winners to a file the operator names, with its progress window.
//
// The rows are taken when the export starts and written on a thread of their own: a workbook's last
// step (packing it) is one long call that cannot be cut into slices, and the console must keep
// painting and answering meanwhile. The progress window shows how many rows are written and can
// cancel; it appears only when the export takes a moment, and blocks the window it belongs to while it
// is up. The job is a child of that window: closing the window cancels the export and waits for the
// thread, and the target file is then left as it was.
class WinnersExportJob : public QObject
{
    Q_OBJECT
public:
    // Asks where to write (suggesting suggestedName in the run directory; the file dialog does not nest an
    // event loop) and starts the export; `started` is handed the running job, unless the owner has gone
    // meanwhile. Tells the operator when there is nothing to export; nothing starts when the dialog is
    // cancelled. The dialog and the message speak the owner's language (1 Chinese, 2 English).
    static void start(QWidget *owner, const QString &runDirectory, const QString &suggestedName, ExportTable table,
                      std::function<void(WinnersExportJob *)> started = {}, int language = 1);
    ~WinnersExportJob() override;

    QString path() const { return m_path; }
    qsizetype rowCount() const { return m_table.rows.size(); }
    bool isRunning() const { return !m_done.load(); }
    // The progress window, once it is shown.
    QDialog *progressWindow() const { return m_window; }

    // Stops the export; the target file is left as it was.
    void cancel();

signals:
    // The export ended: ok when the file is written; the operator has been told either way.
    void finished(bool ok);

private:
    WinnersExportJob(QWidget *owner, const QString &path, ExportTable table, int language);
    void poll();
    void showWindow();
    void finish();

    QPointer<QWidget> m_owner;
    QString m_path;
    // The console's language when the export began: its window and its last message speak it.
    bool m_english = false;
    ExportTable m_table;
    std::thread m_thread;
    std::atomic<qsizetype> m_written{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    bool m_ok = false;
    QString m_error;
    QTimer *m_poll = nullptr;
    QTimer *m_showLater = nullptr;
    QPointer<QDialog> m_window;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
};
