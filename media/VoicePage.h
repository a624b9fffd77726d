#pragma once
#include <QFrame>
#include <QHash>
#include <QStringList>

#include <qcoro/qcorotask.h>

class ColumnCaption;
class PictureButton;
class QGroupBox;
class QLabel;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class SequenceScope;
class SoundPlayer;
class VoiceActivityIndicator;
class VoiceTimePanel;

// The voice page of the console: the sound files of the voice folder, the playlist with its play times,
// and the schedule that plays each entry when its minute comes.
//
// The schedule ticks once a second on the injected clock. A due entry stops the tick, leaves the
// playlist together with the missed rows above it, plays as an announcement, and the tick resumes once the
// mixer says the voice has ended: by itself, by Stop, or by a preview taking the announcement. A file that
// cannot be played ends the wait at once. The play is a sequence of its own: the console and a running draw
// go on at their pace while a voice speaks, and the draws' music is lowered meanwhile. While a voice speaks
// (and while the folder is listed) the page takes all its input: a preview takes the announcement, Stop ends
// the voice and the schedule, rows are added, timed and deleted (the row that plays has left the list), and a
// newer listing of the folder ends the older one.
class VoicePage : public QFrame
{
    Q_OBJECT
public:
    // The time panel lies on timePanelParent (the console), so that it can be moved next to a row.
    explicit VoicePage(QWidget *parent = nullptr, QWidget *timePanelParent = nullptr);
    ~VoicePage() override;

    PictureButton *playButton() const { return m_play; }
    PictureButton *stopButton() const { return m_stop; }
    QTreeWidget *folderList() const { return m_files; }
    QTreeWidget *playlist() const { return m_playlist; }
    VoiceTimePanel *timePanel() const { return m_timePanel; }

    QString voiceDirectory() const { return m_voiceDirectory; }
    void setVoiceDirectory(const QString &dir) { m_voiceDirectory = dir; }
    // Where a chosen folder is stored (section 语音目录, key 目录).
    void setSettingsFile(const QString &path) { m_settingsFile = path; }

    // Lists the voice folder anew (when the page comes into view), or offers the folder button.
    void refreshFolderList();

    bool scheduleActive() const { return m_active; }
    bool isPlaying() const { return m_playing; }
    // A listing or a scheduled voice is under way.
    bool isBusy() const;

    // Captions of the page in the language (1 Chinese, 2 English).
    void setLanguage(int language);

public slots:
    void chooseFolder();
    void useFolder(const QString &dir);
    void startSchedule();
    void stopSchedule();
    void onScheduleTick();

    // A scheduled voice whose end the mixer never reports is given up this long after its length (real time:
    // the voice plays at its own speed whatever the time scale), so a lost end cannot silence the schedule.
    static int endMarginMs();
    // Tests shorten it.
    static void setEndMarginMs(int ms);

signals:
    // The operator chose a voice folder; it is already stored in the settings file.
    void voiceDirectoryChosen(const QString &dir);
    // A scheduled voice has ended, or was given up.
    void voiceEnded(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The time panel lies on the console: it goes with the page.
    void hideEvent(QHideEvent *event) override;

private:
    void onFolderRowContextMenu(const QPoint &pos);
    void onPlaylistContextMenu(const QPoint &pos);
    void onPlaylistDoubleClick(const QPoint &viewportPos);
    void onConfirmTime();
    void preview(const QString &fileName);
    QCoro::Task<> playScheduled(QString fileName);
    QCoro::Task<> listFolder(unsigned generation, bool waitForLateFiles);
    void sortPlaylist();
    void hideTimePanel();
    QStringList playTimes() const;
    bool hasPlayTime(const QString &text) const;
    QTreeWidgetItem *appendPlaylistRow(const QString &fileName, const QString &time);
    QString filePath(const QString &fileName) const;

    QGroupBox *m_folderGroup, *m_playlistGroup;
    QTreeWidget *m_files, *m_playlist;
    PictureButton *m_openFolder, *m_play, *m_stop;
    ColumnCaption *m_hint;
    int m_language = 1;
    VoiceActivityIndicator *m_indicator;
    VoiceTimePanel *m_timePanel;
    QTimer *m_tick;
    SequenceScope *m_sequences;
    SoundPlayer *m_sound;
    // The lengths of the folder's voices, by file name, as the listing measured them.
    QHash<QString, int> m_lengths;
    QString m_voiceDirectory, m_settingsFile;
    bool m_active = false;
    bool m_playing = false;
    // Bumped by every listing: a listing that finds itself superseded stops.
    unsigned m_listGeneration = 0;
};
