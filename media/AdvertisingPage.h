#pragma once
#include "media/DrawDisplay.h"
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QTimer;
class QLineEdit;
class QListWidget;
class PictureButton;
class SlideshowWindow;

// The advertising page of the console: the list of advertising pictures, the slideshow settings, and
// the slideshow itself, opened by play and closed by stop. While it plays the list is locked: add,
// delete, clear and drop only beep and show the lock hint.
class AdvertisingPage : public QFrame
{
    Q_OBJECT
public:
    explicit AdvertisingPage(QWidget *parent = nullptr);
    ~AdvertisingPage() override;

    QListWidget *fileList() const { return m_files; }
    QStringList entries() const;
    void setEntries(const QStringList &entries);

    // Files can be dropped onto the list only while the page is on view.
    void setDropEnabled(bool enabled);
    bool dropEnabled() const { return m_dropEnabled; }

    // Takes the direction and shows the size and block counts of the first entry.
    void refreshSettings();

    // Where the slideshow appears: the left edge of the draw display and the draw-screen size.
    void setDisplayProvider(std::function<DrawDisplay::Place()> provider) { m_display = std::move(provider); }

    bool isPlaying() const { return m_playing; }
    // 1 vertical, 2 horizontal: the direction the next slideshow uses.
    int direction() const { return m_direction; }
    SlideshowWindow *slideshow() const;

    // Adds files as a drop does: pictures that can be read are appended, others ignored.
    void dropFiles(const QStringList &paths);

    void setLanguage(int language);

public slots:
    void addPicture();
    void deleteSelected();
    void clearAll();
    void play();
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addField(const QString &name, int row, const QString &text);
    int rowTop(int row) const;
    void showValues(const QString &path);
    // While playing: beeps, shows the lock hint for half a second and returns true.
    bool lockedHint();
    void onSlideshowFinished(bool nothingShown);
    void setButtonPictures(int language);

    QListWidget *m_files;
    QLabel *m_captions;
    QLineEdit *m_width, *m_height, *m_showTime, *m_transitionTime, *m_blocksAcross, *m_blocksDown;
    QComboBox *m_directionBox, *m_duration;
    PictureButton *m_play, *m_stop, *m_add, *m_delete, *m_clear;
    QLabel *m_lockHint;
    // Hides the lock hint half a second after the last locked action.
    QTimer *m_lockHintTimer;
    QPointer<SlideshowWindow> m_slideshow;
    std::function<DrawDisplay::Place()> m_display;
    bool m_dropEnabled = false;
    bool m_playing = false;
    int m_direction = 1;
    int m_rowPitch = 36;
    int m_language = 1;
};
