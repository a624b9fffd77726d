#include "media/VoicePage.h"

#include "components/PictureButton.h"

#include <QPixmap>
#include <QTreeWidget>

VoicePage::VoicePage(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("语音外形框"));
    resize(800, 304);

    m_files = new QTreeWidget(this);
    m_files->setObjectName(QStringLiteral("超级列表框1"));
    m_files->setGeometry(12, 8, 380, 288);
    m_files->setHeaderLabels({QStringLiteral("语音文件")});

    m_openFolder = new PictureButton(this);
    m_openFolder->setObjectName(QStringLiteral("打开语音文件夹按钮"));
    m_openFolder->setGeometry(102, 130, 200, 44);
    m_openFolder->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/open_voice_folder.png")));
    m_openFolder->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/open_voice_folder_hot.png")));
    m_openFolder->hide();

    m_play = new PictureButton(this);
    m_play->setObjectName(QStringLiteral("图形按钮6"));
    m_play->setGeometry(420, 254, 88, 36);
    m_play->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/play_zh.png")));
    m_play->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/play_zh_hot.png")));
    m_stop = new PictureButton(this);
    m_stop->setObjectName(QStringLiteral("图形按钮7"));
    m_stop->setGeometry(514, 254, 88, 36);
    m_stop->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/stop_zh.png")));
    m_stop->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/stop_zh_hot.png")));
}
