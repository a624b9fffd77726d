/*
 * Exports and imports an event with the slow file work on a worker thread and everything that
 * touches widgets outside it. exportTo() and importFrom() gather what the worker needs, begin()
 * clears the shared fields and starts it, and poll() watches the atomics until it is finished,
 * joins it and calls finishExport() or finishImport(). The result fields belong to the worker
 * until that join. An import is unpacked into a staging folder first, and takeInImport() replaces
 * the computer's own files only after the archive was read whole.
 */
#include "app/EventTransfer.h"

#include "app/EventKeeper.h"
#include "components/ProgressWindow.h"
#include "components/TableStore.h"
#include "draws/number/NumberPanel.h"
#include "draws/photo/PhotoDatabase.h"
#include "formats/IniFile.h"
#include "media/AdvertisingList.h"
#include "media/AdvertisingPage.h"
#include "media/VoicePage.h"
#include "platform/BackgroundThread.h"
#include "platform/Dialogs.h"
#include "platform/TimeScale.h"
#include "state/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The words of the transfer in the console's language.
QString exportTitle(bool english)
{
    return english ? QStringLiteral("Export event") : QStringLiteral("导出活动");
}

QString importTitle(bool english)
{
    return english ? QStringLiteral("Import event") : QStringLiteral("导入活动");
}

// Starts with a line break because it is appended to another text, and is used only where nothing
// of this computer has been replaced yet.
QString unchanged(bool english)
{
    return english ? QStringLiteral("\nThis computer's settings are unchanged.")
                   : QStringLiteral("\n本机的设置没有改变。");
}
constexpr int kShowAfterMs = 300;
constexpr int kPollMs = 40;
constexpr int kBarSteps = 1000;

} // namespace

// The timers are only set up here; begin() starts them. The number panel and the two pages may be
// null, so code that uses them checks first.
EventTransfer::EventTransfer(QWidget *owner, AppState &state, EventKeeper *keeper, NumberPanel *numberPanel,
                             AdvertisingPage *adsPage, VoicePage *voicePage)
    : QObject(owner), m_owner(owner), m_state(state), m_keeper(keeper), m_numberPanel(numberPanel), m_adsPage(adsPage),
      m_voicePage(voicePage)
{
    m_poll = new QTimer(this);
    m_poll->setInterval(TimeScale::scaledPeriod(kPollMs));
    connect(m_poll, &QTimer::timeout, this, &EventTransfer::poll);
    m_showLater = new QTimer(this);
    m_showLater->setSingleShot(true);
    m_showLater->setInterval(TimeScale::scaled(kShowAfterMs));
    connect(m_showLater, &QTimer::timeout, this, &EventTransfer::showWindow);
}

EventTransfer::~EventTransfer()
{
    // The worker writes to members of this object, so it has to end before they go, and a
    // std::thread destroyed while joinable ends the program. The flag is set before the join so
    // that the worker stops at its next progress call instead of running to the end.
    m_cancel.store(true);
    if (m_thread.joinable())
        m_thread.join();
    delete m_window.data();
}

void EventTransfer::exportEvent()
{
    if (isBusy())
        return;
    const bool english = m_state.uiLanguage() == 2;
    // The dialog is asynchronous, so another transfer may begin while it is open; exportTo() asks
    // isBusy() again for that reason.
    QCoro::connect(Dialogs::saveFileAsync(m_owner, exportTitle(english), EventArchive::fileFilter(m_state.uiLanguage()),
                                          m_state.dataPath(QStringLiteral("抽奖活动.zip"))),
                   this, [this](const QString &chosen) {
                       // "D:/party" becomes "D:/party.zip", while "D:/party.v2" already has a
                       // suffix and stays as it is. An empty choice starts nothing.
                       if (!chosen.isEmpty())
                           exportTo(QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".zip") : chosen);
                   });
}

void EventTransfer::importEvent()
{
    if (isBusy())
        return;
    const bool english = m_state.uiLanguage() == 2;
    QCoro::connect(
        Dialogs::openFileAsync(m_owner, importTitle(english), EventArchive::fileFilter(m_state.uiLanguage())), this,
        [this, english](const QString &chosen) {
            if (chosen.isEmpty())
                return;
            // No by default: Yes replaces this computer's setup.
            QCoro::connect(
                Dialogs::askAsync(m_owner,
                                  english ? QStringLiteral("Importing the event replaces this computer's draw "
                                                           "settings, participant lists, advert list and voice list; "
                                                           "the winners stay.\nGo on?")
                                          : QStringLiteral("导入活动将替换本机的抽奖设置、抽奖名单、广告列表和语音列表，"
                                                           "中奖记录不变。\n是否继续？"),
                                  importTitle(english), MessageIcon::Question, MessageAnswer::No),
                this, [this, chosen](bool yes) {
                    if (yes)
                        importFrom(chosen);
                });
        });
}

void EventTransfer::exportTo(const QString &path)
{
    if (isBusy() || !m_keeper)
        return;
    m_keeper->flush();
    EventArchive::Source source;
    // The setup, picture paths and voice rows are read from the panels here, before the thread
    // starts, since the worker may not touch widgets.
    source.event = QJsonDocument(m_keeper->event()).toJson(QJsonDocument::Compact);
    for (const QString &name : {NumberPanel::customerFileName(), NumberPanel::autoNumbersFileName()})
        source.lists.append({name, m_state.dataPath(name)});
    // The list the number draw imports, wherever it lies, travels as the data folder's imported list.
    const QString imported = m_numberPanel ? m_numberPanel->importFile() : QString();
    // An import file at "E:/guests.txt" is packed under the fixed name of the imported list;
    // takeInImport() later points the panel's importFile at the copy in the data folder. Without a
    // chosen file the data folder's own copy is offered, and EventArchive::write() skips it if it
    // does not exist.
    source.lists.append({NumberPanel::importedListFileName(),
                         imported.isEmpty() ? m_state.dataPath(NumberPanel::importedListFileName()) : imported});
    source.lists.append({PhotoDatabase::fileName(), m_state.dataPath(PhotoDatabase::fileName())});
    if (m_adsPage)
        source.pictures = m_adsPage->entries();
    if (m_voicePage) {
        QTreeWidget *playlist = m_voicePage->playlist();
        for (int i = 0; i < playlist->topLevelItemCount(); ++i)
            source.voiceRows.append({playlist->topLevelItem(i)->text(0), playlist->topLevelItem(i)->text(1)});
        source.voiceDirectory = m_voicePage->voiceDirectory();
    }
    begin(Kind::Export, path, [this, path, source = std::move(source)] {
        m_ok = EventArchive::write(
            path, source,
            [this](qint64 done, qint64 total) {
                m_done.store(done);
                m_total.store(total);
                return !m_cancel.load();
            },
            &m_error, &m_missing);
    });
}

void EventTransfer::importFrom(const QString &path)
{
    if (isBusy() || !m_keeper)
        return;
    // Inside the data folder, so that taking the files in is a rename.
    m_staging = std::make_unique<QTemporaryDir>(m_state.dataPath(QStringLiteral(".event-import-XXXXXX")));
    if (!m_staging->isValid()) {
        const bool english = m_state.uiLanguage() == 2;
        Dialogs::show(m_owner,
                      (english ? QStringLiteral("The data folder cannot be written; the event was not imported.")
                               : QStringLiteral("无法在数据文件夹中写入，活动未导入。")) +
                          unchanged(english),
                      importTitle(english), MessageIcon::Error);
        m_staging.reset();
        return;
    }
    // The worker gets the path as a plain string and leaves m_staging to this thread, which
    // removes the folder with whatever is left in it by resetting the pointer.
    const QString staging = m_staging->path();
    begin(Kind::Import, path, [this, path, staging] {
        m_result = EventArchive::read(
            path, staging, &m_contents,
            [this](qint64 done, qint64 total) {
                m_done.store(done);
                m_total.store(total);
                return !m_cancel.load();
            },
            &m_error);
    });
}

// Needs the previous thread joined: assigning to a joinable std::thread ends the program, which is
// why the callers turn away while busy. The fields are reset before the thread starts, so the
// worker does not meet values of the last transfer.
void EventTransfer::begin(Kind kind, const QString &path, std::function<void()> work)
{
    m_kind = kind;
    m_path = path;
    m_done.store(0);
    m_total.store(0);
    m_cancel.store(false);
    m_finished.store(false);
    m_ok = false;
    m_missing = 0;
    m_error.clear();
    m_contents = {};
    m_thread = std::thread([this, work = std::move(work)] {
        BackgroundThread::yieldToTheScreen();
        work();
        // The last thing the worker does: once poll() reads true, the results are complete and the
        // join is short.
        m_finished.store(true);
    });
    m_poll->start();
    m_showLater->start();
}

void EventTransfer::showWindow()
{
    if (m_finished.load() || m_window)
        return;
    const bool exporting = m_kind == Kind::Export;
    const bool english = m_state.uiLanguage() == 2;
    const QString heading = english ? (exporting ? QStringLiteral("Exporting the event to")
                                                 : QStringLiteral("Reading the event file"))
                                    : (exporting ? QStringLiteral("正在导出活动到") : QStringLiteral("正在读取活动文件"));
    auto *window = new ProgressWindow(m_owner, {"活动进度", "活动进度标题", "活动进度条", "取消活动传输"},
                                      exporting ? exportTitle(english) : importTitle(english), heading,
                                      QDir::toNativeSeparators(m_path), kBarSteps,
                                      english ? QStringLiteral("Cancel") : QStringLiteral("取消"), 460);
    m_window = window;
    window->setWindowModality(Qt::WindowModal);
    if (english)
        window->cancelButton()->setToolTip(exporting ? QStringLiteral("Stop the export; the file is left as it was")
                                                     : QStringLiteral("Stop the import; this computer's settings stay"));
    else
        window->cancelButton()->setToolTip(exporting ? QStringLiteral("停止导出，文件保持原样")
                                                     : QStringLiteral("停止导入，本机的设置保持原样"));
    connect(window, &ProgressWindow::cancelRequested, this, &EventTransfer::cancel);
    window->show();
    // Fills the bar at once instead of at the next tick. The worker may have ended by now, in
    // which case this call deletes the window, so nothing may use it afterwards.
    poll();
}

void EventTransfer::poll()
{
    if (m_finished.load()) {
        // The timers stop before the result is shown, since the finishing functions open message
        // boxes and events may run meanwhile: a later tick must not try to join the thread a
        // second time.
        m_poll->stop();
        m_showLater->stop();
        m_thread.join();
        delete m_window.data();
        if (m_kind == Kind::Export)
            finishExport();
        else
            finishImport();
        return;
    }
    if (!m_window)
        return;
    const qint64 total = m_total.load(), done = m_done.load();
    // The total is 0 until the first progress call. The product is 64-bit, so large files do not
    // overflow it: 50,000,000 of 200,000,000 bytes gives step 250 of 1000.
    m_window->bar()->setValue(total > 0 ? static_cast<int>(done * kBarSteps / total) : 0);
    // Only an import counts bytes; an export reports thousandths, which would make no sense as
    // megabytes. Shifting by 20 divides by 1,048,576: 157,286,400 bytes show as 150.
    if (m_kind == Kind::Import && total > 0)
        m_window->note()->setText((m_state.uiLanguage() == 2 ? QStringLiteral("%1 / %2 MB read")
                                                             : QStringLiteral("已读取 %1 / %2 MB"))
                                      .arg(done >> 20)
                                      .arg(total >> 20));
}

void EventTransfer::finishExport()
{
    // A cancel that came too late, after the file was completed, still counts as a success; only a
    // failed export with the flag set ends without a message.
    const bool cancelled = !m_ok && m_cancel.load();
    const bool english = m_state.uiLanguage() == 2;
    if (m_ok) {
        QString text = (english ? QStringLiteral("The event was exported to\n%1") : QStringLiteral("活动已导出到\n%1"))
                           .arg(QDir::toNativeSeparators(m_path));
        if (m_missing > 0)
            text += (english ? QStringLiteral("\n%1 advert pictures or voice files could not be found and were not "
                                              "exported.")
                             : QStringLiteral("\n有 %1 个广告图片或语音文件找不到，未导出。"))
                        .arg(m_missing);
        Dialogs::show(m_owner, text, exportTitle(english), MessageIcon::Information);
    } else if (!cancelled) {
        Dialogs::show(m_owner,
                      (english ? QStringLiteral("Could not export the event to “%1”: %2")
                               : QStringLiteral("无法导出活动到“%1”：%2"))
                          .arg(QDir::toNativeSeparators(m_path), m_error),
                      english ? QStringLiteral("Export failed") : QStringLiteral("导出失败"), MessageIcon::Error);
    }
    emit finished(m_ok);
}

void EventTransfer::finishImport()
{
    using Result = EventArchive::ReadResult;
    const bool english = m_state.uiLanguage() == 2;
    const auto refuse = [this, english](const QString &zh, const QString &en) {
        Dialogs::show(m_owner, (english ? en : zh) + unchanged(english), importTitle(english), MessageIcon::Warning);
    };
    // Each result leads to one finished() signal: from takeInImport() for Ok, in its own case for
    // Cancelled, and after the switch for the refusals.
    switch (m_result) {
    case Result::Ok: takeInImport(); break;
    case Result::Cancelled: emit finished(false); break;
    case Result::Newer:
        refuse(QStringLiteral("这个活动文件由较新版本的程序导出，本程序无法读取。"),
               QStringLiteral("This event file was exported by a newer version of the program, which this one "
                              "cannot read."));
        break;
    case Result::NotAnEvent:
        refuse(QStringLiteral("所选文件不是活动文件，无法导入。"),
               QStringLiteral("The file chosen is not an event file; it cannot be imported."));
        break;
    case Result::Damaged:
        refuse(QStringLiteral("活动文件已损坏，无法导入。"),
               QStringLiteral("The event file is damaged; it cannot be imported."));
        break;
    }
    m_staging.reset();
    if (m_result != Result::Ok && m_result != Result::Cancelled)
        emit finished(false);
}

// A folder of the data folder replaced by the staged one; the paths of the files now in it, in order (none when
// the event brought none).
QStringList EventTransfer::replaceFolder(const QString &folderName, const QString &stagedFolder,
                                         const QStringList &files)
{
    // An event without such files leaves the folder alone: the voice folder setting may still name it.
    QStringList paths;
    if (files.isEmpty())
        return paths;
    const QString target = m_state.dataPath(folderName);
    // The old folder has to go first: a rename does not merge into a folder that holds files.
    QDir(target).removeRecursively();
    if (!QDir().rename(stagedFolder, target))
        return paths;
    for (const QString &file : files)
        paths << QDir(target).filePath(file);
    return paths;
}

// Takes the unpacked event in, step by step: list files, event setup, pictures, voices, then the
// message. The lists move in before the setup is applied, because the setup may name one of them
// by its new path.
void EventTransfer::takeInImport()
{
    const QDir staging(m_staging->path());
    for (const QString &name : EventArchive::listNames()) {
        const QString target = m_state.dataPath(name);
        // Each known list is removed, not just those the event brings, so lists of the old event
        // do not stay beside the new ones. The removal is also needed because QFile::rename does
        // not overwrite.
        QFile::remove(target);
        if (m_contents.lists.contains(name))
            QFile::rename(staging.filePath(QStringLiteral("lists/") + name), target);
    }
    // The photo strip's thumbnails belong to the table that was replaced: the photo screen makes them again.
    QFile::remove(m_state.dataPath(TableStore::fileNameOf(PhotoDatabase::thumbnailTableName())));
    // The number draw's imported list is now the data folder's own.
    QJsonObject event = m_contents.event;
    QJsonObject panels = event.value(QStringLiteral("panels")).toObject();
    QJsonObject number = panels.value(QStringLiteral("号码设置")).toObject();
    if (number.contains(QStringLiteral("importFile"))) {
        // The path in the archive belongs to the exporting computer, so it is replaced by this
        // one's, or by an empty text when the event brought no such list.
        number.insert(QStringLiteral("importFile"), m_contents.lists.contains(NumberPanel::importedListFileName())
                                                        ? m_state.dataPath(NumberPanel::importedListFileName())
                                                        : QString());
        // Qt's JSON objects are values: the changed copy has to be put back level by level, or
        // apply() would see the old path.
        panels.insert(QStringLiteral("号码设置"), number);
        event.insert(QStringLiteral("panels"), panels);
    }
    const QStringList unread = m_keeper ? m_keeper->apply(event) : QStringList();

    // The slideshow may be showing pictures of the folder that is replaced.
    if (m_adsPage && m_adsPage->isPlaying())
        m_adsPage->stop();
    const QStringList pictures =
        replaceFolder(picturesFolderName(), staging.filePath(QStringLiteral("ads")), m_contents.pictures);
    // With no pictures in the event this saves an empty list, although the old picture folder
    // stays.
    AdvertisingList::save(m_state.dataPath(AdvertisingList::fileName()), pictures);
    if (m_adsPage)
        m_adsPage->setEntries(pictures);

    const QStringList voiceFiles =
        replaceFolder(voiceFolderName(), staging.filePath(QStringLiteral("voice")), m_contents.voiceFiles);
    if (m_voicePage) {
        m_voicePage->stopSchedule();
        QTreeWidget *playlist = m_voicePage->playlist();
        playlist->clear();
        for (const auto &[file, time] : m_contents.voiceRows)
            playlist->addTopLevelItem(new QTreeWidgetItem(QStringList{file, time}));
        // Changed only when files were moved in; otherwise the computer keeps its own voice folder
        // setting. The page, the state and the settings file are set together so that they name
        // the same folder.
        if (!voiceFiles.isEmpty()) {
            const QString folder = m_state.dataPath(voiceFolderName());
            m_voicePage->setVoiceDirectory(folder);
            m_state.setVoiceDirectory(folder);
            IniFile::write(m_state.settingsFile(), QStringLiteral("语音目录"), QStringLiteral("目录"), folder);
        }
    }
    const bool english = m_state.uiLanguage() == 2;
    // Lists are counted as the archive had them, pictures as moved into place, and voices as rows,
    // so a file played twice counts as two.
    QString text = (english ? QStringLiteral("The event was imported: the draw settings, %1 lists, %2 advert pictures, "
                                             "%3 voices.")
                            : QStringLiteral("活动已导入：抽奖设置、%1 份名单、%2 张广告图片、%3 条语音。"))
                       .arg(m_contents.lists.size())
                       .arg(pictures.size())
                       .arg(m_contents.voiceRows.size());
    if (!unread.isEmpty())
        text += QLatin1Char('\n') + EventKeeper::unreadText(unread);
    Dialogs::show(m_owner, text, importTitle(english), unread.isEmpty() ? MessageIcon::Information : MessageIcon::Warning);
    emit finished(true);
}
