#include "media/AdvertisingPage.h"

#include "components/PictureButton.h"
#include "platform/Picture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

AdvertisingPage::AdvertisingPage(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("广告设置框"));
    resize(800, 304);

    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("列表框文件"));
    m_files->setGeometry(12, 8, 430, 236);
    m_files->setTextElideMode(Qt::ElideMiddle);

    m_width = addField(QStringLiteral("编辑框图片宽度"), QStringLiteral("图 片 宽 度(像素):"), 0, QString());
    m_height = addField(QStringLiteral("编辑框图片高度"), QStringLiteral("图 片 高 度(像素):"), 1, QString());
    m_showTime = addField(QStringLiteral("编辑框图片持续时间"), QStringLiteral("图片持续时间 (秒):"), 2, QStringLiteral("3"));
    m_transitionTime =
        addField(QStringLiteral("编辑框转换持续时间"), QStringLiteral("转换持续时间 (秒):"), 3, QStringLiteral("2"));

    auto *directionLabel = new QLabel(QStringLiteral("转 换 方 向 :"), this);
    directionLabel->setGeometry(460, 8 + 4 * 30, 150, 24);
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("组合框1"));
    m_direction->addItem(QStringLiteral("垂直"), 1);
    m_direction->addItem(QStringLiteral("水平"), 2);
    m_direction->setGeometry(612, 8 + 4 * 30, 170, 24);

    auto *durationLabel = new QLabel(QStringLiteral("广 告 时 长(分钟):"), this);
    durationLabel->setGeometry(460, 8 + 5 * 30, 150, 24);
    m_duration = new QComboBox(this);
    m_duration->setObjectName(QStringLiteral("广告时长组合框"));
    m_duration->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15")});
    m_duration->setGeometry(612, 8 + 5 * 30, 170, 24);

    m_blocksAcross = new QLineEdit(QStringLiteral("68"), this);
    m_blocksAcross->setObjectName(QStringLiteral("编辑框图片分块数"));
    m_blocksAcross->hide();
    m_blocksDown = new QLineEdit(this);
    m_blocksDown->setObjectName(QStringLiteral("编辑框图片分块数2"));
    m_blocksDown->hide();

    // The Chinese pictures at start; the language switch gives the English ones.
    auto button = [this](const QString &name, const QString &picture, int x) {
        auto *b = new PictureButton(this);
        b->setObjectName(name);
        b->setGeometry(x, 254, 88, 36);
        b->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/%1_zh.png").arg(picture)));
        b->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/%1_zh_hot.png").arg(picture)));
        return b;
    };
    m_add = button(QStringLiteral("广告添加"), QStringLiteral("add"), 12);
    m_delete = button(QStringLiteral("广告删除"), QStringLiteral("delete"), 106);
    m_clear = button(QStringLiteral("广告清空"), QStringLiteral("clear"), 200);
    m_play = button(QStringLiteral("广告播放"), QStringLiteral("play"), 460);
    m_stop = button(QStringLiteral("广告停止"), QStringLiteral("stop"), 554);

    m_lockHint = new QLabel(QStringLiteral("请停止广告播放再进行操作"), this);
    m_lockHint->setObjectName(QStringLiteral("透明标签20"));
    m_lockHint->setGeometry(640, 262, 160, 24);
    m_lockHint->hide();
}

QLineEdit *AdvertisingPage::addField(const QString &name, const QString &caption, int row, const QString &text)
{
    auto *label = new QLabel(caption, this);
    label->setGeometry(460, 8 + row * 30, 150, 24);
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setGeometry(612, 8 + row * 30, 170, 24);
    return edit;
}

QStringList AdvertisingPage::entries() const
{
    QStringList out;
    out.reserve(m_files->count());
    for (int i = 0; i < m_files->count(); ++i)
        out << m_files->item(i)->text();
    return out;
}

void AdvertisingPage::setEntries(const QStringList &entries)
{
    m_files->clear();
    m_files->addItems(entries);
}

void AdvertisingPage::setDropEnabled(bool enabled)
{
    m_dropEnabled = enabled;
    m_files->setAcceptDrops(enabled);
}

void AdvertisingPage::refreshSettings()
{
    const QString first = m_files->count() > 0 ? m_files->item(0)->text() : QString();
    const QSize size = first.isEmpty() ? QSize() : Picture::fileSize(first);
    const int w = size.isValid() ? size.width() : 0;
    const int h = size.isValid() ? size.height() : 0;
    m_width->setText(QString::number(w));
    m_height->setText(QString::number(h));
    m_blocksAcross->setText(QString::number(w / 14));
    m_blocksDown->setText(QString::number(h / 14));
}
