/*
 * Edits a list of advertising picture paths and plays it as a slideshow in a window of its own.
 * The list widget is the only store: entries() and setEntries() read and write its item texts.
 * Buttons, the Delete key and drops end in the same editing methods, which first call lockedHint()
 * and give up while m_playing is set. play() turns the list and the field texts into
 * SlideshowSettings, then creates and starts the window. The window reports back through
 * onSlideshowFinished(), which unlocks the page again.
 */
#include "media/AdvertisingPage.h"

#include "components/PictureButton.h"
#include "media/DrawDisplay.h"
#include "media/SlideshowWindow.h"
#include "media/VoiceSchedule.h"
#include "platform/Dialogs.h"
#include "formats/Picture.h"
#include "platform/TimeScale.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {

const char *const kCaptionsZh =
    "图 片 宽 度(像素):\r\n\r\n图 片 高 度(像素):\r\n\r\n图片持续时间 (秒):\r\n\r\n转换持续时间 (秒):"
    "\r\n\r\n     转 换 方 向 :\r\n\r\n广 告 时 长(分钟):";
const char *const kCaptionsEn =
    "Image width (pixels):\r\n\r\nImage Height (pixels):\r\n\r\nImage duration (seconds):\r\n\r\n"
    "Transition duration (seconds):\r\n\r\nChange direction:\r\n\r\nAdvertising time (minutes):";

// Top of both the caption label and row 0 of the fields, so the two columns shift together.
constexpr int kFieldsTop = 14;

// Title of the page's message boxes, the same in both languages.
QString title()
{
    return QStringLiteral("广告播放生成器");
}

// A duration typed as text or below one reads as one.
int atLeastOne(const QString &text)
{
    // The block counts pass through here too: a picture 10 pixels wide gives 10 / 14 = 0 blocks,
    // which becomes 1.
    return std::max(1, VoiceSchedule::wholeNumber(text));
}

} // namespace

// The order matters in places: the row pitch is measured before any field is placed, and
// setLanguage() comes last because it writes to widgets made throughout.
AdvertisingPage::AdvertisingPage(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("广告设置框"));
    resize(800, 304);

    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("列表框文件"));
    m_files->setGeometry(12, 10, 430, 236);
    m_files->setTextElideMode(Qt::ElideMiddle);
    m_files->setAlternatingRowColors(true);
    // Key presses arrive at the list itself but drag and drop events at its viewport, so
    // eventFilter() has to watch both.
    m_files->installEventFilter(this);
    m_files->viewport()->installEventFilter(this);
    // The row is -1 when no item is current; item(-1) would be null, so such a change leaves the
    // fields alone.
    connect(m_files, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showValues(m_files->item(row)->text());
    });

    // One label holds every caption, a blank line between two, as the fields line up with them.
    m_captions = new QLabel(this);
    m_captions->setObjectName(QStringLiteral("透明标签1"));
    m_captions->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_captions->setStyleSheet(QStringLiteral("font-size: 13px;"));
    // The style sheet's font takes effect only when the label is polished. Without this call
    // font() could still give the default font, and the pitch below would not match the captions
    // drawn.
    m_captions->ensurePolished();
    // A caption and a blank line make one row; the fields follow the caption lines.
    m_rowPitch = 2 * QFontMetrics(m_captions->font()).lineSpacing();
    m_captions->setGeometry(452, kFieldsTop, 190, 6 * m_rowPitch);

    // addField() places its field with rowTop(), which reads m_rowPitch, so the pitch has to be
    // known by now.
    m_width = addField(QStringLiteral("编辑框图片宽度"), 0, QString());
    m_height = addField(QStringLiteral("编辑框图片高度"), 1, QString());
    m_showTime = addField(QStringLiteral("编辑框图片持续时间"), 2, QStringLiteral("3"));
    m_transitionTime = addField(QStringLiteral("编辑框转换持续时间"), 3, QStringLiteral("2"));

    m_directionBox = new QComboBox(this);
    m_directionBox->setObjectName(QStringLiteral("组合框1"));
    // The direction travels as item data, 1 or 2, so the visible text can change with the
    // language.
    m_directionBox->addItem(QStringLiteral("垂直"), 1);
    m_directionBox->addItem(QStringLiteral("水平"), 2);
    m_directionBox->setGeometry(652, rowTop(4), 130, 26);
    // Connected after the items are added: the first one became current without a call to this
    // handler, and m_direction already starts at its value, 1.
    connect(m_directionBox, &QComboBox::currentIndexChanged, this,
            [this] { m_direction = m_directionBox->currentData().toInt(); });

    m_duration = new QComboBox(this);
    m_duration->setObjectName(QStringLiteral("广告时长组合框"));
    // Minutes; play() reads the chosen text, not the index.
    m_duration->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15")});
    m_duration->setGeometry(652, rowTop(5), 130, 26);

    // The block counts of the transition; kept with the settings, not shown.
    m_blocksAcross = new QLineEdit(QStringLiteral("68"), this);
    m_blocksAcross->setObjectName(QStringLiteral("编辑框图片分块数"));
    m_blocksAcross->hide();
    m_blocksDown = new QLineEdit(this);
    m_blocksDown->setObjectName(QStringLiteral("编辑框图片分块数2"));
    m_blocksDown->hide();

    // The buttons share one row just below the list, which ends at y = 246. Their pictures depend
    // on the language and are set by setButtonPictures().
    auto button = [this](const QString &name, int x) {
        auto *b = new PictureButton(this);
        b->setObjectName(name);
        b->setGeometry(x, 256, 88, 36);
        return b;
    };
    m_add = button(QStringLiteral("广告添加"), 12);
    m_delete = button(QStringLiteral("广告删除"), 106);
    m_clear = button(QStringLiteral("广告清空"), 200);
    m_play = button(QStringLiteral("广告播放"), 598);
    m_stop = button(QStringLiteral("广告停止"), 694);
    connect(m_add, &QAbstractButton::clicked, this, &AdvertisingPage::addPicture);
    connect(m_delete, &QAbstractButton::clicked, this, &AdvertisingPage::deleteSelected);
    connect(m_clear, &QAbstractButton::clicked, this, &AdvertisingPage::clearAll);
    connect(m_play, &QAbstractButton::clicked, this, &AdvertisingPage::play);
    connect(m_stop, &QAbstractButton::clicked, this, &AdvertisingPage::stop);

    m_lockHint = new QLabel(QStringLiteral("请停止广告播放再进行操作"), this);
    m_lockHint->setObjectName(QStringLiteral("透明标签20"));
    m_lockHint->setAlignment(Qt::AlignCenter);
    m_lockHint->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d8333e, stop:1 #8d1520);"
        " color: #fff4d6; border: 1px solid #ffd76a; border-radius: 6px; font-size: 14px; font-weight: bold;"));
    m_lockHint->setGeometry(72, 112, 310, 34);
    m_lockHint->hide();
    // Single shot: each locked action starts it again, so repeated clicks keep the hint up instead
    // of making it blink.
    m_lockHintTimer = new QTimer(this);
    m_lockHintTimer->setSingleShot(true);
    connect(m_lockHintTimer, &QTimer::timeout, m_lockHint, &QWidget::hide);

    setLanguage(1);
}

// The window is created without a parent, so the page has to delete it. Disconnecting first keeps
// a signal sent during the deletion from calling into a page that is itself being destroyed. The
// QPointer is null if the window has already gone.
AdvertisingPage::~AdvertisingPage()
{
    if (m_slideshow) {
        disconnect(m_slideshow, nullptr, this, nullptr);
        delete m_slideshow.data();
    }
}

// Creates a field owned by the page, in the column right of the captions, which end at x = 642.
QLineEdit *AdvertisingPage::addField(const QString &name, int row, const QString &text)
{
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setGeometry(652, rowTop(row), 130, 26);
    return edit;
}

// Centres a field 26 pixels high on its caption line. With a line spacing of 18 the pitch is 36,
// and row 2 gives 14 + 72 + (18 - 26) / 2 = 82: the field spans 82 to 108 and the caption 86 to
// 104, both centred on 95.
int AdvertisingPage::rowTop(int row) const
{
    const int line = m_rowPitch / 2;
    return kFieldsTop + row * m_rowPitch + (line - 26) / 2;
}

// Null before the first play() and once the window is deleted. A window that has finished may
// still be returned until its deferred deletion runs.
SlideshowWindow *AdvertisingPage::slideshow() const
{
    return m_slideshow;
}

QStringList AdvertisingPage::entries() const
{
    QStringList out;
    out.reserve(m_files->count());
    for (int i = 0; i < m_files->count(); ++i)
        out << m_files->item(i)->text();
    return out;
}

// Takes the paths as they are, without the probe that dropFiles() makes, so a path that cannot be
// used stays in the list and shows a size of 0.
void AdvertisingPage::setEntries(const QStringList &entries)
{
    m_files->clear();
    m_files->addItems(entries);
}

// The flag is kept besides Qt's own setting because eventFilter() answers the viewport's drag
// events itself and decides by the flag.
void AdvertisingPage::setDropEnabled(bool enabled)
{
    m_dropEnabled = enabled;
    m_files->setAcceptDrops(enabled);
    m_files->viewport()->setAcceptDrops(enabled);
}

// Also derives the block counts, one block for 14 pixels: 1920 x 1080 gives 137 across and 77
// down. play() reads these counts but not the width and height fields, so the picture shown last
// decides the blocks of the whole slideshow.
void AdvertisingPage::showValues(const QString &path)
{
    // A picture the slideshow would pass by (not a picture, or too large to decode) shows as nothing.
    const Picture::Probe probe = path.isEmpty() ? Picture::Probe{} : Picture::probeFile(path);
    const int w = probe.usable() ? probe.size.width() : 0;
    const int h = probe.usable() ? probe.size.height() : 0;
    m_width->setText(QString::number(w));
    m_height->setText(QString::number(h));
    m_blocksAcross->setText(QString::number(w / 14));
    m_blocksDown->setText(QString::number(h / 14));
}

// With an empty list the path is empty, the size and block counts become 0, and play() raises the
// counts to 1.
void AdvertisingPage::refreshSettings()
{
    m_direction = m_directionBox->currentData().toInt();
    showValues(m_files->count() > 0 ? m_files->item(0)->text() : QString());
}

// Guard for the editing actions: a caller must return at once when this gives true.
bool AdvertisingPage::lockedHint()
{
    if (!m_playing)
        return false;
    // The hint stands for half a second while the console goes on; the action itself is refused at once.
    QApplication::beep();
    m_lockHint->show();
    m_lockHint->raise();
    // Starting a timer that already runs restarts it, so the hint gets its full time after the
    // latest refusal.
    m_lockHintTimer->start(TimeScale::scaled(500));
    return true;
}

// The dialog does not block: this method returns at once and the chosen path arrives in the
// callback. An empty path means nothing was chosen.
void AdvertisingPage::addPicture()
{
    if (lockedHint())
        return;
    const bool english = m_language == 2;
    QCoro::connect(Dialogs::openFileAsync(this,
                                          english ? QStringLiteral("Add a picture") : QStringLiteral("添加广告图片"),
                                          english ? QStringLiteral("Pictures (*.jpg *.JPG *.jpeg *.JPEG)")
                                                  : QStringLiteral("图像文件 (*.jpg *.JPG *.jpeg *.JPEG)")),
                   this, [this](const QString &file) {
                       if (file.isEmpty())
                           return;
                       m_files->addItem(file);
                       showValues(file);
                   });
}

// Appends in the order given, duplicates included. The fields end up showing the last picture
// accepted.
void AdvertisingPage::dropFiles(const QStringList &paths)
{
    if (lockedHint())
        return;
    for (const QString &path : paths) {
        // Only what identifies a picture is read: a video dropped by mistake is passed over at once.
        if (!Picture::probeFile(path).usable())
            continue;
        m_files->addItem(path);
        showValues(path);
    }
}

void AdvertisingPage::deleteSelected()
{
    if (lockedHint())
        return;
    QListWidgetItem *item = m_files->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click on it; deleting it then
    // would remove a row the user does not see marked.
    if (!item || !item->isSelected()) {
        Dialogs::show(this, QStringLiteral("请先选择一个项目！"), title(), MessageIcon::Information);
        return;
    }
    // Deleting the item also takes it out of the list widget. If another row becomes current, the
    // row handler shows that picture's values.
    delete item;
}

void AdvertisingPage::clearAll()
{
    if (lockedHint())
        return;
    // Yes empties the list: a stray Enter keeps it.
    QCoro::connect(Dialogs::askAsync(this, QStringLiteral("你确定要全部删除吗？"), title(), MessageIcon::Question,
                                     MessageAnswer::No),
                   this, [this](bool yes) {
                       // The slideshow may have started while the question stood.
                       if (!yes || m_playing)
                           return;
                       // The row handler ignores a row of -1, so emptying the list does not empty
                       // the size fields; that is done by hand below.
                       m_files->clear();
                       // The block counts stay as they were.
                       m_width->clear();
                       m_height->clear();
                   });
}

// Reads everything from the widgets at this moment, so later changes to the fields count only for
// the next slideshow.
void AdvertisingPage::play()
{
    if (m_playing)
        return;
    SlideshowSettings settings;
    settings.pictures = entries();
    // Typed in seconds, passed in milliseconds: "3" becomes 3000. The total time below is in
    // minutes, so "5" becomes 300000.
    settings.pictureMs = atLeastOne(m_showTime->text()) * 1000;
    settings.transitionMs = atLeastOne(m_transitionTime->text()) * 1000;
    settings.direction = m_direction == 2 ? SlideshowTransition::Horizontal : SlideshowTransition::Vertical;
    settings.blocksAcross = atLeastOne(m_blocksAcross->text());
    settings.blocksDown = atLeastOne(m_blocksDown->text());
    settings.durationMs = atLeastOne(m_duration->currentText()) * 60 * 1000;

    // Without a provider, or when it gives no usable size, the slideshow takes the size of the
    // screen found for the place, and 1024 x 768 if there is no screen.
    DrawDisplay::Place place = m_display ? m_display() : DrawDisplay::Place{};
    if (!place.size.isValid() || place.size.isEmpty()) {
        const QScreen *screen = DrawDisplay::screenFor(place);
        place.size = screen ? screen->size() : QSize(1024, 768);
    }
    // Set before start(), as the signals are connected before it: a finish reported from within
    // start() must be able to clear the flag, not be overwritten by it.
    m_playing = true;
    auto *show = new SlideshowWindow(settings, place.size);
    m_slideshow = show;
    connect(show, &SlideshowWindow::finished, this, &AdvertisingPage::onSlideshowFinished);
    // Shown once its first picture has been read (on a worker); a list with nothing to show never opens it.
    connect(show, &SlideshowWindow::opened, this, [show, place] {
        DrawDisplay::present(show, place);
        show->raise();
        show->activateWindow();
    });
    show->start();
}

void AdvertisingPage::stop()
{
    if (!m_playing)
        return;
    // Stopping can happen while the page is hidden; drops are then left as they are, since they
    // belong to a page on view.
    if (isVisible())
        setDropEnabled(true);
    m_playing = false;
    if (m_slideshow)
        m_slideshow->close();
}

void AdvertisingPage::onSlideshowFinished(bool nothingShown)
{
    // However the slideshow ended (stop, Esc, its time over, nothing to show), the page leaves playing.
    m_playing = false;
    // This runs inside a signal of the window, so the window cannot be deleted on the spot;
    // deleteLater() waits for the event loop.
    if (m_slideshow && !m_slideshow->isVisible())
        m_slideshow->deleteLater();
    if (nothingShown)
        Dialogs::show(this, QStringLiteral("列表中没有可以显示的图片,广告播放已停止。"), title(), MessageIcon::Warning);
}

// Returning true ends the event here. The viewport's drag events are answered completely, so the
// list widget's own drag handling does not see them.
bool AdvertisingPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_files && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            deleteSelected();
            return true;
        }
    } else if (watched == m_files->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Moves are
            // answered like the entry, as each can accept or refuse the drag anew.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (m_dropEnabled && drag->mimeData()->hasUrls())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!m_dropEnabled || !drop->mimeData()->hasUrls()) {
                drop->ignore();
                return true;
            }
            QStringList paths;
            for (const QUrl &url : drop->mimeData()->urls()) {
                // Web addresses and other URLs that name no local file are left out.
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            }
            drop->acceptProposedAction();
            dropFiles(paths);
            return true;
        }
        default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Picture names are built from key and language: "add" with language 2 gives add_en.png and
// add_en_hot.png. A language other than 2 takes the zh pictures.
void AdvertisingPage::setButtonPictures(int language)
{
    const QString lang = language == 2 ? QStringLiteral("en") : QStringLiteral("zh");
    const std::pair<PictureButton *, const char *> buttons[] = {
        {m_add, "add"}, {m_delete, "delete"}, {m_clear, "clear"}, {m_play, "play"}, {m_stop, "stop"}};
    for (const auto &[button, key] : buttons) {
        button->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/%1_%2.png").arg(QLatin1String(key), lang)));
        button->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/%1_%2_hot.png").arg(QLatin1String(key), lang)));
    }
}

// 2 is English, any other value Chinese. Can be called at any time after the widgets exist, as it
// changes only texts and pictures.
void AdvertisingPage::setLanguage(int language)
{
    m_language = language;
    const bool english = language == 2;
    m_captions->setText(QString::fromUtf8(english ? kCaptionsEn : kCaptionsZh));
    // The two directions change their texts in place.
    m_directionBox->setItemText(0, english ? QStringLiteral("plumb") : QStringLiteral("垂直"));
    m_directionBox->setItemText(1, english ? QStringLiteral("level") : QStringLiteral("水平"));
    m_lockHint->setText(english ? QStringLiteral("Stop the adverts first")
                                : QStringLiteral("请停止广告播放再进行操作"));
    setButtonPictures(language);
}
