/*
 * Lets the operator build a timed playlist from a folder of sound files and plays each voice when
 * its time comes. listFolder() fills the file list and m_lengths; a double click copies a name to
 * the playlist, and the time panel gives the row its time. startSchedule() starts a tick each
 * second; onScheduleTick() takes the due row off the list and hands its name to playScheduled(),
 * which restarts the tick once the voice has ended. m_active says the schedule is wanted,
 * m_playing that a scheduled voice is being handled. The coroutines live in m_sequences and must
 * check after each wait whether they may go on.
 */
#include "media/VoicePage.h"

#include "components/ColumnCaption.h"
#include "components/PictureButton.h"
#include "media/VoiceActivityIndicator.h"
#include "media/VoiceSchedule.h"
#include "media/VoiceTimePanel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "formats/IniFile.h"
#include "formats/SoundFileLength.h"
#include "platform/Sequence.h"
#include "platform/Sound.h"
#include "platform/SoundPlayer.h"
#include "platform/TimeScale.h"
#include "records/ListSort.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcVoice, "prizedraw.voice")

namespace {

// A folder listing hands the event loop a turn at least this often.
constexpr int kListingSliceMs = 30;
// How often a listing looks whether its worker is done.
constexpr int kWorkerPollMs = 10;

// The widths may be fewer than the columns, as the last section stretches over the rest. Editing
// is off, so a double click is free to mean something else.
QTreeWidget *makeList(QWidget *parent, const QString &name, const QStringList &headers, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setHeaderLabels(headers);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths[i]);
    return list;
}

} // namespace

VoicePage::VoicePage(QWidget *parent, QWidget *timePanelParent) : QFrame(parent)
{
    setObjectName(QStringLiteral("语音外形框"));
    resize(800, 304);

    m_folderGroup = new QGroupBox(QStringLiteral("左键双击加入播放清单"), this);
    m_folderGroup->setObjectName(QStringLiteral("分组框3"));
    m_folderGroup->setGeometry(8, 2, 286, 296);
    m_files = makeList(m_folderGroup, QStringLiteral("超级列表框1"), {QStringLiteral("名称"), QStringLiteral("时长")},
                       {162, 104});
    m_files->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_files->setGeometry(8, 22, 270, 266);

    m_openFolder = new PictureButton(m_folderGroup);
    m_openFolder->setObjectName(QStringLiteral("打开语音文件夹按钮"));
    m_openFolder->setGeometry(43, 130, 200, 44);
    m_openFolder->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/open_voice_folder.png")));
    m_openFolder->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/open_voice_folder_hot.png")));
    m_openFolder->setToolTip(QStringLiteral("选定语音文件所在目录"));
    // Shown only when no folder is known or when a listing found nothing to offer.
    m_openFolder->hide();
    connect(m_openFolder, &QAbstractButton::clicked, this, &VoicePage::chooseFolder);

    m_playlistGroup = new QGroupBox(QStringLiteral("播放清单"), this);
    m_playlistGroup->setObjectName(QStringLiteral("分组框2"));
    m_playlistGroup->setGeometry(282 + 18, 2, 493, 238);
    m_playlist = makeList(m_playlistGroup, QStringLiteral("超级列表框2"),
                          {QStringLiteral("名称"), QStringLiteral("播放时间")}, {210});
    m_playlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_playlist->setGeometry(6, 22, 481, 188);

    // Each arrow under the column it points at, the columns as the list has them now.
    m_hint = new ColumnCaption(m_playlistGroup);
    m_hint->setText(QStringLiteral("↑双击试听语音↑       ↑双击设置时间↑"));
    m_hint->setObjectName(QStringLiteral("透明标签21"));
    m_hint->setCellAlignment(Qt::AlignHCenter);
    m_hint->setGeometry(m_playlist->x(), 212, m_playlist->width(), 22);
    // The columns start at the viewport, which the list's frame shifts to the right, so that inset
    // is added to both column edges. It runs once here and again whenever a header section is
    // resized.
    const auto alignHint = [this] {
        const int inset = m_playlist->viewport()->x();
        m_hint->setGrid({inset, inset + m_playlist->columnWidth(0)}, m_hint->height());
    };
    alignHint();
    connect(m_playlist->header(), &QHeaderView::sectionResized, m_hint, alignHint);

    const auto button = [this](const QString &name, const QString &picture, int x) {
        auto *b = new PictureButton(this);
        b->setObjectName(name);
        b->setGeometry(x, 256, 88, 36);
        b->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/%1_zh.png").arg(picture)));
        b->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/%1_zh_hot.png").arg(picture)));
        return b;
    };
    m_play = button(QStringLiteral("图形按钮6"), QStringLiteral("play"), 560);
    m_stop = button(QStringLiteral("图形按钮7"), QStringLiteral("stop"), 660);
    connect(m_play, &QAbstractButton::clicked, this, &VoicePage::startSchedule);
    connect(m_stop, &QAbstractButton::clicked, this, &VoicePage::stopSchedule);

    m_indicator = new VoiceActivityIndicator(this);
    m_indicator->setObjectName(QStringLiteral("图片框15"));
    m_indicator->setGeometry(312, 256, 110, 36);

    m_sequences = new SequenceScope(this);
    m_sound = new SoundPlayer(this);
    // Each end of a sound is passed on as voiceEnded(id), the one signal playScheduled() waits
    // for; its give-up timer emits the same signal.
    connect(m_sound, &SoundPlayer::finished, this, [this](int id, bool) { emit voiceEnded(id); });
    m_tick = new QTimer(this);
    m_tick->setObjectName(QStringLiteral("时钟2"));
    connect(m_tick, &QTimer::timeout, this, &VoicePage::onScheduleTick);

    // A child widget is clipped to its parent, so another host lets the panel reach beyond the
    // page. The parent also owns the panel and sets the coordinates for its moves.
    m_timePanel = new VoiceTimePanel(timePanelParent ? timePanelParent : this);
    m_timePanel->move(224, m_timePanel->y());
    m_timePanel->hide();
    connect(m_timePanel, &VoiceTimePanel::confirmRequested, this, &VoicePage::onConfirmTime);

    connect(m_files, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { appendPlaylistRow(item->text(0), QString()); });
    connect(m_files, &QWidget::customContextMenuRequested, this, &VoicePage::onFolderRowContextMenu);
    connect(m_playlist, &QWidget::customContextMenuRequested, this, &VoicePage::onPlaylistContextMenu);
    // An item view gets its mouse events on the viewport but its keys on the list itself, so both
    // are filtered.
    m_playlist->viewport()->installEventFilter(this);
    m_playlist->installEventFilter(this);
}

VoicePage::~VoicePage()
{
    // Sequences still suspended end here, with the page whole, and never resume later.
    delete m_sequences;
    m_sequences = nullptr;
}

// A folder listing counts as well as a voice being played, since both run in the same scope.
bool VoicePage::isBusy() const
{
    return m_sequences->running() > 0;
}

QString VoicePage::filePath(const QString &fileName) const
{
    return QDir(m_voiceDirectory).filePath(fileName);
}

void VoicePage::refreshFolderList()
{
    if (m_voiceDirectory.isEmpty()) {
        m_openFolder->show();
        return;
    }
    m_openFolder->hide();
    // The raised number makes any listing still waiting end at its next check, so two listings
    // never add rows to the same list.
    m_sequences->run(listFolder(++m_listGeneration, true));
}

// Only the files directly in the folder, in the order the file system gives them. The names, and the lengths
// that the files' headers give (MP3, WAV), are read on a worker; a file of another kind is measured by the
// mixer here, in slices with the event loop running between them, so the console never stalls. A newer listing
// ends this one.
QCoro::Task<> VoicePage::listFolder(unsigned generation, bool waitForLateFiles)
{
    m_files->clear();
    m_lengths.clear();
    // Shared with the worker, which may still be reading after the coroutine has returned. The
    // worker fills files before it sets done, and the coroutine reads them only after it has seen
    // done, so the list needs no lock.
    struct Listing
    {
        struct File
        {
            QString name, path;
            int ms = -1;
        };
        QList<File> files; // the worker's until done
        std::atomic<bool> done{false};
        std::atomic<bool> dropped{false};
    };
    auto listing = std::make_shared<Listing>();
    QThreadPool::globalInstance()->start([listing, folder = m_voiceDirectory] {
        QDirIterator it(folder, QDir::Files | QDir::Hidden);
        // Looked at before each file, so a dropped worker stops once the file in hand is measured.
        while (it.hasNext() && !listing->dropped.load()) {
            const QString path = it.next();
            listing->files.append({it.fileName(), path, SoundFileLength::ms(path)});
        }
        listing->done.store(true);
    });
    while (!listing->done.load()) {
        const bool open = co_await m_sequences->pause(kWorkerPollMs);
        // During the wait the page may have begun to close or another folder may have been chosen.
        // In either case the worker is told to stop and no row is added.
        if (!open || generation != m_listGeneration) {
            listing->dropped.store(true);
            co_return;
        }
    }

    QList<QTreeWidgetItem *> batch;
    QElapsedTimer slice;
    slice.start();
    for (const Listing::File &file : std::as_const(listing->files)) {
        // A negative length means the worker got none from the file's header; only such files cost
        // time on the GUI thread.
        const int ms = file.ms >= 0 ? file.ms : Sound::lengthMs(file.path);
        // Stored under the bare name and also for files that get no row; playScheduled() looks the
        // length up here.
        m_lengths.insert(file.name, ms);
        // Sounds under one second, and files without a usable length, are not offered: 900 ms
        // gives no row, 65400 ms is listed as 65 seconds.
        if (ms >= 1000)
            batch << new QTreeWidgetItem(QStringList{file.name, VoiceSchedule::lengthText(ms / 1000)});
        if (slice.elapsed() >= kListingSliceMs) {
            // The rows go to the list before the pause. Until then no widget owns them, so leaving
            // the coroutine with a filled batch would leak them.
            m_files->addTopLevelItems(batch);
            batch.clear();
            const bool open = co_await m_sequences->pause(0);
            if (!open || generation != m_listGeneration)
                co_return;
            // Measured afresh, so the time spent in the event loop does not count towards the next
            // slice.
            slice.restart();
        }
    }
    m_files->addTopLevelItems(batch);
    // When the page comes into view the folder button waits a second before it offers another folder.
    if (waitForLateFiles) {
        const bool open = co_await m_sequences->pause(1000);
        if (!open || generation != m_listGeneration)
            co_return;
    }
    // A folder without sounds leaves the way to another folder open.
    if (m_files->topLevelItemCount() == 0)
        m_openFolder->show();
}

void VoicePage::chooseFolder()
{
    const QString title =
        m_language == 2 ? QStringLiteral("Choose the folder of the voices") : QStringLiteral("选定语音文件所在目录");
    QCoro::connect(Dialogs::chooseFolderAsync(this, title, m_voiceDirectory), this,
                   [this](const QString &dir) { useFolder(dir); });
}

void VoicePage::useFolder(const QString &dir)
{
    // A cancelled browser keeps the folder the run had.
    if (dir.isEmpty())
        return;
    m_voiceDirectory = QDir::fromNativeSeparators(dir);
    // Trailing slashes are cut, but a path of one character is kept, so the root "/" does not
    // become empty, which would mean no folder chosen. "/srv/voices/" becomes "/srv/voices".
    while (m_voiceDirectory.size() > 1 && m_voiceDirectory.endsWith(QLatin1Char('/')))
        m_voiceDirectory.chop(1);
    m_openFolder->hide();
    // Without a settings file the choice holds only for this run; the signal is sent either way.
    if (!m_settingsFile.isEmpty())
        IniFile::write(m_settingsFile, QStringLiteral("语音目录"), QStringLiteral("目录"), m_voiceDirectory);
    emit voiceDirectoryChosen(m_voiceDirectory);
    // No wait for this listing: if the chosen folder has nothing to offer, the folder button comes
    // back as soon as the listing ends.
    m_sequences->run(listFolder(++m_listGeneration, false));
}

void VoicePage::onFolderRowContextMenu(const QPoint &pos)
{
    QTreeWidgetItem *item = m_files->itemAt(pos);
    if (!item)
        return;
    m_files->setCurrentItem(item);
    hideTimePanel();
    // Yes takes the file off the list: a stray Enter keeps it. The file itself stays on disk.
    QCoro::connect(Dialogs::askAsync(this, QStringLiteral("在列表中删除当前指定文件?"), QStringLiteral("删除确认"),
                                     MessageIcon::Question, MessageAnswer::No),
                   this, [this, item](bool yes) {
                       // Still listed: the folder may have been listed anew while the question stood.
                       if (yes && m_files->indexOfTopLevelItem(item) >= 0)
                           delete item;
                   });
}

void VoicePage::onPlaylistContextMenu(const QPoint &pos)
{
    QTreeWidgetItem *item = m_playlist->itemAt(pos);
    if (!item)
        return;
    m_playlist->setCurrentItem(item);
    hideTimePanel();
    QCoro::connect(Dialogs::askAsync(this, QStringLiteral("确定删除 [") + item->text(0) + QStringLiteral("] ?"),
                                     QStringLiteral("操作提示"), MessageIcon::Question, MessageAnswer::No),
                   this, [this, item](bool yes) {
                       // While the question stood, the schedule may have played the row and
                       // removed it. The look-up only compares the pointer and does not read the
                       // row, so it can be asked about one that is gone.
                       if (yes && m_playlist->indexOfTopLevelItem(item) >= 0)
                           delete item;
                   });
}

// Returning true keeps the event from the list: a left double click and the Delete key are handled
// here alone. Everything else goes on to the normal handling.
bool VoicePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_playlist->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                onPlaylistDoubleClick(mouse->position().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The press is not swallowed, because the list makes the clicked row the current one
            // with it, and onPlaylistDoubleClick() works on the current row.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                hideTimePanel();
        }
    } else if (watched == m_playlist && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            hideTimePanel();
            // Deleting an item takes it out of its tree; with no current row this deletes a null
            // pointer, which does nothing. Unlike the context menu, the key does not ask first.
            delete m_playlist->currentItem();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// The panel may be a child of another widget and would then stay on view when the page is hidden.
void VoicePage::hideEvent(QHideEvent *event)
{
    hideTimePanel();
    QFrame::hideEvent(event);
}

void VoicePage::onPlaylistDoubleClick(const QPoint &viewportPos)
{
    QTreeWidgetItem *row = m_playlist->currentItem();
    if (!row)
        return;
    // The columns by the position from the playlist's left edge: the name up to 208, the time from 210.
    const int x = m_playlist->viewport()->mapTo(m_playlist, viewportPos).x();
    if (x >= 1 && x <= 208) {
        hideTimePanel();
        preview(row->text(0));
    } else if (x >= 210 && x <= 498) {
        // The panel is set up afresh from the present time at each opening and does not show the
        // row's own time.
        m_timePanel->prepare(Clock::now());
        QWidget *host = m_timePanel->parentWidget();
        const int mouseY = m_playlist->viewport()->mapTo(host, viewportPos).y();
        // The panel starts 16 pixels above the mouse but stays inside its host: a click at y = 10
        // gives -6, which becomes 0. Room is kept for kRepeatedHeight, whatever the panel's height
        // now. The inner max keeps the upper bound from falling below 0 in a low host, as
        // std::clamp needs ordered bounds.
        const int top = std::clamp(mouseY - 16, 0, std::max(0, host->height() - VoiceTimePanel::kRepeatedHeight));
        m_timePanel->move(m_timePanel->x(), top);
        m_timePanel->show();
        m_timePanel->raise();
    }
}

void VoicePage::hideTimePanel()
{
    m_timePanel->hide();
}

// Entry i belongs to row i, with an empty text for a row without a time. onScheduleTick() relies
// on this when it uses the returned positions as row numbers.
QStringList VoicePage::playTimes() const
{
    QStringList out;
    out.reserve(m_playlist->topLevelItemCount());
    for (int i = 0; i < m_playlist->topLevelItemCount(); ++i)
        out << m_playlist->topLevelItem(i)->text(1);
    return out;
}

// Compares the texts exactly and over all rows, so two different voices cannot be given the same
// time either.
bool VoicePage::hasPlayTime(const QString &text) const
{
    return playTimes().contains(text);
}

// The list owns the new row. It is not made current, so a time confirmed next still goes to the
// row selected before.
QTreeWidgetItem *VoicePage::appendPlaylistRow(const QString &fileName, const QString &time)
{
    auto *row = new QTreeWidgetItem(QStringList{fileName, time});
    m_playlist->addTopLevelItem(row);
    return row;
}

void VoicePage::onConfirmTime()
{
    const QDateTime first(m_timePanel->date(), QTime(m_timePanel->hour(), m_timePanel->minute()));
    const QString time = VoiceSchedule::playTimeText(first);
    // The row's own time counts too, so confirming it unchanged is refused. The panel stays open
    // for another choice.
    if (hasPlayTime(time)) {
        Dialogs::show(m_timePanel, QStringLiteral("已有文件,请重置时间"), Dialogs::defaultTitle(), MessageIcon::None);
        return;
    }
    QTreeWidgetItem *row = m_playlist->currentItem();
    if (!row) {
        hideTimePanel();
        return;
    }
    int plays = 1, interval = 0;
    if (m_timePanel->repeated()) {
        plays = VoiceSchedule::wholeNumber(m_timePanel->playsText());
        interval = VoiceSchedule::wholeNumber(m_timePanel->intervalText());
        // Checked before the row is touched, so refused values leave the playlist as it was and
        // the panel open.
        if (!VoiceSchedule::repeatAllowed(interval, plays)) {
            Dialogs::show(m_timePanel,
                          QStringLiteral("间隔播放时间至少1分钟,播放次数不能超过%1次").arg(VoiceSchedule::kMaxPlays),
                          QStringLiteral("设置错误"), MessageIcon::Warning);
            return;
        }
    }
    // Set before the copies are made, so hasPlayTime() already knows the first time; each copy
    // added below counts in the same way for those after it.
    row->setText(1, time);
    if (plays > 1) {
        const QString fileName = row->text(0);
        int skipped = 0;
        for (const QString &copy : VoiceSchedule::repeatTimes(first, interval, plays)) {
            if (hasPlayTime(copy))
                ++skipped;
            else
                appendPlaylistRow(fileName, copy);
        }
        // One message for every copy that met an existing time.
        // Over the page: the time panel goes away below.
        if (skipped > 0)
            Dialogs::show(this, QStringLiteral("已有文件,请重置时间"), Dialogs::defaultTitle(), MessageIcon::None);
    }
    hideTimePanel();
}

void VoicePage::preview(const QString &fileName)
{
    // The preview takes the announcement: a scheduled voice still speaking ends, and its wait with it.
    m_sound->announce(filePath(fileName));
}

void VoicePage::startSchedule()
{
    // From the last row up, so a removal does not shift the rows still to be looked at. Rows
    // without a time are dropped for good.
    for (int i = m_playlist->topLevelItemCount() - 1; i >= 0; --i) {
        if (m_playlist->topLevelItem(i)->text(1).isEmpty())
            delete m_playlist->takeTopLevelItem(i);
    }
    if (m_playlist->topLevelItemCount() == 0) {
        Dialogs::show(this, QStringLiteral("播放时间未确认,无法运行"), QStringLiteral("操作提示"),
                      MessageIcon::Information);
    } else {
        m_active = true;
        // The voices come when they are due, perhaps while a draw turns: the device is opened now, on the click.
        Sound::prepare();
        m_indicator->setRunning(true);
        // If a voice is still speaking, the tick stays off; playScheduled() starts it after that
        // voice because m_active is now set.
        if (!m_playing)
            m_tick->start(TimeScale::scaledPeriod(1000));
    }
    sortPlaylist();
}

// The rows are taken out, sorted as plain texts and put back as the same items. itemData carries
// each row's old position: if the second of two rows is the earlier, the sorted order is 1, 0 and
// items[1] goes in first. The sort key is the time in column 1.
void VoicePage::sortPlaylist()
{
    QList<QTreeWidgetItem *> items;
    while (m_playlist->topLevelItemCount() > 0)
        items << m_playlist->takeTopLevelItem(0);
    QList<ListRow> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        rows.append(ListRow{QStringList{items[i]->text(0), items[i]->text(1)}, i});
    SortListByColumn(rows, 1, SortKeyKind::DateTime);
    QList<QTreeWidgetItem *> ordered;
    ordered.reserve(rows.size());
    for (const ListRow &row : rows)
        ordered << items[static_cast<int>(row.itemData)];
    m_playlist->addTopLevelItems(ordered);
}

// m_active is cleared before the voice is stopped, so playScheduled(), on resuming at that end,
// does not start the tick again.
void VoicePage::stopSchedule()
{
    m_indicator->setRunning(false);
    m_tick->stop();
    m_active = false;
    m_sound->stopAnnouncement();
}

void VoicePage::onScheduleTick()
{
    if (m_playing)
        return;
    const QDateTime now = Clock::now();
    // One snapshot serves both dueRow() and rowsToRemove(). No event is handled before the rows
    // are deleted, so its positions still match the list.
    const QStringList times = playTimes();
    const int due = VoiceSchedule::dueRow(times, now);
    if (due < 0) {
        // The sound device closes when it has had nothing to play for a while: it is opened on a worker the
        // minute before a voice is due, so the voice starts without opening it inside a draw's frame.
        if (VoiceSchedule::dueRow(times, now.addSecs(60)) >= 0)
            Sound::prepare();
        return;
    }
    // Off while the voice speaks; playScheduled() turns it on again if the schedule is still
    // wanted. The name is copied next, before its row can be deleted.
    m_tick->stop();
    const QString fileName = m_playlist->topLevelItem(due)->text(0);
    const QList<int> gone = VoiceSchedule::rowsToRemove(times, due, now);
    // Walked backwards, so that with ascending numbers a removal does not shift those still to
    // come: for 0 and 2, row 2 goes first and row 0 keeps its place.
    for (auto row = gone.crbegin(); row != gone.crend(); ++row)
        delete m_playlist->takeTopLevelItem(*row);

    m_sequences->run(playScheduled(fileName));
}

namespace {
// One value for all pages. It is read when a voice starts, so a change does not affect a wait
// already running.
int g_endMarginMs = 5000;
}

int VoicePage::endMarginMs()
{
    return g_endMarginMs;
}

void VoicePage::setEndMarginMs(int ms)
{
    g_endMarginMs = ms;
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// to the caller's local would dangle after the first wait.
QCoro::Task<> VoicePage::playScheduled(QString fileName)
{
    m_playing = true;
    const int id = m_sound->announce(filePath(fileName));
    // A voice that cannot be started is only logged. Its row is already gone, and the code below
    // lets the schedule go on with the next one.
    if (id <= 0) {
        qCWarning(lcVoice) << "cannot play" << fileName;
    } else {
        // Given up after its length and a margin when the mixer never says it ended (a lost end would otherwise
        // keep the schedule waiting for ever). A voice of unknown length gets ten minutes.
        const int length = m_lengths.value(fileName, -1);
        // The timer is a child of the page, so the QPointer turns null should it be destroyed
        // during the wait, and the delete below is then harmless.
        const QPointer<QTimer> giveUp = new QTimer(this);
        giveUp->setSingleShot(true);
        connect(giveUp, &QTimer::timeout, this, [this, id, fileName] {
            qCWarning(lcVoice) << "the end of" << fileName << "never came; the schedule goes on";
            emit voiceEnded(id);
        });
        // With the default margin a voice of 12000 ms is given up after 17000 ms, one of unknown
        // length after 605000 ms. A new listing clears m_lengths, so a name from an earlier folder
        // can count as unknown.
        giveUp->start((length > 0 ? length : 10 * 60 * 1000) + endMarginMs());
        // Ends of other sounds, such as a preview, carry another id and do not end this wait.
        const bool ended =
            co_await m_sequences->signal(this, &VoicePage::voiceEnded, [id](int finished) { return finished == id; });
        delete giveUp.data();
        // The scope is closing with the page, so the timers and widgets below are left alone.
        if (!ended && !m_sequences->isOpen())
            co_return;
    }
    m_playing = false;
    // The rows were removed as their voices came due, so an empty list means nothing is left to
    // play and the schedule ends by itself.
    if (m_playlist->topLevelItemCount() == 0) {
        m_tick->stop();
        m_indicator->setRunning(false);
        m_active = false;
    } else if (m_active && !m_tick->isActive()) {
        // Reached only if the schedule was not stopped while the voice spoke. A schedule stopped
        // and started again meanwhile also gets its tick here.
        m_tick->start(TimeScale::scaledPeriod(1000));
    }
}

// 2 is English and every other number Chinese. Rows already in the lists keep their texts; only
// captions, headers, tool tip and pictures change.
void VoicePage::setLanguage(int language)
{
    m_language = language;
    m_timePanel->setLanguage(language);
    const bool english = language == 2;
    m_playlistGroup->setTitle(english ? QStringLiteral("Playlists") : QStringLiteral("播放清单"));
    m_folderGroup->setTitle(english ? QStringLiteral("Double-click to the list")
                                    : QStringLiteral("左键双击加入播放清单"));
    m_hint->setText(english ? QStringLiteral("↑Double Lyrics↑    ↑Setting the time↑")
                            : QStringLiteral("↑双击试听语音↑       ↑双击设置时间↑"));
    const QString lang = english ? QStringLiteral("en") : QStringLiteral("zh");
    m_play->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/play_%1.png").arg(lang)));
    m_play->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/play_%1_hot.png").arg(lang)));
    m_stop->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/stop_%1.png").arg(lang)));
    m_stop->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/stop_%1_hot.png").arg(lang)));
    m_files->setHeaderLabels(english ? QStringList{QStringLiteral("Name"), QStringLiteral("Length")}
                                     : QStringList{QStringLiteral("名称"), QStringLiteral("时长")});
    m_playlist->setHeaderLabels(english ? QStringList{QStringLiteral("Name"), QStringLiteral("Play time")}
                                        : QStringList{QStringLiteral("名称"), QStringLiteral("播放时间")});
    // The Chinese folder picture has no language suffix, unlike those of the play and stop
    // buttons, so its name is chosen apart.
    const QString folder = english ? QStringLiteral("open_voice_folder_en") : QStringLiteral("open_voice_folder");
    m_openFolder->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/%1.png").arg(folder)));
    m_openFolder->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/%1_hot.png").arg(folder)));
    m_openFolder->setToolTip(english ? QStringLiteral("Choose the folder of the voice files")
                                     : QStringLiteral("选定语音文件所在目录"));
}
