#pragma once
#include <QFrame>

class PictureButton;
class QTreeWidget;

// The voice page of the console: the voice files of the voice folder and the playlist controls.
class VoicePage : public QFrame
{
    Q_OBJECT
public:
    explicit VoicePage(QWidget *parent = nullptr);

    PictureButton *playButton() const { return m_play; }
    PictureButton *stopButton() const { return m_stop; }

private:
    QTreeWidget *m_files;
    PictureButton *m_openFolder;
    PictureButton *m_play;
    PictureButton *m_stop;
};
