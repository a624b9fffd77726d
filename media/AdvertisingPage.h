#pragma once
#include <QFrame>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class PictureButton;

// The advertising page of the console: the list of advertising pictures and the slideshow settings.
class AdvertisingPage : public QFrame
{
    Q_OBJECT
public:
    explicit AdvertisingPage(QWidget *parent = nullptr);

    QListWidget *fileList() const { return m_files; }
    QStringList entries() const;
    void setEntries(const QStringList &entries);

    // Files can be dropped onto the list only while the page is on view.
    void setDropEnabled(bool enabled);
    bool dropEnabled() const { return m_dropEnabled; }

    // Takes the direction and shows the size and block counts of the first entry.
    void refreshSettings();

private:
    QLineEdit *addField(const QString &name, const QString &caption, int row, const QString &text);

    QListWidget *m_files;
    QLineEdit *m_width, *m_height, *m_showTime, *m_transitionTime, *m_blocksAcross, *m_blocksDown;
    QComboBox *m_direction, *m_duration;
    PictureButton *m_play, *m_stop, *m_add, *m_delete, *m_clear;
    QLabel *m_lockHint;
    bool m_dropEnabled = false;
};
