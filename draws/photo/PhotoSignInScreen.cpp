/*
 * Runs the photo sign-in and, on the same window, the prize draw among the guests who signed in.
 * Entries from the desk (signIn) and from phones (takePhoneGuest) meet in storeGuest(), which
 * writes the photo table. m_phase goes back and forth between SignIn and Confirming, then one way
 * through Stage, Drawing and Ended; prepareStage() removes the sign-in controls, so their slots
 * test signingIn() and isClosing() first. Waiting is done in coroutines on sequences(): after a
 * pause they check that the screen is still open, and counters such as m_stripFill tell an
 * outdated run to quit.
 */
#include "draws/photo/PhotoSignInScreen.h"

#include "draws/number/EarlierWinners.h"
#include "records/TodaysWinners.h"
#include "records/WinnersDatabase.h"

#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "components/PictureButton.h"
#include "components/QrCodeCard.h"
#include "components/QrCodeLabel.h"
#include "draws/audit/SeedCommitmentLabel.h"
#include "draws/game/DesignLayout.h"
#include "draws/photo/PhoneSignInBox.h"
#include "draws/phones/PhoneHall.h"
#include "draws/photo/PhoneSignInServer.h"
#include "draws/photo/PhoneSignInSettings.h"
#include "draws/photo/PhotoFrame.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoRules.h"
#include "draws/photo/PhotoStripDelegate.h"
#include "draws/photo/ThumbnailRebuild.h"
#include "media/ListBackground.h"
#include "platform/CaptureFormatDialog.h"
#include "platform/CaptureWindow.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NetworkAddresses.h"
#include "formats/Gbk.h"
#include "formats/Picture.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/SoundPlayer.h"
#include "formats/SpreadsheetFile.h"
#include "formats/TextFile.h"
#include "platform/TimeScale.h"
#include "platform/Sequence.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

// Slack for comparing the guest count with a sum of quantities held as doubles, so that a rounding
// error in the sum does not refuse a draw that just fits.
constexpr double kEpsilon = 0.0000001;
// A strip item's thumbnail key (its record number is Qt::UserRole).
constexpr int kKeyRole = Qt::UserRole + 1;
// How often a strip waiting for a thumbnail rebuild looks whether it is done.
constexpr int kRebuildPollMs = 40;
// The strip's film in design pixels: the height of each sprocket edge, a thumbnail, the cell of a thumbnail
// with its name.
constexpr int kStripEdge = 7;
constexpr int kStripIcon = PhotoDatabase::kThumbnailSize;
constexpr int kStripCellWidth = 84;

// These rectangles belong to the 1024×768 design; DesignLayout::place() maps them to the real
// surface, so they must not be used as screen pixels directly.
const QRect kStripRect(102, 6, 820, 104);
const QRect kCaptureRect(92, 150, 342, 352);
const QRect kPhotoRect(590, 194, 286, 264);
const QRect kStagePhotoRect(112, 292, 302, 312);
// The phone sign-in card over the photo frame and around it, as large as the column allows: at 1024×768 its code
// is 284 pixels, more than the third of the screen's height the hall needs.
const QRect kPhoneCardRect(478, 112, 520, 370);
// Starts 10 design pixels below the export button, which ends at 566.
const QRect kPhoneNoticeRect(580, 576, 306, 40);

QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/pictures/photo/%1.png").arg(name));
}

QString soundPath(const QString &name)
{
    return QStringLiteral(":/sounds/photo/%1.wav").arg(name);
}

// The prize tiers in drawing order: third, second, first, encouragement (panel tier numbers).
const struct
{
    int tier;
    // The text stops at the opening bracket; readTiers() adds the prize name and the closing one.
    const char *banner;
    const char *prizeClass; // as the draw record names it
} kTiers[] = {{3, "正在抽取三等奖,奖品[", "三等奖"},
              {2, "正在抽取二等奖,奖品[", "二等奖"},
              {1, "正在抽取一等奖,奖品[", "一等奖"},
              {4, "正在抽取鼓励奖,奖品[", "鼓励奖"}};

} // namespace

// Opens the table before any window is made, so a failure leaves just a message and a null result.
// The database is handed over after the constructor has returned: whatever the constructor calls
// must cope with an empty m_db.
PhotoSignInScreen *PhotoSignInScreen::open(AppState &state, PhotoPanel *panel, WinnersList *winners,
                                           std::function<void()> backToConsole)
{
    auto db = std::make_unique<PhotoDatabase>(state.runDirectory());
    switch (db->open()) {
    case PhotoDatabase::Opening::Opened: break;
    case PhotoDatabase::Opening::CannotCreate:
        Dialogs::show(nullptr, QStringLiteral("创建好友数据库“photo.edb”失败！"), QStringLiteral("错误"),
                      MessageIcon::Error);
        return nullptr;
    case PhotoDatabase::Opening::CannotOpen:
        Dialogs::show(nullptr, QStringLiteral("无法打开好友数据库“photo.edb”！"), QStringLiteral("错误"),
                      MessageIcon::Error);
        return nullptr;
    }
    auto *screen = new PhotoSignInScreen(state, panel, winners, std::move(backToConsole));
    screen->m_db = std::move(db);
    return screen;
}

PhotoSignInScreen::PhotoSignInScreen(AppState &state, PhotoPanel *panel, WinnersList *winners,
                                     std::function<void()> backToConsole)
    : GameScreen(state, QStringLiteral("photo"), QStringLiteral("photo")), m_panel(panel), m_winners(winners),
      m_backToConsole(std::move(backToConsole))
{
    setObjectName(QStringLiteral("PhotoSignInScreen"));
    setWindowTitle(QStringLiteral("照片签到"));
    Random::seedFromClock();
    // The shutter of the first guest, at the desk or from a phone, finds the sound device open.
    Sound::prepare();
    stage()->setBackgroundPicture(picture(QStringLiteral("signin_background")));
    stage()->setMarginPicture(picture(QStringLiteral("margin")), QPoint(188, 46));
    buildControls();
    // The style sheets carry pixel sizes worked out from the current scale, so they are written
    // anew after each layout.
    connect(designLayout(), &DesignLayout::relaidOut, this, &PhotoSignInScreen::applyFonts);
    m_commitment = new SeedCommitmentLabel(surface());
    connect(designLayout(), &DesignLayout::relaidOut, this, [this] { m_commitment->placeIn(surface()->size()); });
    m_commitment->placeIn(surface()->size());
    // The choice on the panel decides what is prepared. A sign-in gets the phone card; a draw that
    // leaves out earlier winners starts its look-up now, so that it can run while guests still
    // sign in and the draw seldom has to wait.
    if (m_panel && m_panel->signInSelected())
        buildPhoneCard();
    else if (m_panel && m_panel->excludeEarlierWinners())
        lookUpTodaysWinners();
    if (m_winners)
        connect(m_winners, &WinnersList::forfeitRequested, this, [this](int row) {
            if (m_shown.number != 0 && row == m_shown.row)
                toggleForfeit();
        });
    // Comes after buildPhoneCard(), because it also sizes the card and styles the phone notice.
    applyFonts();

    // Sources count from 1, so this is the first camera in the list that toggleVideoSettings()
    // shows.
    m_capture->connectSource(1);
    m_capture->startPreview(kPreviewIntervalMs);
    m_name->setFocus();
    if (m_phoneCard)
        startPhoneSignIn();
}

PhotoSignInScreen::~PhotoSignInScreen()
{
    // Its sequences end and its onClosing() runs while its members are whole.
    endBeforeDestruction();
}

// The look-up is bound to the day on which it starts and replaces an earlier one. draw() compares
// that day with the current date before relying on the result.
void PhotoSignInScreen::lookUpTodaysWinners()
{
    m_todaysWinners = std::make_unique<TodaysWinners>(
        appState().runDirectory(), WinnersDatabase::configuredUri(appState().settingsFile()), Clock::now().date());
}

// Expects two pictures, the plain one and one with _hot added to its name. The button takes no
// keyboard focus, so the operator can click it and go on typing in the entry box.
PictureButton *PhotoSignInScreen::makeButton(const QString &name, const QString &pictureName, const QRect &design,
                                             const QString &tip)
{
    auto *button = new PictureButton(surface());
    button->setObjectName(name);
    button->setNormalPicture(QPixmap::fromImage(picture(pictureName)));
    button->setHotPicture(QPixmap::fromImage(picture(pictureName + QStringLiteral("_hot"))));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    designLayout()->place(button, design);
    return button;
}

// Makes the controls of both halves of the screen at once; those of the stage stay hidden until
// prepareStage() or the draw shows them. Siblings made later lie above earlier ones, which is why
// the confirmation label follows the photo frame. Sizes inside the video panel and the export
// group are left to applyFonts().
void PhotoSignInScreen::buildControls()
{
    m_capture = new CaptureWindow(surface());
    m_capture->setObjectName(QStringLiteral("视频设备1"));
    designLayout()->place(m_capture, kCaptureRect);

    m_photo = new PhotoFrame(surface());
    m_photo->setObjectName(QStringLiteral("图片框1"));
    designLayout()->place(m_photo, kPhotoRect);

    m_captured = new QLabel(QStringLiteral("拍摄成功"), surface());
    m_captured->setObjectName(QStringLiteral("透明标签2"));
    m_captured->setAlignment(Qt::AlignCenter);
    m_captured->setAttribute(Qt::WA_TransparentForMouseEvents);
    designLayout()->place(m_captured, QRect(kPhotoRect.left(), 396, kPhotoRect.width(), 56));
    m_captured->hide();

    m_nameLabel = new QLabel(QStringLiteral("姓  名"), surface());
    designLayout()->place(m_nameLabel, QRect(92, 526, 70, 38));
    m_name = new QLineEdit(surface());
    m_name->setObjectName(QStringLiteral("照相姓名编辑框"));
    designLayout()->place(m_name, QRect(166, 526, 268, 38));
    m_phoneLabel = new QLabel(QStringLiteral("手机号"), surface());
    designLayout()->place(m_phoneLabel, QRect(92, 574, 70, 38));
    m_phone = new QLineEdit(surface());
    m_phone->setObjectName(QStringLiteral("照相手机编辑框"));
    designLayout()->place(m_phone, QRect(166, 574, 268, 38));
    m_phone->installEventFilter(this);

    m_captureButton = makeButton(QStringLiteral("拍照按钮"), QStringLiteral("button_capture"), QRect(450, 528, 124, 84),
                                 QStringLiteral("将视频中的影像拍照存档"));
    connect(m_captureButton, &QAbstractButton::clicked, this, &PhotoSignInScreen::signIn);

    m_viewButton = makeButton(QStringLiteral("查看按钮"), QStringLiteral("button_view"), QRect(92, 650, 160, 56),
                              QStringLiteral("查看已存档照片数据"));
    connect(m_viewButton, &QAbstractButton::clicked, this, &PhotoSignInScreen::toggleStrip);
    m_settingsButton = makeButton(QStringLiteral("拍摄设置按钮"), QStringLiteral("button_settings"),
                                  QRect(274, 650, 160, 56), QStringLiteral("视频拍照细节调整"));
    connect(m_settingsButton, &QAbstractButton::clicked, this, &PhotoSignInScreen::toggleVideoSettings);

    // One button serves both systems: it starts the draw or opens the export choices, and
    // onDrawOrExport() decides which when it is pressed.
    const bool signInSystem = m_panel && m_panel->signInSelected();
    m_drawButton = makeButton(QStringLiteral("照片抽奖按钮"),
                              signInSystem ? QStringLiteral("button_export") : QStringLiteral("button_draw"),
                              QRect(590, 490, 286, 76),
                              signInSystem ? QStringLiteral("导出签到记录保存") : QStringLiteral("开启照片抽奖活动"));
    connect(m_drawButton, &QAbstractButton::clicked, this, &PhotoSignInScreen::onDrawOrExport);

    m_backButton = makeButton(QStringLiteral("图形按钮2"), QStringLiteral("button_back"), QRect(868, 700, 140, 52),
                              QStringLiteral("返回主程序窗"));
    connect(m_backButton, &QAbstractButton::clicked, this, &PhotoSignInScreen::goBackToConsole);

    m_strip = new QListWidget(surface());
    m_strip->setObjectName(QStringLiteral("超级列表框1"));
    m_strip->setViewMode(QListView::IconMode);
    m_strip->setFlow(QListView::LeftToRight);
    m_strip->setWrapping(false);
    m_strip->setMovement(QListView::Static);
    // The strip is a single row of equal cells that cannot be dragged. Equal sizes spare the list
    // from measuring each of what may be thousands of items.
    m_strip->setUniformItemSizes(true);
    m_strip->setSelectionMode(QAbstractItemView::SingleSelection);
    m_strip->setContextMenuPolicy(Qt::CustomContextMenu);
    m_strip->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stripDelegate = new PhotoStripDelegate(m_strip);
    m_strip->setItemDelegate(m_stripDelegate);
    designLayout()->place(m_strip, kStripRect);
    // The film is painted to the list's size whenever that changes (a scroll bar comes or goes, another display).
    m_strip->viewport()->installEventFilter(this);
    connect(m_strip, &QListWidget::itemDoubleClicked, this, &PhotoSignInScreen::showSelectedGuest);
    connect(m_strip, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Only a right-click on a thumbnail deletes; empty strip space does nothing.
        if (QListWidgetItem *item = m_strip->itemAt(at)) {
            m_strip->setCurrentItem(item);
            deleteSelectedGuest();
        }
    });
    m_strip->hide();

    m_videoPanel = new QWidget(surface());
    m_videoPanel->setObjectName(QStringLiteral("视频调节外形框"));
    m_videoPanel->setAttribute(Qt::WA_StyledBackground, true);
    designLayout()->place(m_videoPanel, QRect(590, 584, 270, 176));
    auto *sourceLabel = new QLabel(QStringLiteral("视频来源"), m_videoPanel);
    sourceLabel->setObjectName(QStringLiteral("视频来源标签"));
    m_sources = new QComboBox(m_videoPanel);
    m_sources->setObjectName(QStringLiteral("来源组合框"));
    // activated comes from the user's choice and not from filling the box in code, so opening the
    // panel does not reconnect the camera.
    connect(m_sources, &QComboBox::activated, this, &PhotoSignInScreen::chooseSource);
    m_videoPanel->hide();

    auto *sourceDialog = new PictureButton(m_videoPanel);
    sourceDialog->setObjectName(QStringLiteral("按钮2"));
    sourceDialog->setNormalPicture(QPixmap::fromImage(picture(QStringLiteral("button_source"))));
    sourceDialog->setHotPicture(QPixmap::fromImage(picture(QStringLiteral("button_source_hot"))));
    sourceDialog->setToolTip(QStringLiteral("视频来源设置"));
    connect(sourceDialog, &QAbstractButton::clicked, this, [this] {
        if (!m_capture->openSourceDialog())
            driverDialogFailed();
    });
    const struct
    {
        const char *name;
        const char *caption;
        bool (*open)(CaptureWindow *);
    } dialogs[] = {{"按钮3", "分辨率设置", [](CaptureWindow *w) { return w->openFormatDialog(); }},
                   {"按钮4", "视频显示设置", [](CaptureWindow *w) { return w->openDisplayDialog(); }},
                   {"按钮5", "压缩效率设置", [](CaptureWindow *w) { return w->openCompressionDialog(); }}};
    for (const auto &d : dialogs) {
        auto *button = new QPushButton(QString::fromUtf8(d.caption), m_videoPanel);
        button->setObjectName(QString::fromUtf8(d.name));
        button->setCursor(Qt::PointingHandCursor);
        // Takes a copy of the function pointer, since the local table that d refers to no longer
        // exists when the button is pressed.
        connect(button, &QAbstractButton::clicked, this, [this, open = d.open] {
            if (!open(m_capture))
                driverDialogFailed();
        });
    }

    m_exportGroup = new QWidget(surface());
    m_exportGroup->setObjectName(QStringLiteral("导出分组框"));
    // Over the camera picture, so that they never cover the phone sign-in card.
    designLayout()->place(m_exportGroup, kCaptureRect);
    m_exportGroup->setAttribute(Qt::WA_StyledBackground, true);
    m_exportGroup->setStyleSheet(QStringLiteral("QWidget#导出分组框 { background: rgba(26, 5, 13, 200); }"));
    m_exportGroup->hide();
    // Each row also says which member receives its button. applyFonts() positions the buttons
    // through these members, and prepareStage() sets them to null because they are deleted
    // together with their group.
    const struct
    {
        const char *name;
        const char *picture;
        PictureButton **member;
        void (PhotoSignInScreen::*slot)();
    } exports[] = {
        {"导出文本按钮", "button_export_text", &m_exportTextButton, &PhotoSignInScreen::exportText},
        {"导出excel按钮", "button_export_sheet", &m_exportSheetButton, &PhotoSignInScreen::exportSpreadsheet}};
    for (const auto &e : exports) {
        auto *button = new PictureButton(m_exportGroup);
        button->setObjectName(QString::fromUtf8(e.name));
        button->setNormalPicture(QPixmap::fromImage(picture(QString::fromUtf8(e.picture))));
        button->setHotPicture(QPixmap::fromImage(picture(QString::fromUtf8(e.picture) + QStringLiteral("_hot"))));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, this, e.slot);
        *e.member = button;
    }

    m_banner = new QLabel(surface());
    // It shows winners and prize names: never read as markup.
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setObjectName(QStringLiteral("标签1"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setWordWrap(true);
    designLayout()->place(m_banner, QRect(0, 0, 1024, 97));
    m_banner->hide();

    m_forfeitStamp = new QLabel(QStringLiteral("弃奖"), surface());
    m_forfeitStamp->setObjectName(QStringLiteral("弃奖标签"));
    m_forfeitStamp->setAlignment(Qt::AlignCenter);
    m_forfeitStamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    designLayout()->place(m_forfeitStamp, QRect(kPhotoRect.center().x() - 100, kPhotoRect.center().y() - 45, 200, 90));
    m_forfeitStamp->hide();

    m_leftOut = new QLabel(surface());
    m_leftOut->setObjectName(QStringLiteral("排除人数标签"));
    m_leftOut->setAlignment(Qt::AlignCenter);
    m_leftOut->setStyleSheet(QStringLiteral("QLabel { color: #ffe9a8; background: rgba(74, 4, 16, 190); "
                                            "border-radius: 6px; }"));
    designLayout()->place(m_leftOut, QRect(262, 100, 500, 24));
    m_leftOut->hide();

    m_startButton = makeButton(QStringLiteral("图形按钮1"), QStringLiteral("button_start"), QRect(640, 470, 220, 140));
    connect(m_startButton, &QAbstractButton::clicked, this, &PhotoSignInScreen::runDraw);
    m_startButton->hide();

    m_rollTimer = new QTimer(this);
    m_rollTimer->setObjectName(QStringLiteral("时钟1"));
    // Ends the rolling of photos: draw() rolls for as long as m_rolling is true and starts the
    // timer again for the next round. Stopping it here makes the repeating timer fire once per
    // start.
    connect(m_rollTimer, &QTimer::timeout, this, [this] {
        m_rolling = false;
        m_rollTimer->stop();
    });
}

// Also runs after prepareStage(), when a new layout arrives during the draw. What lasts through
// both halves is therefore styled first, m_captured is tested for null, and the rest comes after
// the signingIn() test. New styling for a sign-in control belongs below that test.
void PhotoSignInScreen::applyFonts()
{
    DesignLayout *l = designLayout();
    m_forfeitStamp->setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: rgba(200, 16, 32, 215); "
                                                 "border: %1px solid #ffe9a8; border-radius: %2px; "
                                                 "font-weight: bold; font-size: %3px; }")
                                      .arg(l->scaledPixels(3))
                                      .arg(l->scaledPixels(12))
                                      .arg(l->scaledPixels(48)));
    // Controls inside a panel are laid out in the panel's own coordinates, scaled as the design is.
    const double s = l->scaledPixels(1000) / 1000.0;
    // The scale is read off 1000 design pixels so that little is lost to rounding. At a scale of
    // 1.25, at(14, 40, 170, 30) gives 18, 50, 213, 38.
    auto at = [s](int x, int y, int w, int h) {
        return QRect(qRound(x * s), qRound(y * s), qRound(w * s), qRound(h * s));
    };
    if (m_captured)
        m_captured->setStyleSheet(QStringLiteral("QLabel { color: #ffe27a; font-size: %1px; font-weight: bold;"
                                                 " background: rgba(120, 10, 24, 200); border-radius: %2px; }")
                                      .arg(l->scaledPixels(30))
                                      .arg(l->scaledPixels(10)));
    m_banner->setStyleSheet(
        QStringLiteral("QLabel { color: #fff3c4; font-size: %1px; font-weight: bold;"
                       " background: qlineargradient(y1:0, y2:1, stop:0 rgb(150,14,32), stop:1 rgb(86,10,26));"
                       " border-bottom: %2px solid #f2c75c; }")
            .arg(l->scaledPixels(34))
            .arg(l->scaledPixels(3)));
    if (m_phoneCard) {
        placePhoneCard();
        m_phoneNotice->setStyleSheet(
            QStringLiteral("QLabel { color: #fff3c4; font-size: %1px; font-weight: bold; border-radius: %2px;"
                           " border: %3px solid #f2c75c; background: qlineargradient(y1:0, y2:1,"
                           " stop:0 rgba(31,138,69,235), stop:1 rgba(14,84,40,235)); }")
                .arg(l->scaledPixels(17))
                .arg(l->scaledPixels(20))
                .arg(std::max(1, l->scaledPixels(2))));
    }
    if (!signingIn())
        return; // the sign-in controls are gone

    const QString editStyle = QStringLiteral("QLineEdit { font-size: %1px; color: #2a0a10; background: #fffaf0;"
                                             " border: 2px solid #d9a441; border-radius: %2px; padding: 0 %3px; }"
                                             "QLineEdit:focus { border-color: #ffd96a; background: #ffffff; }")
                                  .arg(l->scaledPixels(20))
                                  .arg(l->scaledPixels(6))
                                  .arg(l->scaledPixels(6));
    m_name->setStyleSheet(editStyle);
    m_phone->setStyleSheet(editStyle);
    const QString labelStyle =
        QStringLiteral("QLabel { color: #fff1c1; font-size: %1px; font-weight: bold; }").arg(l->scaledPixels(19));
    m_nameLabel->setStyleSheet(labelStyle);
    m_phoneLabel->setStyleSheet(labelStyle);
    // The strip is a film: a sprocket edge above and below the thumbnails, which sit between the edges in cells
    // scaled with the screen, and a slim gold scroll bar under the lower edge.
    m_strip->setIconSize(QSize(l->scaledPixels(kStripIcon), l->scaledPixels(kStripIcon)));
    m_stripDelegate->setMetrics(l->scaledPixels(kStripEdge), l->scaledPixels(kStripIcon),
                                l->scaledPixels(kStripCellWidth));
    m_strip->setStyleSheet(
        QStringLiteral(
            "QListWidget { border: %1px solid #d9a441; background: #1a050d; color: #fff6dc; font-size: %2px; }"
            "QListWidget::item { border: none; }"
            "QListWidget::item:selected { background: rgba(242, 199, 92, 110); color: #ffffff; }"
            "QScrollBar:horizontal { height: %3px; background: #12040a; margin: 0; border: none; }"
            "QScrollBar::handle:horizontal { background: rgba(242, 199, 92, 170); border-radius: %4px;"
            " min-width: %5px; margin: %6px 0; }"
            "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; }"
            "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
            .arg(l->scaledPixels(1))
            .arg(l->scaledPixels(11))
            .arg(l->scaledPixels(6))
            .arg(l->scaledPixels(2))
            .arg(l->scaledPixels(40))
            .arg(l->scaledPixels(1)));
    // The cell height is measured with 11 design pixels, the same text size the style sheet above
    // sets for the list; the two have to change together. The delegate has its new metrics by now,
    // so the height is asked for at the current scale.
    QFont font = m_strip->font();
    font.setPixelSize(l->scaledPixels(11));
    m_strip->setGridSize(QSize(l->scaledPixels(kStripCellWidth), m_stripDelegate->cellHeight(font)));
    // The sprocket edges follow the scale, so the film is painted again here even if the list
    // itself kept its size and sent no resize event.
    paintStripFilm();
    m_videoPanel->setStyleSheet(
        QStringLiteral(
            "QWidget#视频调节外形框 { background: qlineargradient(y1:0, y2:1, stop:0 #5a0c1c, stop:1 #2c0610);"
            " border: 2px solid #d9a441; border-radius: %1px; }"
            "QLabel { color: #fff1c1; font-size: %2px; font-weight: bold; }"
            "QComboBox { color: #2a0a10; background: #fffaf0; border: 1px solid #d9a441; border-radius: 4px;"
            " font-size: %2px; padding: 0 6px; }"
            "QPushButton { color: #fff1c1; font-size: %2px; border: 1px solid #f2c75c; border-radius: %3px;"
            " background: qlineargradient(y1:0, y2:1, stop:0 #c4182c, stop:1 #6a0818); }"
            "QPushButton:hover { background: qlineargradient(y1:0, y2:1, stop:0 #e8283c, stop:1 #8e1426); }")
            .arg(l->scaledPixels(10))
            .arg(l->scaledPixels(15))
            .arg(l->scaledPixels(6)));
    if (auto *label = m_videoPanel->findChild<QLabel *>(QStringLiteral("视频来源标签")))
        label->setGeometry(at(14, 10, 90, 28));
    m_sources->setGeometry(at(14, 40, 170, 30));
    if (auto *b = m_videoPanel->findChild<QWidget *>(QStringLiteral("按钮2")))
        b->setGeometry(at(192, 36, 64, 38));
    const char *names[] = {"按钮3", "按钮4", "按钮5"};
    // The three buttons stand 30 apart at 84, 114 and 144; the last ends at 170, inside the
    // panel's height of 176.
    for (int i = 0; i < 3; ++i) {
        if (auto *b = m_videoPanel->findChild<QWidget *>(QString::fromUtf8(names[i])))
            b->setGeometry(at(14, 84 + i * 30, 242, 26));
    }
    // The group has the camera picture's width of 342, so 51 on either side centres a button 240
    // wide.
    m_exportTextButton->setGeometry(at(51, 88, 240, 72));
    m_exportSheetButton->setGeometry(at(51, 192, 240, 72));
}

void PhotoSignInScreen::clearEntry()
{
    m_name->clear();
    m_phone->clear();
}

// Draws the film into an image of exactly the viewport's size and hands it to the list as PNG
// bytes. It does nothing once the strip is gone or while the viewport has no area, since no image
// could be painted then.
void PhotoSignInScreen::paintStripFilm()
{
    if (!m_strip)
        return;
    const QSize size = m_strip->viewport()->size();
    if (size.isEmpty())
        return;
    DesignLayout *l = designLayout();
    QImage film(size, QImage::Format_RGB32);
    QPainter p(&film);
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, QColor(0x24, 0x08, 0x12));
    base.setColorAt(1, QColor(0x10, 0x03, 0x08));
    p.fillRect(film.rect(), base);
    // The edge picture repeats without a seam; it is scaled as the design is, never tiled upwards.
    const int band = l->scaledPixels(kStripEdge);
    const QImage edge = QImage(QStringLiteral(":/pictures/photo/strip_edge.png"))
                            .scaled(l->scaledPixels(144), band, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!edge.isNull()) {
        p.fillRect(QRect(0, 0, size.width(), band), QBrush(edge));
        // A brush pattern counts from the image's top left corner unless its origin is moved. With
        // a height of 100 and a band of 7 the origin goes to 93, so the lower edge begins with the
        // picture's first row instead of cutting into the middle of it.
        p.setBrushOrigin(0, size.height() - band);
        p.fillRect(QRect(0, size.height() - band, size.width(), band), QBrush(edge.mirrored(false, true)));
    }
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    film.save(&buffer, "PNG");
    SetListBackground(m_strip, png);
}

// Watches two objects: the strip's viewport, whose film must match its size, and the phone box,
// where Space signs the guest in. Returning true keeps the blank out of the phone number. Both
// pointers are null on the stage, so neither case applies there.
bool PhotoSignInScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_strip && watched == m_strip->viewport() && event->type() == QEvent::Resize)
        paintStripFilm();
    if (watched == m_phone && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        signIn();
        return true;
    }
    return GameScreen::eventFilter(watched, event);
}

// The texts are kept in one place by outcome. Success and a closed screen have nothing to tell the
// operator and give an empty text.
QString PhotoSignInScreen::messageOf(SignInResult::Outcome outcome)
{
    switch (outcome) {
    case SignInResult::Outcome::Incomplete: return QStringLiteral("姓名与手机号都不能为空,请重新输入.");
    case SignInResult::Outcome::Duplicate: return QStringLiteral("参与者重复,请修改");
    case SignInResult::Outcome::NotStored: return QStringLiteral("无法写入好友数据库“photo.edb”,签到未保存！");
    case SignInResult::Outcome::SignedIn:
    case SignInResult::Outcome::Closed: break;
    }
    return {};
}

// The size asked of the phones' photos: that of the camera window, which is also what a desk
// picture is taken from. Without a camera window the same rectangle is worked out from the design.
QSize PhotoSignInScreen::photoSize() const
{
    if (m_capture)
        return m_capture->size();
    return QSize(designLayout()->scaledPixels(kCaptureRect.width()),
                 designLayout()->scaledPixels(kCaptureRect.height()));
}

// The way into the table for desk and phone guests alike. The checks run from cheap to costly:
// screen and table open, both texts present, name not yet taken, then the write. The strip, the
// results page and the guestSignedIn signal follow after a successful write, so they do not report
// a guest who was not stored. Callers show the messages.
PhotoSignInScreen::SignInResult PhotoSignInScreen::storeGuest(const QString &typedName, const QString &typedPhone,
                                                              const QImage &picture, const QByteArray &bmp)
{
    SignInResult result;
    // A phone's request can arrive when the draw has begun or the screen is closing; the result
    // then goes back unchanged.
    if (!signingIn() || isClosing() || !m_db || !m_db->isOpen())
        return result;
    const QString name = PhotoRules::cleanEntry(typedName);
    const QString phone = PhotoRules::cleanEntry(typedPhone);
    // A name or number of blanks only is as empty as no name.
    if (name.trimmed().isEmpty() || phone.trimmed().isEmpty()) {
        result.outcome = SignInResult::Outcome::Incomplete;
        return result;
    }
    // The number is used up even if the entry is then refused. With the counter at 4, a duplicate
    // takes 5 and the next guest stored gets 6, so numbers can have gaps and must not be used as
    // record positions.
    result.number = m_panel ? m_panel->takeSignInNumber() : 0;
    // The cut name is for the comparison, the strip and the answer; append() is given the whole
    // cleaned text.
    result.name = PhotoRules::storedName(name);
    // Names are compared as the table keeps them (cut to 10 bytes), so two guests whose names differ only
    // beyond the cut cannot both be stored under one name.
    if (m_db->hasStoredName(result.name)) {
        result.outcome = SignInResult::Outcome::Duplicate;
        return result;
    }
    const QDateTime arrived = Clock::now();
    // A phone sends its photo with the BMP bytes ready, and these are stored as they are. The desk
    // passes the picture alone, so its bytes are made here.
    if (!m_db->append(result.number, name, phone, arrived, bmp.isEmpty() ? CaptureWindow::toBmp(picture) : bmp,
                      picture)) {
        result.outcome = SignInResult::Outcome::NotStored;
        return result;
    }
    result.outcome = SignInResult::Outcome::SignedIn;
    // Records count from 1 in sign-in order, so the guest just appended has the count as record
    // number.
    const int record = m_db->count();
    // A strip still filling takes the guest at its end itself.
    if (m_strip && m_strip->isVisible() && !m_stripFilling) {
        PhotoGuest guest;
        guest.record = record;
        guest.number = result.number;
        guest.name = result.name;
        guest.arrived = arrived;
        addToStrip(guest, PhotoDatabase::makeThumbnail(picture));
    }
    if (m_hall)
        m_hall->setPhotoCount(record);
    emit guestSignedIn(record);
    return result;
}

// The desk's sign-in: take the picture, store the guest, then hold the result on view for a
// moment. The boxes are emptied by endConfirmation() and not here, so after a refusal the texts
// are still there to correct.
void PhotoSignInScreen::signIn()
{
    // During the confirmation of the last guest a press does nothing: one sign-in at a time.
    if (m_phase != Phase::SignIn || isClosing())
        return;
    // Tested before the camera is read, so an incomplete entry neither replaces the photo on view
    // nor uses up a sign-in number.
    if (PhotoRules::cleanEntry(m_name->text()).isEmpty() || PhotoRules::cleanEntry(m_phone->text()).isEmpty()) {
        Dialogs::show(this, messageOf(SignInResult::Outcome::Incomplete), QStringLiteral("信息不完整"),
                      MessageIcon::Warning);
        return;
    }
    const QImage shot = m_capture->windowPicture();
    m_photo->setImage(shot);
    const SignInResult result = storeGuest(m_name->text(), m_phone->text(), shot);
    switch (result.outcome) {
    case SignInResult::Outcome::SignedIn: break;
    case SignInResult::Outcome::Duplicate:
        // The snapshot stays on view and the boxes keep their texts for the operator to correct.
        // The name box has the focus again once the message is taken.
        QCoro::connect(
            Dialogs::messageAsync(this, messageOf(result.outcome), QStringLiteral("信息重复"), MessageIcon::Warning),
            this, [this](MessageAnswer) {
                // The message does not block, so the screen may have moved to the stage or closed
                // by the time it is answered; m_name is null then.
                if (m_phase == Phase::SignIn && !isClosing())
                    m_name->setFocus();
            });
        return;
    case SignInResult::Outcome::NotStored:
        Dialogs::show(this, messageOf(result.outcome), QStringLiteral("错误"), MessageIcon::Error);
        return;
    case SignInResult::Outcome::Incomplete:
    case SignInResult::Outcome::Closed: return;
    }
    sound().effect(soundPath(QStringLiteral("shutter")));
    // Until the confirmation ends the boxes are read-only and another press does nothing, so the
    // photo and texts on view stay those of the guest just stored.
    m_phase = Phase::Confirming;
    m_name->setReadOnly(true);
    m_phone->setReadOnly(true);
    m_captured->show();
    m_captured->raise();
    // Each confirmation gets a number of its own, by which confirmSignIn() knows whether it is
    // still the latest.
    sequences().run(confirmSignIn(++m_confirmation));
}

QCoro::Task<> PhotoSignInScreen::confirmSignIn(quint64 confirmation)
{
    // The phase alone would not be enough after the pause. If the strip button ends one
    // confirmation early and a second guest signs in within the 800 ms, the phase is Confirming
    // again, but the number has moved on, so the first run leaves the second guest's confirmation
    // alone.
    const bool open = co_await sequences().pause(800);
    // Ended early (the draw button, the strip) or closed: nothing left to do.
    if (!open || confirmation != m_confirmation || m_phase != Phase::Confirming)
        co_return;
    endConfirmation();
}

// Does nothing outside a confirmation, so other actions can call it without asking first. It
// empties the photo and both boxes, which means a caller that wants to fill them has to do so
// afterwards.
void PhotoSignInScreen::endConfirmation()
{
    if (m_phase != Phase::Confirming)
        return;
    m_phase = Phase::SignIn;
    m_captured->hide();
    m_photo->clear();
    m_name->setReadOnly(false);
    m_phone->setReadOnly(false);
    clearEntry();
    m_name->setFocus();
}

// Opens a closed strip and closes an open one. Since it goes by the strip's visibility,
// deleteGuest() hides the strip before calling it to get a fresh fill.
void PhotoSignInScreen::toggleStrip()
{
    if (!signingIn() || isClosing())
        return;
    endConfirmation();
    if (m_strip->isVisible()) {
        stopStrip();
        m_strip->hide();
        m_photo->clear();
        clearEntry();
        m_strip->clear();
        return;
    }
    m_strip->clear();
    m_strip->show();
    m_strip->raise();
    // Set before the fill starts: while it is true, storeGuest() leaves new guests to fillStrip(),
    // and without it a guest could appear twice.
    m_stripFilling = true;
    sequences().run(fillStrip(++m_stripFill));
}

// Raising the number is what ends a running fill: it sits in a pause, finds its number outdated
// when it wakes and returns without touching the list again. The flag is cleared here because that
// run no longer gets to do it.
void PhotoSignInScreen::stopStrip()
{
    ++m_stripFill;
    m_stripFilling = false;
}

// The strip fills in slices with the event loop running between them, so that thousands of guests never hold
// the screen up: the cached thumbnails first, then the items, then the thumbnails the cache lacked, made on a
// worker and shown as they come.
QCoro::Task<> PhotoSignInScreen::fillStrip(quint64 fill)
{
    // The longest stretch of work, in milliseconds, before the event loop gets its turn. The clock
    // is looked at between items, so a single slow step can still run over.
    constexpr int kSliceMs = 12;
    QElapsedTimer slice;
    slice.start();
    // Thumbnails a rebuild is still making go into the cache first.
    while (m_db->thumbnailRebuildRunning()) {
        const bool open = co_await sequences().pause(kRebuildPollMs);
        if (!open || fill != m_stripFill)
            co_return;
    }
    QList<PhotoGuest> guests = m_db->guests();
    QHash<QString, QImage> cached;
    int cachedRows = 0;
    // Reads the cache on from where it stopped, within the slice's time unless `whole`; true once at its end.
    const auto readCache = [&](bool whole) {
        // Reads 64 rows at a time: a cache of 130 rows is read from rows 1, 65 and 129. The row
        // count is asked for on each call, because sign-ins add rows while the strip fills.
        const int rows = m_db->cachedThumbnailCount();
        for (; cachedRows < rows && (whole || slice.elapsed() < kSliceMs); cachedRows += 64)
            m_db->readCachedThumbnails(cachedRows + 1, 64, &cached);
        return cachedRows >= rows;
    };
    for (;;) {
        if (readCache(false))
            break;
        // A pause of 0 lets waiting events run. Anything may have happened in it, such as the
        // strip closing or the draw beginning, so both tests must come before m_strip or m_db is
        // used again.
        const bool open = co_await sequences().pause(0);
        if (!open || fill != m_stripFill)
            co_return;
        slice.restart();
    }

    // Stands in for a thumbnail the cache lacks, so that the guest's name and place appear at
    // once; the icon is exchanged at the end of the fill.
    QImage placeholder(PhotoDatabase::kThumbnailSize, PhotoDatabase::kThumbnailSize, QImage::Format_RGB32);
    placeholder.fill(QColor(0x3a, 0x12, 0x1c));
    QList<PhotoGuest> missing;
    // The end is tested inside the loop because the list may have grown during a pause.
    for (qsizetype i = 0;; ++i) {
        if (i == guests.size()) {
            // Guests signed in while the strip filled come at its end.
            if (m_db->count() <= guests.size())
                break;
            // New guests are appended at the table's end, so the first i entries of the fresh list
            // are those already shown and the loop goes on from the same i. A delete during the
            // fill does not upset this, because deleteGuest() starts a new fill.
            guests = m_db->guests();
            cachedRows = std::min(cachedRows, m_db->cachedThumbnailCount());
            readCache(true);
            if (i >= guests.size())
                break;
        }
        const PhotoGuest &guest = guests.at(i);
        // The key joins number and arrival time. The number alone would not tell guests apart, as
        // sign-in numbers start at 1 again in every run of the program.
        const auto found = cached.constFind(PhotoDatabase::thumbnailKey(guest.number, guest.arrived));
        if (found == cached.cend())
            missing.append(guest);
        addToStrip(guest, found == cached.cend() ? placeholder : *found);
        if (slice.elapsed() >= kSliceMs) {
            const bool open = co_await sequences().pause(0);
            if (!open || fill != m_stripFill)
                co_return;
            slice.restart();
        }
    }
    // No pause lies between the last look at the guest count and this line, so no sign-in can fall
    // between the two: earlier guests are in the list, and later ones are added by storeGuest().
    m_stripFilling = false;
    if (missing.isEmpty())
        co_return;

    // Holding the shared pointer keeps the result readable for as long as this coroutine waits for
    // it.
    const std::shared_ptr<ThumbnailRebuild> rebuild = m_db->rebuildThumbnails(missing);
    while (!rebuild->isDone()) {
        const bool open = co_await sequences().pause(kRebuildPollMs);
        if (!open || fill != m_stripFill)
            co_return;
    }
    // Called for its effect, not its answer: with the worker done, it moves the new thumbnails and
    // those of waiting sign-ins into the cache.
    m_db->thumbnailRebuildRunning();
    const QHash<QString, QImage> made = rebuild->thumbnails();
    // Items are matched by key and not by record, since deletes made while the worker ran may have
    // moved records up.
    for (int i = 0; i < m_strip->count(); ++i) {
        QListWidgetItem *item = m_strip->item(i);
        const auto thumbnail = made.constFind(item->data(kKeyRole).toString());
        if (thumbnail != made.cend())
            item->setIcon(QIcon(QPixmap::fromImage(*thumbnail)));
    }
}

void PhotoSignInScreen::addToStrip(const PhotoGuest &guest, const QImage &thumbnail)
{
    // The item carries two handles: the record number, to read the guest from the table, and the
    // key, to find its thumbnail. The record number changes when an earlier guest is deleted; the
    // key does not. The list takes ownership of the item.
    auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)), guest.name);
    item->setData(Qt::UserRole, guest.record);
    item->setData(kKeyRole, PhotoDatabase::thumbnailKey(guest.number, guest.arrived));
    item->setToolTip(guest.name);
    m_strip->addItem(item);
}

void PhotoSignInScreen::showSelectedGuest()
{
    if (!signingIn() || isClosing())
        return;
    QListWidgetItem *item = m_strip->currentItem();
    // An item can be current without being selected, and then nothing has been chosen.
    if (!item || !item->isSelected())
        return;
    // Has to come first: it empties the photo and the boxes that are filled below. Called after
    // them, it would wipe the guest just shown.
    endConfirmation();
    const int record = item->data(Qt::UserRole).toInt();
    const PhotoGuest guest = m_db->guest(record);
    m_name->setText(guest.name);
    m_phone->setText(guest.phone);
    m_photo->setImage(Picture::decode(m_db->photo(record)));
}

void PhotoSignInScreen::deleteSelectedGuest()
{
    if (!signingIn() || isClosing())
        return;
    QListWidgetItem *item = m_strip->currentItem();
    if (!item || !item->isSelected())
        return;
    endConfirmation();
    // The answer arrives later, so the record number is captured and not the item, which a new
    // fill of the strip may have deleted by then.
    const int record = item->data(Qt::UserRole).toInt();
    // Yes deletes a guest: a stray Enter keeps them.
    QCoro::connect(Dialogs::askAsync(this, QStringLiteral("是否删除记录?"), Dialogs::defaultTitle(),
                                     MessageIcon::Question, MessageAnswer::No),
                   this, [this, record](bool yes) {
                       if (yes)
                           deleteGuest(record);
                   });
}

// Removes the guest from the table first and lets the strip follow. If the delete failed or the
// strip is still filling, the list cannot simply be patched, so it is filled again from the table.
void PhotoSignInScreen::deleteGuest(int record)
{
    // The screen may have gone on meanwhile (it closed, the draw began).
    if (!signingIn() || isClosing())
        return;
    const bool removed = m_db->remove(record);
    if (!removed)
        Dialogs::show(this, QStringLiteral("无法删除这条签到记录,请再试一次."), QStringLiteral("错误"),
                      MessageIcon::Error);
    m_photo->clear();
    clearEntry();
    if (m_stripFilling || !removed) {
        // Built again from the table.
        stopStrip();
        // toggleStrip() closes a visible strip and opens a hidden one, so it must be hidden to be
        // filled anew.
        m_strip->hide();
        toggleStrip();
        return;
    }
    // The strip as the table is now: the guest's thumbnail gone, the guests after it one record up.
    for (int i = m_strip->count() - 1; i >= 0; --i) {
        // Runs from the end, so that taking an item out does not shift those still to be visited.
        // takeItem() gives up ownership, hence the delete.
        QListWidgetItem *other = m_strip->item(i);
        // Deleting record 3 of 5 turns records 4 and 5 into 3 and 4; without this step, a click on
        // a later thumbnail would show or delete the wrong guest.
        const int at = other->data(Qt::UserRole).toInt();
        if (at == record)
            delete m_strip->takeItem(i);
        else if (at > record)
            other->setData(Qt::UserRole, at - 1);
    }
}

void PhotoSignInScreen::toggleVideoSettings()
{
    if (!signingIn() || isClosing())
        return;
    if (m_videoPanel->isVisible()) {
        m_videoPanel->hide();
        m_capture->setFocus();
        return;
    }
    // The list of cameras is read afresh at each opening, with signals held back so that clearing
    // and filling are not taken for a choice.
    m_sources->blockSignals(true);
    m_sources->clear();
    for (int i = 0; i < m_capture->driverCount(); ++i)
        m_sources->addItem(m_capture->driverDescription(i), i + 1);
    if (m_sources->count() > 0)
        m_sources->setCurrentIndex(0);
    m_sources->blockSignals(false);
    m_videoPanel->show();
    m_videoPanel->raise();
}

void PhotoSignInScreen::chooseSource(int index)
{
    if (!signingIn() || isClosing())
        return;
    // The box counts from 0 and the sources from 1. The preview is started again only when the new
    // source could be connected.
    if (m_capture->connectSource(index + 1))
        m_capture->startPreview(kPreviewIntervalMs);
}

void PhotoSignInScreen::driverDialogFailed()
{
    Dialogs::show(this, QStringLiteral("硬件不支持此功能或未初始化！"), QStringLiteral("提示"),
                  MessageIcon::Information);
}

void PhotoSignInScreen::goBackToConsole()
{
    if (!signingIn() || isClosing())
        return;
    m_capture->stopPreview();
    // A copy, because after close() the screen's members are no longer relied on. The console is
    // called last, when onClosing() can already have let go of the camera and the table.
    const std::function<void()> back = m_backToConsole;
    close();
    if (back)
        back();
}

void PhotoSignInScreen::onDrawOrExport()
{
    if (!signingIn() || isClosing())
        return;
    // The guest just stored is confirmed at once; then the stage or the export buttons.
    endConfirmation();
    if (m_panel && m_panel->signInSelected()) {
        if (m_exportGroup->isVisible()) {
            m_exportGroup->hide();
        } else {
            // When the phone card is in use, the photo lies over the camera picture, where the
            // export buttons appear too; it is cleared to make room for them.
            m_photo->clear();
            m_exportGroup->show();
            m_exportGroup->raise();
        }
        return;
    }
    prepareStage();
}

// Turns the sign-in into the stage of the draw. There is no way back: the camera is released and
// the sign-in controls are deleted. Everything that could refuse the change comes before the first
// of these steps, so a refusal leaves the sign-in as it was.
void PhotoSignInScreen::prepareStage()
{
    if (m_exportGroup->isVisible()) {
        m_exportGroup->hide();
        return;
    }
    // Adds up the quantities as read, without cutting fractions. With 9 guests, quantities of 2,
    // 2, 2 and 3 leave a difference of 0 and the stage opens; one more prize makes it -1 and
    // brings up the shortage message.
    double prizes = 0;
    for (int tier = 1; tier <= PhotoPanel::kTiers; ++tier)
        prizes += m_panel ? PhotoRules::readNumber(m_panel->quantityBox(tier)->text()) : 0;
    if (m_db->count() - prizes < -kEpsilon) {
        m_banner->setText(QStringLiteral("人数不足,无法正常开始,请减少奖品数量."));
        m_banner->show();
        m_banner->raise();
        sequences().run(showShortage(++m_shortageShown));
        return;
    }
    // Outdates a shortage message still waiting to hide itself, which would otherwise hide the
    // banner after the stage has taken it over.
    ++m_shortageShown;
    m_banner->hide();
    // Ends a running fill before the list it writes to is deleted.
    stopStrip();
    m_capture->stopPreview();
    m_capture->disconnectSource();
    for (QWidget *w : std::initializer_list<QWidget *>{m_capture, m_videoPanel, m_captured, m_drawButton, m_viewButton,
                                                       m_settingsButton, m_captureButton, m_strip, m_name, m_phone,
                                                       m_nameLabel, m_phoneLabel, m_backButton, m_exportGroup}) {
        w->hide();
        // Deletion has to wait for the event loop, because this runs inside the click of
        // m_drawButton, which is one of the widgets in the list.
        w->deleteLater();
    }
    // The null pointers tell the methods that serve both halves of the screen, such as
    // eventFilter(), storeGuest() and onClosing(), that these controls are gone. A control added
    // to the list above with a member of its own needs the same.
    m_capture = nullptr;
    m_strip = nullptr;
    m_videoPanel = nullptr;
    m_exportGroup = nullptr;
    m_name = m_phone = nullptr;
    m_nameLabel = m_phoneLabel = m_captured = nullptr;
    m_captureButton = m_drawButton = m_viewButton = m_settingsButton = m_backButton = nullptr;
    m_exportTextButton = m_exportSheetButton = nullptr;
    // Set before the photo is cleared: clearing can run showPhoneCard(), which goes by the phase.
    m_phase = Phase::Stage;
    stage()->setBackgroundPicture(picture(QStringLiteral("draw_background")));
    stage()->setMarginPicture(picture(QStringLiteral("margin")), QPoint(188, 46));
    m_photo->clear();
    designLayout()->place(m_photo, kStagePhotoRect);
    m_startButton->show();
    m_startButton->raise();
    // The entry boxes that held the focus are going away; with the focus on the screen, the Delete
    // key reaches keyPressEvent() during the draw.
    setFocus();
}

QCoro::Task<> PhotoSignInScreen::showShortage(quint64 shown)
{
    const bool open = co_await sequences().pause(800);
    // A newer press shows the banner afresh; the stage, once prepared, owns the banner.
    if (!open || shown != m_shortageShown || !signingIn())
        co_return;
    m_banner->hide();
}

// Takes a snapshot of the panel, one plan per tier in drawing order. Without a panel the names and
// quantities are empty, so no tier has winners.
QList<PhotoSignInScreen::TierPlan> PhotoSignInScreen::readTiers() const
{
    QList<TierPlan> tiers;
    for (const auto &t : kTiers) {
        TierPlan plan;
        plan.prizeClass = QString::fromUtf8(t.prizeClass);
        if (m_panel) {
            plan.prizeName = m_panel->nameBox(t.tier)->text();
            plan.quantity = m_panel->quantityBox(t.tier)->text();
        }
        // The blanks around a name are trimmed for the banner only; the plan, and through it the
        // record, keeps the name as typed.
        plan.banner = QString::fromUtf8(t.banner) + plan.prizeName.trimmed() + QLatin1Char(']');
        plan.winners = PhotoRules::winnersOf(plan.quantity);
        // The encouragement prize is drawn only when it has a name.
        plan.drawn = t.tier != 4 || !plan.prizeName.isEmpty();
        tiers.append(plan);
    }
    return tiers;
}

// Reads and decodes the full photo at each call, so the draw need not hold the photos of all
// guests in memory.
void PhotoSignInScreen::showPhotoOf(int record)
{
    m_photo->setImage(Picture::decode(m_db->photo(record)));
    emit rollFrameShown(record);
}

void PhotoSignInScreen::runDraw()
{
    if (m_phase != Phase::Stage || isClosing())
        return;
    // The draw runs once: the start button stays disabled from here on.
    m_phase = Phase::Drawing;
    m_startButton->setEnabled(false);
    // Names, quantities and the encouragement test are read now, once: the draw and its record agree even
    // when the panel is edited while the draw runs.
    sequences().run(draw(readTiers(), m_panel && m_panel->excludeEarlierWinners()));
}

// The coroutine outlives the call that starts it, so the plans come by value. For each place it
// rolls photos until the timer stops them, lets m_chance pick the winner, records and announces
// the number, and then takes the guest out of the pool. Every pause that reports a closed screen
// ends the coroutine at once; onClosing() then settles what is left open.
QCoro::Task<> PhotoSignInScreen::draw(QList<TierPlan> tiers, bool excludeEarlierWinners)
{
    sound().play(soundPath(QStringLiteral("draw_music")), true);
    const QList<PhotoGuest> guests = m_db->guests();
    // The earlier-winners rule: guests whose phone won today already are not in the pool. The look-up
    // started when the screen opened; a draw started before it ends waits for it with the music playing.
    QSet<QString> runWinners;
    QStringList excluded;
    if (excludeEarlierWinners) {
        const QDate today = Clock::now().date();
        // The look-up may be missing because the box was ticked after the screen opened, or out of
        // date because the screen stood open past midnight; either way it starts now.
        if (!m_todaysWinners || m_todaysWinners->day() != today)
            lookUpTodaysWinners();
        while (!m_todaysWinners->isDone()) {
            const bool open = co_await sequences().pause(10);
            if (!open)
                co_return;
        }
        if (m_winners)
            runWinners = EarlierWinners::ofRun(m_winners->rows(), today);
    }
    // The pool holds record numbers; a photo is read only when it is shown.
    QList<int> &pool = m_drawPool;
    // The pool is a member because toggleForfeit() has to know who is left.
    pool.clear();
    pool.reserve(guests.size());
    QSet<QString> named;
    int leftOut = 0;
    for (int r = 1; r <= guests.size(); ++r) {
        const QString &phone = guests.at(r - 1).phone;
        if (excludeEarlierWinners && (runWinners.contains(phone) || m_todaysWinners->numbers().contains(phone))) {
            ++leftOut;
            // The count goes by guests, the list by phone number: two guests with the same
            // excluded number count as 2 but appear in the record once.
            if (!named.contains(phone)) {
                named.insert(phone);
                excluded.append(phone);
            }
            continue;
        }
        pool.append(r);
    }
    if (excludeEarlierWinners) {
        m_leftOut->setText(EarlierWinners::leftOutText(leftOut, m_todaysWinners->ok()));
        m_leftOut->show();
        m_leftOut->raise();
    }
    // The seed is fixed and its commitment shown before the first photo rolls.
    startRecord(guests, tiers, excluded);
    m_rolling = true;
    {
        const bool open = co_await sequences().pause(1000);
        if (!open)
            co_return;
    }
    // Five seconds at 50 ms a photo make about 100 photos at most before a winner is picked. The
    // second before it lets the audience see the commitment first.
    m_rollTimer->start(TimeScale::scaledPeriod(5000));
    m_banner->show();
    m_banner->raise();

    for (const TierPlan &tier : tiers) {
        if (!tier.drawn)
            continue;
        m_banner->setText(tier.banner);
        // A forfeit gives a place back (m_tierGiven goes down) until the next winner is drawn.
        for (m_tierGiven = 0; m_tierGiven < tier.winners;) {
            // Nobody left to draw: the remaining prizes stay undrawn.
            if (pool.isEmpty())
                break;
            while (m_rolling) {
                // These picks are for show and play no part in the result: the winner is drawn
                // below with m_chance. Positions count from 1, hence the - 1.
                const int shown = Random::uniform(int(pool.size()));
                showPhotoOf(pool.at(shown - 1));
                const bool open = co_await sequences().pause(50);
                if (!open)
                    co_return;
            }
            // The previous winner's forfeit could be changed until now; with the next winner about
            // to be picked it becomes final.
            closeForfeit();
            // The seed decides the winner among the guests still in the draw; the rolling stops on its photo.
            const int shown = m_chance.index(++m_winnerNumber, 0, int(pool.size()));
            // The number is a position among the guests left, not a record number. Removals keep
            // the pool in record order, so position 3 means the third guest still in the draw.
            showPhotoOf(pool.at(shown - 1));
            const PhotoGuest winner = m_db->guest(pool.at(shown - 1));
            // The winner is kept the moment the audience sees the photo, before the number is read out: a screen
            // closed during the announcement leaves the record and the winners list agreeing.
            m_record.addWinner(tier.prizeClass, winner.phone);
            // Counted at once, so that a forfeit can take it back. In a tier of 2 the second
            // winner makes it 2; a forfeit during the announcement makes it 1, and the loop draws
            // once more.
            ++m_tierGiven;
            // From here toggleForfeit() has a winner to act on. The row stays -1 until the winners
            // list has given one.
            m_shown = {m_winnerNumber, -1, pool.at(shown - 1), false};
            if (m_winners) {
                m_shown.row = m_winners->appendWinnerRow(winner.phone, QStringLiteral("照片奖"), tier.prizeName);
                m_winners->setForfeitable(m_shown.row);
            }
            if (m_hall)
                m_hall->addPhotoWinner(tier.prizeClass, winner.name, winner.phone);
            // Whoever listens to the winners list may have closed the screen.
            if (isClosing())
                co_return;
            m_banner->setText(QStringLiteral("中奖手机号:") + PhotoRules::maskPhone(winner.phone));
            const bool announced = co_await announceNumber(winner.phone);
            if (!announced)
                co_return;
            {
                const bool open = co_await sequences().pause(1500);
                if (!open)
                    co_return;
            }
            // The winner leaves the pool whether forfeited or not, so nobody is drawn twice. Until
            // this line the record is still in the pool, which toggleForfeit() allows for.
            pool.removeOne(m_shown.record);
            {
                const bool open = co_await sequences().pause(1000);
                if (!open)
                    co_return;
            }
            // Sets up the next round, also after a tier's last place: the next tier then starts
            // rolling straight away with its own banner.
            m_rolling = true;
            m_forfeitStamp->hide();
            m_banner->setText(tier.banner);
            sound().play(soundPath(QStringLiteral("draw_music")), true);
            m_rollTimer->start(TimeScale::scaledPeriod(5000));
        }
    }
    closeForfeit();
    co_await finishDraw();
}

// Marks the winner on view as forfeited, or takes that back when called again. The record, the
// results page, the winners list and the tier's count all change together here, so that they
// agree. False means nothing was changed.
bool PhotoSignInScreen::toggleForfeit()
{
    if (m_phase != Phase::Drawing || isClosing() || m_shown.number == 0 || !m_winners)
        return false;
    const bool forfeit = !m_shown.forfeited;
    // The place is drawn again among the guests left: somebody other than this winner must be there.
    const qsizetype others = m_drawPool.size() - (m_drawPool.contains(m_shown.record) ? 1 : 0);
    // With a pool of 4 and 7 and record 4 on view, one other guest is left and the forfeit stands;
    // with 4 alone there is none and it is refused. Taking a forfeit back needs no such test.
    if (forfeit && others <= 0) {
        m_banner->setText(QStringLiteral("没有其他来宾可以重新抽取，不能弃奖"));
        emit m_winners->forfeitRefused(QStringLiteral("没有其他来宾可以重新抽取，不能弃奖"));
        return false;
    }
    m_shown.forfeited = forfeit;
    m_record.setForfeited(static_cast<int>(m_shown.number), forfeit);
    if (m_hall)
        m_hall->setForfeited(static_cast<int>(m_shown.number), forfeit);
    m_winners->setForfeited(m_shown.row, forfeit);
    m_tierGiven += forfeit ? -1 : 1;
    // While photos roll, the picture on view is no longer the winner's, so the stamp stays hidden
    // although the forfeit counts.
    m_forfeitStamp->setVisible(forfeit && !m_rolling);
    m_forfeitStamp->raise();
    return true;
}

void PhotoSignInScreen::closeForfeit()
{
    // Number 0 means that no winner is open to a forfeit; the Delete key and the list's request
    // both test for it.
    m_shown = Shown{};
    m_forfeitStamp->hide();
    if (m_winners)
        m_winners->setForfeitable(-1, 0);
}

void PhotoSignInScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        // A held key repeats, which would switch the forfeit on and off; only the first press
        // counts. The event is used up in either case.
        if (!event->isAutoRepeat())
            toggleForfeit();
        return;
    }
    GameScreen::keyPressEvent(event);
}

void PhotoSignInScreen::startRecord(const QList<PhotoGuest> &guests, const QList<TierPlan> &tiers,
                                    const QStringList &excluded)
{
    m_record.setExcluded(excluded);
    QList<DrawRecord::Prize> prizes;
    for (const TierPlan &tier : tiers)
        prizes.append({tier.prizeClass, tier.prizeName, tier.quantity});
    // One seed goes both to m_chance and to the record, so the commitment on the screen belongs to
    // the numbers that pick the winners. The winner count starts at 0 with it, as m_chance is
    // asked by winner number from 1 on.
    const QByteArray seed = Random::drawSeed();
    m_chance = DrawChance(seed);
    m_winnerNumber = 0;
    // The list as drawn: each guest's phone number, in record order.
    const QByteArray list =
        DrawRecord::listBytes(guests.size(), [&guests](qsizetype i) { return guests.at(i - 1).phone; });
    // The list contains all guests, including those left out of the pool; the excluded numbers
    // were given to the record separately above.
    m_record.start(appState().runDirectory(), DrawRecord::Kind::Photo, Clock::now(), prizes, list, guests.size(), seed);
    m_commitment->showCommitment(m_record.record().seedSha256, m_record.ok());
    // The guests' results page, when the sign-in served one: the winners appear there as they are drawn.
    m_hall = m_panel ? m_panel->window()->findChild<PhoneHall *>(QStringLiteral("phoneHall"), Qt::FindDirectChildrenOnly)
                     : nullptr;
    // A hall that is not in photo mode is dropped, so the later tests of m_hall skip it. A tier
    // that will not be drawn is announced with 0 winners.
    if (m_hall && m_hall->isPhoto()) {
        QList<PhoneHall::Step> steps;
        for (const TierPlan &tier : tiers)
            steps.append({tier.prizeClass, tier.prizeName, tier.drawn ? tier.winners : 0});
        m_hall->startPhotoDraw(steps, m_record.record().seedSha256);
    } else {
        m_hall = nullptr;
    }
}

QCoro::Task<> PhotoSignInScreen::finishDraw()
{
    // Set first, so that a screen closed during the last words does not make onClosing() abandon a
    // finished record or end the draw on the results page a second time.
    m_phase = Phase::Ended;
    m_record.finish();
    if (m_hall)
        m_hall->endDraw(true);
    // The last round started the timer for a winner who is not coming.
    m_rollTimer->stop();
    m_banner->setText(QStringLiteral("奖项已经全部抽取完毕,请到总台领奖"));
    sound().play(soundPath(QStringLiteral("closing")));
    const bool open = co_await sequences().pause(2000);
    if (!open)
        co_return;
    close();
}

// Reads out digits and capital letters; any other character is just a pause of its own. An
// 11-digit number takes 11 times 300 ms, or 3.3 seconds. False means that the screen closed on the
// way. The text comes by value, since the coroutine needs it across its pauses.
QCoro::Task<bool> PhotoSignInScreen::announceNumber(QString text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            sound().play(QStringLiteral(":/sounds/number/say_%1.wav").arg(c));
        const bool open = co_await sequences().pause(300);
        if (!open)
            co_return false;
    }
    sound().play(QStringLiteral(":/sounds/number/say_end.wav"));
    co_return true;
}

// Empty when the meeting name is refused as a file name; exportText() has to test for that before
// writing.
QString PhotoSignInScreen::textExportPath() const
{
    const QString name = PhotoRules::textExportFileName(Clock::today(), m_panel ? m_panel->meetingName() : QString());
    return name.isEmpty() ? QString() : appState().runDirectory() + QLatin1Char('/') + name;
}

void PhotoSignInScreen::exportText()
{
    if (!signingIn() || isClosing())
        return;
    const QString title = QStringLiteral("导出提示信息");
    if (m_db->count() == 0)
        return;
    const QString path = textExportPath();
    if (path.isEmpty()) {
        Dialogs::show(this, QStringLiteral("会议名称不能只由句点组成,请修改会议名称后再导出."), title,
                      MessageIcon::Warning);
        return;
    }
    QString text;
    for (const PhotoGuest &g : m_db->guests())
        text += PhotoRules::exportLine(g.number, g.name, g.phone, g.arrived) + QStringLiteral("\r\n");
    // The text is encoded in full beforehand, so a write can be checked against one length: fewer
    // bytes written than that count as a failure.
    const QByteArray bytes = Gbk::encode(text);
    const bool written =
        TextFile::replaceFile(path, [&](QIODevice &file) { return file.write(bytes) == bytes.size(); });
    if (written)
        Dialogs::show(this, QStringLiteral("文本导出成功,保存在") + QDir::toNativeSeparators(path), title,
                      MessageIcon::Information);
    else
        Dialogs::show(this, QStringLiteral("文本导出失败,请再次尝试导出."), title, MessageIcon::Warning);
}

void PhotoSignInScreen::exportSpreadsheet()
{
    if (!signingIn() || isClosing())
        return;
    // The file dialog does not block either; writeSpreadsheet() gets the chosen path later and
    // tests the screen's state again. A cancelled dialog shows there as an empty path.
    QCoro::connect(Dialogs::saveFileAsync(this, QStringLiteral("导出签到记录"),
                                          QStringLiteral("EXCEL工作簿文件(*.xlsx);;所有文件(*.*)"),
                                          appState().runDirectory()),
                   this, [this](const QString &chosen) { writeSpreadsheet(chosen); });
}

void PhotoSignInScreen::writeSpreadsheet(QString path)
{
    // The screen may have gone on while the file dialog stood.
    if (path.isEmpty() || !signingIn() || isClosing())
        return;
    // A name without an ending gets one: list becomes list.xlsx, while list.csv stays as chosen.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    QList<QStringList> rows;
    rows.append(
        {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("联系号码"), QStringLiteral("签到时间")});
    // Paired with the restore after the write, so there must be no return between the two. It is
    // undone before the message appears, which the operator has to click.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<PhotoGuest> guests = m_db->guests();
    rows.reserve(guests.size() + 1);
    for (const PhotoGuest &g : guests)
        rows.append({QString::number(g.number), g.name, g.phone, PhotoRules::signInTimeText(g.arrived)});
    QString why;
    const bool saved = SpreadsheetFile::writeTextSheet(path, rows, &why);
    QApplication::restoreOverrideCursor();
    if (saved)
        Dialogs::show(this, QStringLiteral("导出成功!如若要打开导出的表格,请先关闭程序!"), Dialogs::defaultTitle(),
                      MessageIcon::Information);
    else
        Dialogs::show(this, QStringLiteral("导出失败,表格未能保存,请检查保存位置后再次尝试导出."),
                      QStringLiteral("导出提示信息"), MessageIcon::Warning);
}

// Releases what the screen holds, in an order that matters: the phone server stops before the hall
// serves the results on the same address, and the table closes last, when no phone guest can still
// be written to it. Most members are tested, because a screen may close in any phase.
void PhotoSignInScreen::onClosing()
{
    m_rollTimer->stop();
    if (m_winners && m_shown.number != 0)
        m_winners->setForfeitable(-1, 0);
    // The page is served only while the screen is open.
    if (m_phoneServer)
        m_phoneServer->stop();
    // The results go on, on the same address, for the photo draw to come.
    if (m_hall && m_phoneServer)
        m_hall->servePhoto();
    if (m_hall && m_phase == Phase::Drawing)
        m_hall->endDraw(false);
    // A draw left in the middle: its record says so.
    if (m_phase == Phase::Drawing)
        m_record.abandon();
    // Null once the stage is prepared, which has released the camera already.
    if (m_capture)
        m_capture->disconnectSource();
    sound().stop();
    // Only the photo table: the winners database is not this screen's.
    if (m_db)
        m_db->close();
}

// Called from the constructor for the sign-in system only, so m_phoneCard also tells the rest of
// the class whether phones are served. It moves the photo frame and the confirmation label from
// their usual place to the camera picture.
void PhotoSignInScreen::buildPhoneCard()
{
    m_phoneCard = new QrCodeCard(surface());
    m_phoneCard->setObjectName(QStringLiteral("手机签到卡片"));
    m_phoneCard->setCaption(QStringLiteral("手机扫码签到"));
    m_phoneCard->captionLabel()->setObjectName(QStringLiteral("手机签到说明"));
    m_qrCode = m_phoneCard->code();
    m_qrCode->setObjectName(QStringLiteral("手机签到二维码"));
    m_phoneUrl = m_phoneCard->addressLabel();
    m_phoneUrl->setObjectName(QStringLiteral("手机签到网址"));
    designLayout()->place(m_phoneCard, kPhoneCardRect);

    m_phoneNotice = new QLabel(surface());
    m_phoneNotice->setObjectName(QStringLiteral("手机签到提示"));
    // It shows a name typed on a phone: never read as markup.
    m_phoneNotice->setTextFormat(Qt::PlainText);
    m_phoneNotice->setAlignment(Qt::AlignCenter);
    m_phoneNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    designLayout()->place(m_phoneNotice, kPhoneNoticeRect);
    m_phoneNotice->hide();
    // The card keeps the photo frame's place for good: a photo on view (a guest just photographed, one picked on
    // the strip) shows over the camera picture instead, and only while there is one.
    designLayout()->place(m_photo, kCaptureRect);
    // bottom() is 501 here, so the label takes rows 431 to 486 and stays inside the camera
    // picture.
    designLayout()->place(m_captured, QRect(kCaptureRect.left(), kCaptureRect.bottom() - 70, kCaptureRect.width(), 56));
    m_photo->hide();
    connect(m_photo, &PhotoFrame::imageChanged, this, &PhotoSignInScreen::showPhoneCard);
    showPhoneCard();
}

void PhotoSignInScreen::placePhoneCard()
{
    // The card's own rule may ask more than the design's rectangle gives on a screen of another shape.
    const int screenHeight = surface()->height();
    QRect card = m_phoneCard->geometry();
    // A card that is too low grows evenly both ways: 370 high with at least 401 wanted, it goes up
    // by 15 and down by 16. The odd pixel goes below. Called again without a new layout, it finds
    // the height sufficient and leaves it alone.
    const int least = QrCodeCard::minimumHeightFor(screenHeight);
    if (card.height() < least)
        card.adjust(0, -(least - card.height()) / 2, 0, least - card.height() - (least - card.height()) / 2);
    m_phoneCard->setGeometry(card);
    m_phoneCard->setScreenHeight(screenHeight);
}

void PhotoSignInScreen::showPhoneCard()
{
    if (!m_phoneCard)
        return;
    // Follows both the phase and the photo. The widget raised last lies on top, so the order is
    // card, photo, confirmation label, export buttons. Past the sign-in only the card is hidden;
    // the other controls are not touched, as they may be gone.
    const bool signIn = signingIn() && !isClosing();
    m_phoneCard->setVisible(signIn);
    if (signIn) {
        m_phoneCard->raise();
        m_photo->setVisible(!m_photo->isEmpty());
        if (!m_photo->isEmpty())
            m_photo->raise();
        if (m_captured->isVisible())
            m_captured->raise();
        if (m_exportGroup && m_exportGroup->isVisible())
            m_exportGroup->raise();
    }
}

// Collects address, port and texts, opens the results page first because the server's options need
// its handler and token, then starts the server. Without a network address the page is offered on
// this computer alone, under 127.0.0.1.
void PhotoSignInScreen::startPhoneSignIn()
{
    PhoneSignInBox *box = m_panel ? m_panel->phoneSignInBox() : nullptr;
    const NetworkAddress where = NetworkAddresses::choose(box ? box->interfaceName() : QString());
    PhoneSignInServer::Options options;
    options.address = where.isNull() ? QStringLiteral("127.0.0.1") : where.address;
    options.port = box ? box->port() : PhoneSignInSettings::port(appState().settingsFile());
    options.photoSize = photoSize();
    options.language = appState().uiLanguage();
    options.meeting = m_panel ? m_panel->meetingName() : QString();
    // The results page of the photo mode, served here while the screen is open and by the console's hall after.
    m_hall = PhoneHall::of(m_panel ? m_panel->window() : nullptr);
    if (m_hall) {
        PhoneHall::Options results;
        results.address = options.address;
        results.port = options.port;
        results.language = options.language;
        results.event = options.meeting;
        options.results = m_hall->openPhoto(results);
        options.token = m_hall->token();
        if (m_db)
            m_hall->setPhotoCount(m_db->count());
    }
    m_phoneServer = new PhoneSignInServer(this);
    // Set before start(), so that the very first request finds someone to answer it.
    m_phoneServer->setHandler([this](const PhoneSignIn &signIn) { return takePhoneGuest(signIn); });
    if (!m_phoneServer->start(options)) {
        // The desk works on; the operator sees why the phones cannot sign in.
        m_phoneCard->setProblem(QStringLiteral("手机签到未能启动：%1:%2 %3")
                                    .arg(options.address)
                                    .arg(options.port)
                                    .arg(m_phoneServer->errorString()));
        m_phoneUrl->setToolTip(m_phoneUrl->text());
        return;
    }
    m_phoneCard->setAddress(m_phoneServer->url());
    m_phoneUrl->setToolTip(where.loopback
                               ? QStringLiteral("只有本机能打开这个地址：请在手机签到设置中选择来宾手机所连接的网络")
                               : QStringLiteral("来宾手机连接同一网络后扫码或输入这个地址签到"));
    // The card has its address now, so it is sized and styled once more.
    applyFonts();
}

// Answers one phone's request through the same storeGuest() as the desk. It leaves the desk's
// boxes, photo and phase alone, so a phone can sign in while the operator is typing.
PhoneSignInAnswer PhotoSignInScreen::takePhoneGuest(const PhoneSignIn &signIn)
{
    // One phone signs in a few guests (a family, a colleague without a phone); more would be one guest
    // filling the table.
    const int allowed = m_panel ? m_panel->guestsPerPhone() : PhoneSignInSettings::kDefaultGuestsPerPhone;
    // The limit is tested only while the sign-in is open; afterwards storeGuest() gives the answer
    // for a closed one. An address not seen before counts as 0. With a limit of 3, the fourth
    // guest from one address is refused.
    if (m_guestsByAddress.value(signIn.address) >= allowed && signingIn() && !isClosing()) {
        PhoneSignInAnswer refused;
        refused.outcome = PhoneSignInAnswer::Outcome::TooManyGuests;
        return refused;
    }
    const SignInResult result = storeGuest(signIn.name, signIn.phone, signIn.picture, signIn.bmp);
    PhoneSignInAnswer answer;
    answer.number = result.number;
    answer.name = result.name;
    switch (result.outcome) {
    case SignInResult::Outcome::SignedIn: answer.outcome = PhoneSignInAnswer::Outcome::SignedIn; break;
    case SignInResult::Outcome::Incomplete: answer.outcome = PhoneSignInAnswer::Outcome::Incomplete; break;
    case SignInResult::Outcome::Duplicate: answer.outcome = PhoneSignInAnswer::Outcome::Duplicate; break;
    case SignInResult::Outcome::NotStored: answer.outcome = PhoneSignInAnswer::Outcome::NotStored; break;
    case SignInResult::Outcome::Closed: answer.outcome = PhoneSignInAnswer::Outcome::Closed; break;
    }
    if (answer.outcome != PhoneSignInAnswer::Outcome::SignedIn)
        return answer;
    // Only guests who were stored count, so a duplicate name can be corrected and sent again
    // without using up the allowance. The counts belong to this screen and begin anew with the
    // next one.
    ++m_guestsByAddress[signIn.address];
    // The operator hears and sees each guest a phone signs in; the desk's own entry is left as it is.
    sound().effect(soundPath(QStringLiteral("shutter")));
    m_phoneNotice->setText(QStringLiteral("手机签到：%1（%2号）").arg(result.name).arg(result.number));
    m_phoneNotice->show();
    m_phoneNotice->raise();
    sequences().run(showPhoneNotice(++m_phoneNoticeShown));
    return answer;
}

QCoro::Task<> PhotoSignInScreen::showPhoneNotice(quint64 shown)
{
    // With guests at 0 and 2 seconds, the first run wakes at 3, finds the number changed and
    // leaves the second notice up; that one goes at 5.
    const bool open = co_await sequences().pause(3000);
    // A later guest's notice replaces this one and hides itself in its own time.
    if (!open || shown != m_phoneNoticeShown)
        co_return;
    m_phoneNotice->hide();
}
