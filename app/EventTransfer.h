#pragma once
#include "app/EventArchive.h"
#include "components/ProgressWindow.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <thread>

class AdvertisingPage;
class AppState;
class EventKeeper;
class NumberPanel;
class QTemporaryDir;
class QTimer;
class QWidget;
class VoicePage;

// "导出活动" and "导入活动" of the mode page: the event file (EventArchive) written from this console's event and
// read into it.
//
// The archive is written or unpacked on a thread of its own while the console goes on; a progress window shows
// how far it is when the work takes a moment, and can stop it. An import asks first, unpacks into a staging folder
// inside the data folder and changes nothing until the whole archive has been read and checked; only then are the
// lists, pictures and voice files moved into place (renames in one folder tree) and the panels set up. A file
// from a newer version, a damaged file or a file that is no event file is refused with a message, and everything
// stays as it was.
class EventTransfer : public QObject
{
    Q_OBJECT
public:
    EventTransfer(QWidget *owner, AppState &state, EventKeeper *keeper, NumberPanel *numberPanel,
                  AdvertisingPage *adsPage, VoicePage *voicePage);
    ~EventTransfer() override;

    static QString picturesFolderName() { return QStringLiteral("活动广告"); }
    static QString voiceFolderName() { return QStringLiteral("活动语音"); }

    void exportEvent();
    void importEvent();
    // The same with the file already chosen (and, for an import, the question answered).
    void exportTo(const QString &path);
    void importFrom(const QString &path);

    bool isBusy() const { return m_thread.joinable(); }
    ProgressWindow *progressWindow() const { return m_window; }
    void cancel() { m_cancel.store(true); }

signals:
    // The work ended and the operator has been told how; ok when the file was written or the event taken in.
    void finished(bool ok);

private:
    enum class Kind { Export, Import };
    void begin(Kind kind, const QString &path, std::function<void()> work);
    void poll();
    void showWindow();
    void finishExport();
    void finishImport();
    void takeInImport();
    QStringList replaceFolder(const QString &folderName, const QString &stagedFolder, const QStringList &files);

    QPointer<QWidget> m_owner;
    AppState &m_state;
    QPointer<EventKeeper> m_keeper;
    QPointer<NumberPanel> m_numberPanel;
    QPointer<AdvertisingPage> m_adsPage;
    QPointer<VoicePage> m_voicePage;

    Kind m_kind = Kind::Export;
    QString m_path;
    std::thread m_thread;
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    // Results, read once the thread has ended.
    bool m_ok = false;
    int m_missing = 0;
    QString m_error;
    EventArchive::ReadResult m_result = EventArchive::ReadResult::Ok;
    EventArchive::Contents m_contents;
    std::unique_ptr<QTemporaryDir> m_staging;

    QTimer *m_poll = nullptr;
    QTimer *m_showLater = nullptr;
    QPointer<ProgressWindow> m_window;
};
