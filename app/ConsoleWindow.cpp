#include "app/ConsoleWindow.h"

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleNavigation.h"
#include "app/ConsoleStyle.h"
#include "app/EventKeeper.h"
#include "app/EventTransfer.h"
#include "app/ModeTile.h"
#include "components/AlphaPicture.h"
#include "components/ClockDisplay.h"
#include "components/PictureButton.h"
#include "components/UiTexts.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/dice/DiceDrawScreen.h"
#include "draws/dice/DicePanel.h"
#include "draws/number/NumberPanel.h"
#include "draws/egg/EggDrawScreen.h"
#include "draws/egg/EggPanel.h"
#include "draws/poker/PokerDrawScreen.h"
#include "draws/poker/PokerPanel.h"
#include "draws/wheel/WheelDrawScreen.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoSignInScreen.h"
#include "draws/wheel/WheelPanel.h"
#include "media/AdvertisingList.h"
#include "media/AdvertisingPage.h"
#include "media/DisplayPage.h"
#include "media/DrawDisplay.h"
#include "media/SharedDatabaseBox.h"
#include "app/SharedDatabaseMark.h"
#include "media/ListBackground.h"
#include "media/VoicePage.h"
#include "media/VoiceTimePanel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "formats/IniFile.h"
#include "formats/BuiltInPicture.h"
#include "formats/Picture.h"
#include "platform/Memory.h"
#include "platform/TimeScale.h"
#include "platform/UserRegistry.h"
#include "platform/StartupTrace.h"
#include "records/DailyDrawLog.h"
#include "records/RedemptionPage.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// A left press above this height can start a window drag. The header's own widgets fit inside it;
// the lowest ends at 42.
constexpr int kHeaderHeight = 44;
// A top edge well below the 400-pixel window. Controls are created here with their final x,
// because placing them later changes the y alone.
constexpr int kOutOfSight = 800;

// Yields a path and loads nothing, so loading is left to whoever receives it; picture() below
// loads the pixmap at once.
QString source(const QString &key)
{
    return QStringLiteral(":/pictures/%1.png").arg(key);
}

QPixmap picture(const QString &key)
{
    // Never through Qt's own reader, which would load its image format plugins first, a good part of the
    // console's start before its first paint.
    return QPixmap::fromImage(BuiltInPicture::load(source(key)));
}

// Every panel's confirm button, in the order of the mode tiles.
const char *const kConfirmButtons[] = {"号码抽奖设置正确", "图形按钮2", "启动照片抽奖",
                                       "图形按钮3",        "图形按钮4", "图形按钮5"};

// The console's own tooltips, by control, in both languages.
const UiText kEventTips[] = {
    {"新建活动", "各抽奖方式的设置恢复为初始设置，中奖记录不变",
     "Every draw's settings go back to how they start; the winners stay"},
    {"导出活动", "把抽奖设置、名单、广告和语音列表存为一个活动文件，供备用电脑导入",
     "Save the draws' settings, the lists, the adverts and the voice list in one event file for a spare computer"},
    {"导入活动", "读入另一台电脑导出的活动文件，替换本机的抽奖设置",
     "Read an event file exported on another computer in place of this one's draw settings"},
    {"显示设置按钮", "显示设置：选择开奖界面和广告播放所在的显示器",
     "Display settings: the monitor the draw screens and the adverts show on"}};
const UiText kModeTips[] = {{"启动活动", "运行设定好的抽奖程序", "Run the draw as set up"},
                            {"停止活动", "停止抽奖活动", "Stop the draw"}};
const UiText kTileTips[] = {
    {"", "用数字号码抽奖,适用于电话号码.*双击运行*", "Draw by numbers, for phone numbers too. *Double-click to run*"},
    {"", "用转盘方式抽奖,内置四种转盘及奖项.*双击运行*",
     "Draw on a prize wheel, four wheels with their prizes. *Double-click to run*"},
    {"", "用照片方式抽奖,适用于婚庆,集会或签到场合.*双击运行*",
     "Draw by photos, for weddings, meetings or sign-ins. *Double-click to run*"},
    {"", "用丢色子抽奖,中奖难度最高,适合保守型商家.*双击运行*",
     "Draw by throwing dice, the hardest to win, for careful shops. *Double-click to run*"},
    {"", "用砸蛋方式抽奖,效果最佳,适合商超送奖.*双击运行*",
     "Draw by breaking eggs, the best show, for prizes in shops. *Double-click to run*"},
    {"", "用扑克比大小方式,适合需要吸引关注的场合.*双击运行*",
     "Draw by the higher poker card, to draw a crowd. *Double-click to run*"}};
const UiText kRedemptionTips[] = {{"图形按钮8", "点击显示过去的中奖记录.", "Click to show the past winners."}};
const UiText kVoiceTips[] = {
    {"图形按钮6", "点击后将开始按播放清单列表来播放语音", "Click to play the voices of the playlist"},
    {"图形按钮7", "停止播放语音", "Stop playing the voices"}};
const UiText kAdvertisingTips[] = {
    {"广告播放", "点击后将播放设定的广告图片,适合回报赞助商及宣传",
     "Click to show the advert pictures, for the sponsors and the publicity"},
    {"广告停止", "即时停止正在播放的广告图片", "Stop the advert pictures at once"},
    {"广告添加", "点击后选择指定图片文件并加入播放表单", "Click to choose a picture file and add it to the list"},
    {"广告删除", "先点击表单要删除的文件,再点击删除键", "Click the file to delete in the list first, then this button"},
    {"广告清空", "点击后将清空播放表单中的文件", "Click to empty the list"}};

} // namespace

ConsoleWindow::ConsoleWindow(AppState &state, QWidget *parent, Build build)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_state(state)
{
    setObjectName(QStringLiteral("ConsoleWindow"));
    setWindowTitle(QStringLiteral("抽奖控制台"));
    setFixedSize(800, 400);
    m_background = QPixmap::fromImage(BuiltInPicture::load(QStringLiteral(":/pictures/console/background.jpg")));

    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, 800, 400), 10, 10);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    m_state.setUiLanguage(1);
    buildHeader();
    buildModePage();
    buildEventButtons();
    buildClock();
    m_state.setDrawScreenLeft(0);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("时钟1"));
    connect(m_clockTimer, &QTimer::timeout, this, &ConsoleWindow::onClockTick);
    m_clockTimer->start(TimeScale::scaledPeriod(100));

    showModePage();

    m_flagPicture = new AlphaPicture(this);
    m_flagPicture->attachWindow(m_flagBox);
    m_flagPicture->setImage(BuiltInPicture::load(QStringLiteral(":/pictures/flags/china.png")));
    m_flagBox->installEventFilter(this);

    if (build == Build::AllAtOnce)
        ensureBuilt();
    else
        m_buildAfterPaint = true;
}

// The entry point of the deferred build, which a handler may call as often as it likes: the first
// call builds, later ones return at once.
void ConsoleWindow::ensureBuilt()
{
    if (m_built)
        return;
    // Set before the building starts, so that a call arriving from within buildRest() returns
    // instead of building a second time.
    m_built = true;
    buildRest();
}

// What the first paint does not show: the winners of the run, the pages and panels, the cards' style.
void ConsoleWindow::buildRest()
{
    // The program's icon for the windows (the task bar and the window manager show it): its three sizes are the
    // largest pictures the start would decode, and the first paint needs none of them.
    if (QApplication::windowIcon().isNull()) {
        QIcon icon;
        for (int size : {48, 128, 256})
            icon.addFile(QStringLiteral(":/pictures/icon/prizedraw_%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
    }
    m_winners = new WinnersList(this);
    // The winners database is the local file unless a shared server is configured.
    m_database =
        new WinnersDatabase(*m_winners, m_state.runDirectory(),
                            WinnersDatabase::backendFor(WinnersDatabase::configuredUri(m_state.settingsFile()),
                                                        m_state.runDirectory(), WinnersDatabase::defaultStation()),
                            WinnersDatabase::defaultStation(), this);
    // Rows of an earlier run that ended without a save come back from their journal.
    m_database->resumeRun();

    // The version is written at every start; the file is created by this first write.
    IniFile::write(m_state.settingsFile(), QStringLiteral("软件版本"), QStringLiteral("当前版"), m_state.versionText());
    // The console's window handle goes to the per-user value "temp"; nothing reads it back.
    UserRegistry::writeValue(QStringLiteral("temp"), static_cast<std::uint32_t>(winId()));

    // Before the panels: they measure their captions in the console's font.
    setStyleSheet(ConsoleStyle::styleSheet());
    buildPages();
    createSealMarks();
    keepEvent();
    m_launcher = new ActivityLauncher(m_state, this);
    connect(m_startActivity, &QAbstractButton::clicked, m_launcher, &ActivityLauncher::startActivity);
    connect(m_stopActivity, &QAbstractButton::clicked, m_launcher, &ActivityLauncher::stopActivity);
    registerDrawScreens();

    m_displayPage->setDrawScreen(DrawDisplay::placeOf(m_state));
    m_state.setVoiceDirectory(
        IniFile::read(m_state.settingsFile(), QStringLiteral("语音目录"), QStringLiteral("目录")));
    m_adsPage->setEntries(AdvertisingList::load(m_state.dataPath(AdvertisingList::fileName())));
    // The page on view is laid out again now that every page exists.
    if (m_activeHead >= 1)
        applyPlacement(m_activeHead);
    // Every panel follows the one language signal; the console's own pictures and its media pages too.
    connect(&m_state, &AppState::uiLanguageChanged, this, &ConsoleWindow::applyLanguage);
}

bool ConsoleWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_flagBox && event->type() == QEvent::MouseButtonDblClick) {
        toggleLanguage();
        return true;
    }
    if (event->type() == QEvent::Hide && m_activeHead == 1 && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isHidden()) {
        const QStringList panels = ConsoleNavigation::settingsPanels();
        if (panels.contains(watched->objectName())) {
            const bool panelOpen = std::any_of(panels.begin(), panels.end(), [this](const QString &name) {
                const QWidget *panel = findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
                return panel && !panel->isHidden();
            });
            if (!panelOpen) {
                for (QWidget *eventButton : {m_newEvent, m_exportEvent, m_importEvent})
                    eventButton->show();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ConsoleWindow::toggleLanguage()
{
    ensureBuilt();
    const bool toEnglish = m_state.uiLanguage() == 1;
    m_flagPicture->setImage(BuiltInPicture::load(toEnglish ? QStringLiteral(":/pictures/flags/britain.png")
                                                           : QStringLiteral(":/pictures/flags/china.png")));
    m_state.setUiLanguage(toEnglish ? 2 : 1);
}

void ConsoleWindow::applyLanguage(int language)
{
    describeAbout(language);
    const QString lang = language == 2 ? QStringLiteral("en") : QStringLiteral("zh");
    static const char *const heads[] = {"head_draw", "head_redeem", "head_voice", "head_ads"};
    for (int i = 0; i < 4; ++i) {
        PictureButton *head = m_heads[i];
        head->setNormalPicture(source(QStringLiteral("console/%1_%2").arg(QLatin1String(heads[i]), lang)));
        head->setHotPicture(source(QStringLiteral("console/%1_%2_active").arg(QLatin1String(heads[i]), lang)));
        if (!head->isEnabled())
            head->setDisabledPicture(head->hotPicture());
    }
    m_startActivity->setNormalPicture(source(QStringLiteral("console/start_activity_%1").arg(lang)));
    m_startActivity->setHotPicture(source(QStringLiteral("console/start_activity_%1_hot").arg(lang)));
    m_stopActivity->setNormalPicture(source(QStringLiteral("console/stop_activity_%1").arg(lang)));
    m_stopActivity->setHotPicture(source(QStringLiteral("console/stop_activity_%1_hot").arg(lang)));
    const bool english = language == 2;
    m_newEvent->setText(english ? QStringLiteral("New event") : QStringLiteral("新建活动"));
    m_exportEvent->setText(english ? QStringLiteral("Export event") : QStringLiteral("导出活动"));
    m_importEvent->setText(english ? QStringLiteral("Import event") : QStringLiteral("导入活动"));
    m_voicePage->setLanguage(language);
    m_adsPage->setLanguage(language);
    m_displayPage->setLanguage(language);
    showWinnersDatabaseState();
    m_redemptionPage->setLanguage(language);
    describeTips(language, 0);
}

void ConsoleWindow::describeTips(int language, int head)
{
    UiTexts::applyTips(this, kEventTips, language);
    // A page's tips come with its first showing; a change of language gives again those already given.
    if (head == 1 || !m_startActivity->toolTip().isEmpty()) {
        UiTexts::applyTips(this, kModeTips, language);
        const QStringList tiles = ConsoleNavigation::tiles();
        for (int i = 0; i < tiles.size(); ++i) {
            if (QWidget *tile = findChild<QWidget *>(tiles[i], Qt::FindDirectChildrenOnly))
                tile->setToolTip(QString::fromUtf8(language == 2 ? kTileTips[i].en : kTileTips[i].zh));
        }
    }
    if (!m_built)
        return;
    if (head == 2 || !m_redemptionPage->pastWinnersButton()->toolTip().isEmpty())
        UiTexts::applyTips(m_redemptionPage, kRedemptionTips, language);
    if (head == 3 || !m_voicePage->playButton()->toolTip().isEmpty())
        UiTexts::applyTips(m_voicePage, kVoiceTips, language);
    QWidget *play = m_adsPage->findChild<QWidget *>(QStringLiteral("广告播放"));
    if (head == 4 || (play && !play->toolTip().isEmpty()))
        UiTexts::applyTips(m_adsPage, kAdvertisingTips, language);
    const QStringList panels = ConsoleNavigation::settingsPanels();
    for (int i = 0; i < panels.size() && i < int(std::size(kConfirmButtons)); ++i) {
        QWidget *panel = findChild<QWidget *>(panels[i], Qt::FindDirectChildrenOnly);
        QWidget *confirm = panel ? panel->findChild<QWidget *>(QString::fromUtf8(kConfirmButtons[i])) : nullptr;
        if (confirm && !confirm->toolTip().isEmpty())
            confirm->setToolTip(UiTexts::saveTip(language));
    }
}

ConsoleWindow::~ConsoleWindow()
{
    // Typing still gathered goes to disk while every panel is whole.
    if (m_event)
        m_event->flush();
}

// Starts with the Chinese pictures, in line with language 1 set by the constructor;
// applyLanguage() swaps them later.
PictureButton *ConsoleWindow::makeHead(const QString &name, const QString &pictureKey, int x)
{
    auto *head = new PictureButton(this);
    head->setObjectName(name);
    head->setGeometry(x, 5, 77, 30);
    head->setNormalPicture(source(QStringLiteral("console/%1_zh").arg(pictureKey)));
    // The highlight oval sits behind the head's own label, so the label stays readable on the active head.
    head->setHotPicture(source(QStringLiteral("console/%1_zh_active").arg(pictureKey)));
    return head;
}

void ConsoleWindow::describeAbout(int language)
{
    const QString text = language == 2 ? QStringLiteral("Prize draw console %1\nData folder: %2")
                                       : QStringLiteral("抽奖控制台 %1\n数据文件夹：%2");
    // Both values go in through one arg() call, so a percent sign followed by a digit in the
    // folder's path is not taken for a placeholder.
    m_aboutSpot->setToolTip(text.arg(m_state.versionText(), QDir::toNativeSeparators(m_state.runDirectory())));
}

void ConsoleWindow::buildHeader()
{
    // The star at the top left tells the version and where the data files are, as a tooltip.
    m_aboutSpot = new QWidget(this);
    m_aboutSpot->setObjectName(QStringLiteral("关于"));
    m_aboutSpot->setGeometry(8, 4, 40, 38);
    describeAbout(m_state.uiLanguage());

    m_heads[0] = makeHead(QStringLiteral("导航头1"), QStringLiteral("head_draw"), 54);
    m_heads[1] = makeHead(QStringLiteral("导航头2"), QStringLiteral("head_redeem"), 198);
    m_heads[2] = makeHead(QStringLiteral("导航头3"), QStringLiteral("head_voice"), 343);
    m_heads[3] = makeHead(QStringLiteral("导航头4"), QStringLiteral("head_ads"), 484);
    connect(m_heads[0], &QAbstractButton::clicked, this, &ConsoleWindow::showModePage);
    connect(m_heads[1], &QAbstractButton::clicked, this, &ConsoleWindow::showRedemptionPage);
    connect(m_heads[2], &QAbstractButton::clicked, this, &ConsoleWindow::showVoicePage);
    connect(m_heads[3], &QAbstractButton::clicked, this, &ConsoleWindow::showAdvertisingPage);

    m_minimise = new PictureButton(this);
    m_minimise->setObjectName(QStringLiteral("导航头帮助"));
    m_minimise->setGeometry(725, 4, 35, 34);
    m_minimise->setNormalPicture(source(QStringLiteral("console/minimise")));
    m_minimise->setHotPicture(source(QStringLiteral("console/minimise_hot")));
    connect(m_minimise, &QAbstractButton::clicked, this, &QWidget::showMinimized);

    m_displayEntry = new PictureButton(this);
    m_displayEntry->setObjectName(QStringLiteral("显示设置按钮"));
    m_displayEntry->setGeometry(686, 4, 35, 34);
    m_displayEntry->setNormalPicture(source(QStringLiteral("media/display_entry")));
    m_displayEntry->setHotPicture(source(QStringLiteral("media/display_entry_hot")));
    m_displayEntry->setToolTip(QString::fromUtf8(kEventTips[3].zh));
    connect(m_displayEntry, &QAbstractButton::clicked, this, &ConsoleWindow::showDisplayPanel);

    m_close = new PictureButton(this);
    m_close->setObjectName(QStringLiteral("导航头关闭"));
    m_close->setGeometry(761, 1, 38, 37);
    m_close->setNormalPicture(source(QStringLiteral("console/close")));
    m_close->setHotPicture(source(QStringLiteral("console/close_hot")));
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);
}

QWidget *ConsoleWindow::makeContainer(const QString &name, int left, int width, int height)
{
    auto *frame = new QFrame(this);
    frame->setObjectName(name);
    frame->setGeometry(left, kOutOfSight, width, height);
    frame->setProperty(ConsoleStyle::cardProperty(), true);
    frame->hide();
    return frame;
}

// The cases must keep the order of ConsoleNavigation::settingsPanels(), because buildPages() gives
// panel i the name at position i of that list.
QWidget *ConsoleWindow::createSettingsPanel(int index)
{
    // The panels in tile order: number, wheel, photo, dice, eggs, poker. A mode without a panel of its
    // own yet gets an empty container.
    switch (index) {
    case 0: return new NumberPanel(m_state, this);
    case 1: return new WheelPanel(m_state, this);
    case 2: return new PhotoPanel(m_state, this);
    case 3: return new DicePanel(m_state, this);
    case 4: return new EggPanel(m_state, this);
    case 5: return new PokerPanel(m_state, this);
    default: return nullptr;
    }
}

void ConsoleWindow::buildPages()
{
    m_redemptionPage = new RedemptionPage(m_winners, this);
    m_redemptionPage->setDatabase(m_database);
    m_redemptionPage->setRunDirectory(m_state.runDirectory());
    m_redemptionPage->setGeometry(0, kOutOfSight, 800, 363);
    m_redemptionPage->setProperty(ConsoleStyle::cardProperty(), true);
    m_redemptionPage->hide();

    // The voice page's time editor lies on the console, so that it can sit beside the clicked row.
    m_voicePage = new VoicePage(this, this);
    m_voicePage->setGeometry(0, kOutOfSight, 800, 304);
    m_voicePage->timePanel()->move(224, kOutOfSight);
    m_voicePage->setSettingsFile(m_state.settingsFile());
    connect(m_voicePage, &VoicePage::voiceDirectoryChosen, this,
            [this](const QString &dir) { m_state.setVoiceDirectory(dir); });
    m_voicePage->setProperty(ConsoleStyle::cardProperty(), true);
    m_voicePage->hide();

    m_adsPage = new AdvertisingPage(this);
    m_adsPage->setGeometry(0, kOutOfSight, 800, 304);
    m_adsPage->setDisplayProvider([this] { return DrawDisplay::placeOf(m_state); });
    m_adsPage->setProperty(ConsoleStyle::cardProperty(), true);
    m_adsPage->hide();

    const QStringList panels = ConsoleNavigation::settingsPanels();
    for (int i = 0; i < panels.size(); ++i) {
        QWidget *panel = createSettingsPanel(i);
        if (!panel) {
            makeContainer(panels[i], 228, 563, 296);
            continue;
        }
        panel->setObjectName(panels[i]);
        panel->setProperty(ConsoleStyle::cardProperty(), true);
        panel->setAttribute(Qt::WA_StyledBackground, true);
        // The card look hangs on a property: a panel polished in its constructor is polished again.
        panel->style()->unpolish(panel);
        panel->style()->polish(panel);
        panel->setGeometry(228, kOutOfSight, 563, 296);
        panel->hide();
    }
    m_displayPage = new DisplayPage(this);
    m_displayPage->setGeometry(2, kOutOfSight, 796, 304);
    m_displayPage->setProperty(ConsoleStyle::cardProperty(), true);
    m_displayPage->hide();
    const QString uriFromEnvironment = qEnvironmentVariable("PRIZEDRAW_WINNERS_DB").trimmed();
    m_displayPage->sharedDatabaseBox()->setUri(WinnersDatabase::configuredUri(m_state.settingsFile()),
                                               !uriFromEnvironment.isEmpty());
    connect(m_displayPage->sharedDatabaseBox(), &SharedDatabaseBox::uriChosen, this,
            &ConsoleWindow::useWinnersDatabase);
    m_databaseMark = new SharedDatabaseMark(this);
    m_databaseMark->move(660, 10);
    connect(m_database, &WinnersDatabase::stateChanged, this, &ConsoleWindow::showWinnersDatabaseState);
    showWinnersDatabaseState();
    connect(m_displayPage, &DisplayPage::drawScreenChosen, this, [this](const DrawDisplay::Place &place) {
        m_state.setDrawDisplay(place.display);
        m_state.setDrawScreenLeft(place.left);
        m_state.setDrawScreenSize(place.size);
    });
}

// Runs before the first paint and therefore makes just the tiles, the flag box and the two
// activity buttons. They stay parked and hidden until applyPlacement() gives them their tops from
// the navigation table.
void ConsoleWindow::buildModePage()
{
    const QStringList tiles = ConsoleNavigation::tiles();
    // Two columns: the fourth tile, dice, gets x 120 here and top 162 from the navigation table,
    // which puts it on the right of the second row.
    const int lefts[] = {10, 120, 10, 120, 10, 120};
    static const char *const strips[] = {"number", "wheel", "photo", "dice", "eggs", "poker"};
    for (int i = 0; i < tiles.size(); ++i) {
        auto *tile = new ModeTile(this);
        tile->setObjectName(tiles[i]);
        // The still picture is loaded right away, while the animation strip is passed as a path.
        tile->setFrameSources(picture(QStringLiteral("modes/tile_%1_still").arg(QLatin1String(strips[i]))),
                              QStringLiteral(":/pictures/modes/tile_%1.png").arg(QLatin1String(strips[i])));
        tile->move(lefts[i], kOutOfSight);
        tile->hide();
        // The index is captured by value, since the loop variable is gone when the double click
        // comes. Tile i opens panel i, which holds because both name lists share one order.
        connect(tile, &ModeTile::doubleClicked, this, [this, i] { openModePanel(i); });
        m_tiles[i] = tile;
    }
    m_flagBox = new QWidget(this);
    m_flagBox->setObjectName(QStringLiteral("国旗图片框"));
    m_flagBox->setGeometry(410, kOutOfSight, 200, 200);
    m_flagBox->hide();

    m_startActivity = new PictureButton(this);
    m_startActivity->setObjectName(QStringLiteral("启动活动"));
    m_startActivity->setGeometry(262, kOutOfSight, 152, 40);
    m_startActivity->setNormalPicture(source(QStringLiteral("console/start_activity_zh")));
    m_startActivity->setHotPicture(source(QStringLiteral("console/start_activity_zh_hot")));
    m_startActivity->hide();

    m_stopActivity = new PictureButton(this);
    m_stopActivity->setObjectName(QStringLiteral("停止活动"));
    m_stopActivity->setGeometry(444, kOutOfSight, 152, 40);
    m_stopActivity->setNormalPicture(source(QStringLiteral("console/stop_activity_zh")));
    m_stopActivity->setHotPicture(source(QStringLiteral("console/stop_activity_zh_hot")));
    m_stopActivity->hide();
    // A press before the rest is built builds it first; the launcher's own connections follow.
    connect(m_startActivity, &QAbstractButton::pressed, this, &ConsoleWindow::ensureBuilt);
    connect(m_stopActivity, &QAbstractButton::pressed, this, &ConsoleWindow::ensureBuilt);
}

void ConsoleWindow::keepEvent()
{
    m_event = new EventKeeper(m_state.dataPath(EventKeeper::fileName()), this);
    const QStringList tiles = ConsoleNavigation::tiles();
    const QStringList panels = ConsoleNavigation::settingsPanels();
    auto addPanel = [&](auto *panel) {
        if (panel)
            m_event->add(panel, tiles.value(panels.indexOf(panel->objectName())));
    };
    addPanel(findChild<NumberPanel *>());
    addPanel(findChild<WheelPanel *>());
    addPanel(findChild<PhotoPanel *>());
    addPanel(findChild<DicePanel *>());
    addPanel(findChild<EggPanel *>());
    addPanel(findChild<PokerPanel *>());
    m_eventTransfer = new EventTransfer(this, m_state, m_event, findChild<NumberPanel *>(), m_adsPage, m_voicePage);
    connect(m_event, &EventKeeper::writeFailed, this, [this] {
        Dialogs::show(this,
                      QStringLiteral("无法写入“%1”：抽奖设置暂时只保存在本次运行中，程序意外退出后需要重新设置。\n"
                                     "请检查数据文件夹是否可写、磁盘是否已满。")
                          .arg(EventKeeper::fileName()),
                      QStringLiteral("活动设置"), MessageIcon::Warning);
    });
    const QStringList unread = m_event->restore();
    if (unread.isEmpty())
        return;
    // Once, after the console is up; what could be read is already in place.
    QTimer::singleShot(0, this, [this, unread] {
        Dialogs::show(this, EventKeeper::unreadText(unread), QStringLiteral("活动设置"), MessageIcon::Warning);
    });
}

void ConsoleWindow::buildEventButtons()
{
    // A row above the activity buttons, as wide as the two: the event as a whole, anew, to a file and from one.
    const struct
    {
        QPushButton **button;
        const char *name;
        const char *tip;
    } buttons[] = {{&m_newEvent, "新建活动", kEventTips[0].zh},
                   {&m_exportEvent, "导出活动", kEventTips[1].zh},
                   {&m_importEvent, "导入活动", kEventTips[2].zh}};
    int left = 262;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.name), this);
        button->setObjectName(QString::fromUtf8(b.name));
        button->setGeometry(left, kOutOfSight, 104, 32);
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: #fff1c1; font-size: 14px; font-weight: bold; padding: 0px; border: 1px solid #f2c75c;"
            " border-radius: 9px; background: qlineargradient(y1:0, y2:1, stop:0 #c4182c, stop:1 #6a0818); }"
            "QPushButton:hover { background: qlineargradient(y1:0, y2:1, stop:0 #e8283c, stop:1 #8e1426); }"
            "QPushButton:pressed { background: #5a0612; }"));
        button->hide();
        connect(button, &QAbstractButton::pressed, this, &ConsoleWindow::ensureBuilt);
        *b.button = button;
        left += 115;
    }
    connect(m_newEvent, &QAbstractButton::clicked, this, &ConsoleWindow::startNewEvent);
    connect(m_exportEvent, &QAbstractButton::clicked, this, [this] {
        // The photo screen writes its sign-in table, which the event file copies.
        if (m_launcher->screen(3)) {
            Dialogs::show(this, QStringLiteral("请先结束正在进行的照片抽奖，再导出活动。"), QStringLiteral("导出活动"),
                          MessageIcon::Information);
            return;
        }
        m_eventTransfer->exportEvent();
    });
    connect(m_importEvent, &QAbstractButton::clicked, this, [this] {
        if (!refuseWhileDrawing(QStringLiteral("导入活动")))
            m_eventTransfer->importEvent();
    });
}

bool ConsoleWindow::refuseWhileDrawing(const QString &title)
{
    // A draw screen reads and lowers its panel's quantities while it is open: its setup is not replaced under it.
    for (int mode = 1; mode <= 6; ++mode) {
        if (m_launcher->screen(mode)) {
            Dialogs::show(this, QStringLiteral("请先结束正在进行的抽奖活动，再%1。").arg(title), title,
                          MessageIcon::Information);
            return true;
        }
    }
    return false;
}

void ConsoleWindow::startNewEvent()
{
    ensureBuilt();
    if (refuseWhileDrawing(QStringLiteral("新建活动")))
        return;
    // No by default: Yes puts every panel back to its defaults.
    QCoro::connect(
        Dialogs::askAsync(this,
                          QStringLiteral("新建活动将把各抽奖方式的设置恢复为初始设置（中奖记录不变）。\n是否继续？"),
                          QStringLiteral("新建活动"), MessageIcon::Question, MessageAnswer::No),
        this, [this](bool yes) {
            if (yes && !m_event->startNew())
                Dialogs::show(this,
                              QStringLiteral("无法写入“%1”，新的设置只在本次运行中有效。").arg(EventKeeper::fileName()),
                              QStringLiteral("新建活动"), MessageIcon::Warning);
        });
}

void ConsoleWindow::createSealMarks()
{
    // The egg, dice and poker panels each show the result of their log's seal check in a small mark at
    // their top-right corner. A panel that brings its own mark keeps it.
    static const char *const marks[][2] = {
        {"色子设置外形框", "图片框17"}, {"砸蛋抽奖外形框", "图片框18"}, {"扑克抽奖外形框", "图片框19"}};
    for (const auto &[panelName, markName] : marks) {
        // The panel is sought among the window's direct children, the mark at any depth inside the
        // panel. A panel that is not found is passed over.
        auto *panel = findChild<QWidget *>(QString::fromUtf8(panelName), Qt::FindDirectChildrenOnly);
        if (!panel || panel->findChild<QLabel *>(QString::fromUtf8(markName)))
            continue;
        auto *mark = new QLabel(panel);
        mark->setObjectName(QString::fromUtf8(markName));
        // With the width of 563 from buildPages(), x is 563 - 25 - 8 = 530, which leaves 8 pixels
        // to the right of the mark.
        mark->setGeometry(panel->width() - 25 - 8, 8, 25, 25);
        mark->setScaledContents(true);
        mark->hide();
    }
}

void ConsoleWindow::openModePanel(int index)
{
    ensureBuilt();
    const QStringList panels = ConsoleNavigation::settingsPanels();
    if (index < 0 || index >= panels.size())
        return;
    QWidget *panel = findChild<QWidget *>(panels[index], Qt::FindDirectChildrenOnly);
    if (!panel)
        return;
    panel->move(panel->x(), 48);
    panel->show();
    panel->raise();

    // Every panel's confirm button wears the same thumbs-up pictures.
    auto *confirm = panel->findChild<QAbstractButton *>(QString::fromUtf8(kConfirmButtons[index]));
    if (auto *pictureButton = qobject_cast<PictureButton *>(confirm)) {
        pictureButton->setNormalPicture(picture(QStringLiteral("modes/confirm")));
        pictureButton->setHotPicture(picture(QStringLiteral("modes/confirm_hot")));
    }

    for (int i = 0; i < 6; ++i)
        m_tiles[i]->setAnimating(i == index);
    for (int i = 0; i < panels.size(); ++i) {
        if (i == index)
            continue;
        if (QWidget *other = findChild<QWidget *>(panels[i], Qt::FindDirectChildrenOnly))
            other->hide();
    }
    m_flagBox->hide();
    // The event buttons sit in the panel's area and would show through its translucent face; they come back
    // when the panel is put away (its confirm button hides it).
    for (QWidget *eventButton : {m_newEvent, m_exportEvent, m_importEvent})
        eventButton->hide();
    panel->installEventFilter(this);
    if (confirm)
        confirm->setToolTip(UiTexts::saveTip(m_state.uiLanguage()));

    // A panel with opening steps of its own (the dice faces from their point texts) runs them here.
    if (panel->metaObject()->indexOfMethod("prepareOpening()") >= 0)
        QMetaObject::invokeMethod(panel, "prepareOpening");

    switch (index) {
    case 0: {
        // The draw time starts at the present minute.
        auto *numberPanel = qobject_cast<NumberPanel *>(panel);
        if (numberPanel && numberPanel->takeKeptDrawTime())
            break;
        const QTime now = Clock::now().time();
        if (auto *hour = panel->findChild<QLineEdit *>(QStringLiteral("编辑框9")))
            hour->setText(QString::number(now.hour()));
        if (auto *minute = panel->findChild<QLineEdit *>(QStringLiteral("编辑框10")))
            minute->setText(QString::number(now.minute()));
        break;
    }
    case 1:
        if (QWidget *rules = panel->findChild<QWidget *>(QStringLiteral("分组框1")))
            rules->setVisible(true);
        // The layout last chosen, with its rule; the three prizes the first time.
        if (auto *wheel = qobject_cast<WheelPanel *>(panel))
            wheel->open();
        break;
    case 3:
    case 4:
    case 5: {
        const QString logName = index == 3   ? DailyDrawLog::diceLogName()
                                : index == 4 ? DailyDrawLog::eggLogName()
                                             : DailyDrawLog::pokerLogName();
        const QString markName = index == 3   ? QStringLiteral("图片框17")
                                 : index == 4 ? QStringLiteral("图片框18")
                                              : QStringLiteral("图片框19");
        DailyDrawLog::showSealMark(panel->findChild<QLabel *>(markName),
                                   DailyDrawLog::checkDailyLogSeal(m_state.runDirectory(), logName));
        break;
    }
    default: break;
    }
}

// The factories run when an activity starts, not here, so each one looks up its panel by type at
// that moment. The mode is the panel's index plus 1: photo has panel index 2 and mode 3.
void ConsoleWindow::registerDrawScreens()
{
    // One factory per draw mode (1 number, 2 wheel, 3 photo, 4 dice, 5 eggs, 6 poker).
    m_launcher->setFactory(1, [this]() -> QWidget * {
        auto *panel = findChild<NumberPanel *>(QString(), Qt::FindDirectChildrenOnly);
        return new NumberDrawScreen(m_state, panel, m_winners, this);
    });
    m_launcher->setFactory(2, [this]() -> QWidget * {
        auto *panel = findChild<WheelPanel *>(QString(), Qt::FindDirectChildrenOnly);
        return new WheelDrawScreen(m_state, panel, m_winners);
    });
    m_launcher->setFactory(4, [this]() -> QWidget * {
        auto *panel = findChild<DicePanel *>(QString(), Qt::FindDirectChildrenOnly);
        return new DiceDrawScreen(m_state, panel, m_winners);
    });
    m_launcher->setFactory(5, [this]() -> QWidget * {
        auto *panel = findChild<EggPanel *>(QString(), Qt::FindDirectChildrenOnly);
        return new EggDrawScreen(m_state, panel, m_winners);
    });
    m_launcher->setFactory(3, [this]() -> QWidget * {
        auto *panel = findChild<PhotoPanel *>(QString(), Qt::FindDirectChildrenOnly);
        // The callback brings the console back to the front with the photo panel open.
        // showModePage() has to run first, because it hides the settings panels; openModePanel(2)
        // then shows the one for photos.
        return PhotoSignInScreen::open(m_state, panel, m_winners, [this] {
            show();
            raise();
            activateWindow();
            showModePage();
            openModePanel(2);
        });
    });
    m_launcher->setFactory(6, [this]() -> QWidget * {
        auto *panel = findChild<PokerPanel *>(QString(), Qt::FindDirectChildrenOnly);
        return new PokerDrawScreen(m_state, panel, m_winners);
    });
}

// Makes one head the current one. It is disabled, so it cannot be clicked again while its page is
// on view, and wears its highlight as the disabled picture; the other three are enabled. Numbers
// run from 1 to 4.
void ConsoleWindow::activateHead(int number)
{
    for (int i = 0; i < 4; ++i) {
        PictureButton *head = m_heads[i];
        if (i + 1 == number) {
            head->setDisabledPicture(head->hotPicture());
            head->setEnabled(false);
        } else {
            head->setEnabled(true);
        }
    }
    // Remembered because a head can be active before the pages exist; buildRest() then applies its
    // placement once more.
    m_activeHead = number;
    applyPlacement(number);
}

// Controls are looked up by name and those not yet built are skipped, which lets the mode page
// appear before buildRest() has run. Shown controls are raised in list order, so a later one lies
// above an earlier one where they overlap.
void ConsoleWindow::applyPlacement(int number)
{
    const NavigationHead &head = ConsoleNavigation::head(number);
    for (const QString &name : head.hides) {
        if (QWidget *w = findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
            w->hide();
    }
    for (const NavigationPlacement &place : head.shows) {
        if (QWidget *w = findChild<QWidget *>(place.control, Qt::FindDirectChildrenOnly)) {
            w->move(w->x(), place.top);
            w->show();
            w->raise();
        }
    }
}

void ConsoleWindow::showModePage()
{
    activateHead(1);
    // The head hides every settings panel, so no tile plays.
    for (ModeTile *tile : m_tiles)
        tile->setAnimating(false);
    describeTips(m_state.uiLanguage(), 1);
    if (m_adsPage)
        m_adsPage->setDropEnabled(false);
}

void ConsoleWindow::showRedemptionPage()
{
    ensureBuilt();
    activateHead(2);
    SetListBackground(m_redemptionPage->winnersView(), RedemptionPage::backgroundPicture());
    m_redemptionPage->lookupEdit()->setFocus();
    describeTips(m_state.uiLanguage(), 2);
    m_adsPage->setDropEnabled(false);
}

void ConsoleWindow::showVoicePage()
{
    ensureBuilt();
    activateHead(3);
    describeTips(m_state.uiLanguage(), 3);
    m_adsPage->setDropEnabled(false);
    m_voicePage->setVoiceDirectory(m_state.voiceDirectory());
    m_voicePage->refreshFolderList();
}

void ConsoleWindow::showAdvertisingPage()
{
    ensureBuilt();
    activateHead(4);
    m_adsPage->refreshSettings();
    describeTips(m_state.uiLanguage(), 4);
    m_adsPage->setDropEnabled(true);
}

// The display page belongs to no navigation head, so this method clears the view itself instead of
// calling activateHead().
void ConsoleWindow::showDisplayPanel()
{
    ensureBuilt();
    // Everything a head brings into view goes away; every head can then be chosen again.
    for (int number = 1; number <= 4; ++number) {
        // Reading the show lists from the table means that a control added to a head there is
        // hidden here too.
        for (const NavigationPlacement &place : ConsoleNavigation::head(number).shows) {
            if (QWidget *w = findChild<QWidget *>(place.control, Qt::FindDirectChildrenOnly))
                w->hide();
        }
    }
    // The settings panels and the time editor are opened by other means than a head. They are in
    // no show list and have to be hidden by name.
    for (const QString &name : ConsoleNavigation::settingsPanels() + QStringList{QStringLiteral("时间外形设定框")}) {
        if (QWidget *w = findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
            w->hide();
    }
    for (PictureButton *head : m_heads)
        head->setEnabled(true);
    // Zero means that no head is active. It must not reach applyPlacement(), since head() takes 1
    // to 4.
    m_activeHead = 0;
    m_adsPage->setDropEnabled(false);
    // The displays are refreshed before the stored place is set, because one may have been
    // connected or removed since the last visit.
    m_displayPage->refreshDisplays();
    m_displayPage->setDrawScreen(DrawDisplay::placeOf(m_state));
    m_displayPage->move(m_displayPage->x(), 44);
    m_displayPage->show();
    m_displayPage->raise();
}

void ConsoleWindow::buildClock()
{
    m_clock = new ClockDisplay(this, QPoint(635, 354));
    m_clock->setColours(Qt::white, QColor(0x0b, 0x0d, 0x18));
    m_clock->setGeometry(ClockGeometry{17, 5, 15, 20});
}

void ConsoleWindow::onClockTick()
{
    // Whole seconds only, so the ticks within one second give equal text and showTime() can tell
    // that nothing changed.
    const QString text = Clock::now().toString(QStringLiteral("HH:mm:ss"));
    // Ten ticks a second, one drawing: only a new second is drawn, and the memory the program no longer
    // uses is handed back to the system then too (a trim walks the whole heap: ten a second cost more
    // than the idle console does otherwise).
    if (m_clock->showTime(text))
        Memory::trim();
}

bool ConsoleWindow::shutdown()
{
    ensureBuilt();
    // The save to a shared server is on its way: its answer closes the console again. A question of the
    // shutdown stands: its answer does.
    if (m_exitSave == ExitSave::Running || m_askingToLeave)
        return false;
    // An activity still running settles first (the poker ranking hands out its prizes), so its winners are among
    // those saved; the operator may instead choose to go on with it. Settled later, it closes the console again.
    m_settling = true;
    m_settledInCall = false;
    const bool settled = m_launcher->settleBeforeShutdown([this] {
        if (m_settling)
            m_settledInCall = true;
        else
            close();
    });
    m_settling = false;
    if (!settled && !m_settledInCall)
        return false;
    // A failed write or delete of the advertising list is ignored; the shutdown goes on.
    AdvertisingList::save(m_state.dataPath(AdvertisingList::fileName()), m_adsPage->entries());
    if (m_exitSave == ExitSave::NotStarted && !m_leaveUnsaved) {
        m_exitSave = ExitSave::Running;
        ++m_inShutdown;
        m_database->saveWinnersAtExit(this, [this](bool saved) {
            const bool answeredLater = m_inShutdown == 0;
            m_exitSave = saved ? ExitSave::Saved : ExitSave::Failed;
            showExitNotice(false);
            if (answeredLater)
                close();
        });
        --m_inShutdown;
        // A shared server answers later (within its deadline); the console says so meanwhile.
        if (m_exitSave == ExitSave::Running) {
            showExitNotice(true);
            return false;
        }
    }
    const bool saved = m_exitSave == ExitSave::Saved;
    // The next close asks the database again.
    m_exitSave = ExitSave::NotStarted;
    if (!saved && !m_leaveUnsaved) {
        // The question stands without a loop of its own; Yes closes the console again, without another save.
        m_askingToLeave = true;
        m_inLeaveQuestion = true;
        m_leaveAnsweredInCall = -1;
        QCoro::connect(askToLeaveWithoutSave(), this, [this](bool leave) {
            m_askingToLeave = false;
            if (m_inLeaveQuestion) {
                m_leaveAnsweredInCall = leave ? 1 : 0;
                m_leaveUnsaved = leave;
                return;
            }
            if (leave) {
                m_leaveUnsaved = true;
                close();
            }
        });
        m_inLeaveQuestion = false;
        if (m_leaveAnsweredInCall != 1)
            return false;
    }
    m_event->flush();
    m_shutDown = true;
    m_voicePage->stopSchedule();
    m_adsPage->stop();
    m_launcher->closeAll();
    // Nothing of the console is left standing over a program that is ending.
    Dialogs::closeOver(this);
    emit shutdownCompleted();
    return true;
}

void ConsoleWindow::showExitNotice(bool shown)
{
    if (!shown) {
        if (m_exitNotice)
            m_exitNotice->hide();
        unsetCursor();
        return;
    }
    if (!m_exitNotice) {
        m_exitNotice = new QLabel(this);
        m_exitNotice->setObjectName(QStringLiteral("退出保存提示"));
        m_exitNotice->setProperty(ConsoleStyle::cardProperty(), true);
        m_exitNotice->setAlignment(Qt::AlignCenter);
        m_exitNotice->setWordWrap(true);
        m_exitNotice->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #ffe9a8;"));
        m_exitNotice->setGeometry(180, 160, 440, 76);
    }
    m_exitNotice->setText(m_state.uiLanguage() == 2
                              ? QStringLiteral("Saving the winners to the shared database, please wait…")
                              : QStringLiteral("正在把中奖记录存到共享数据库，请稍候…"));
    m_exitNotice->show();
    m_exitNotice->raise();
    setCursor(Qt::BusyCursor);
}

// Switches to another database while the console runs. The choice is written first, so the next
// start finds it even if the new database cannot be reached now.
void ConsoleWindow::useWinnersDatabase(const QString &uri)
{
    // Kept without a password: the settings box strips it before it gets here.
    IniFile::write(m_state.settingsFile(), WinnersDatabase::settingsSection(), WinnersDatabase::settingsKey(), uri);
    // The station's name is carried over from the current database. The state text and the
    // redemption page follow afterwards, so that they reflect the new backend.
    m_database->setBackend(WinnersDatabase::backendFor(uri, m_state.runDirectory(), m_database->station()));
    showWinnersDatabaseState();
    m_redemptionPage->setDatabase(m_database);
}

void ConsoleWindow::showWinnersDatabaseState()
{
    m_displayPage->sharedDatabaseBox()->setState(m_database->stateText(m_state.uiLanguage()), m_database->isReachable(),
                                                 m_database->lastError());
    m_databaseMark->setState(m_database->isShared(), m_database->isReachable(), m_database->waitingCount(),
                             m_state.uiLanguage());
}

QCoro::Task<bool> ConsoleWindow::askToLeaveWithoutSave()
{
    // A save that cannot succeed (a full disk, a folder that cannot be written, a foreign file) must not
    // hold the console open for ever: the winners are safe in the journal, which the next start reads.
    // Leaving is the choice that loses something: a stray Enter stays.
    if (!m_winners->journalUpToDate()) {
        return Dialogs::askAsync(this,
                                 QStringLiteral("中奖记录未能保存，也无法写入“Winrecord.journal”。\n"
                                                "现在退出将丢失本次的中奖记录。仍要退出吗？"),
                                 QStringLiteral("退出确认"), MessageIcon::Warning, MessageAnswer::No);
    }
    return Dialogs::askAsync(this, m_database->leaveQuestion(), QStringLiteral("退出确认"), MessageIcon::Question,
                             MessageAnswer::No);
}

void ConsoleWindow::closeEvent(QCloseEvent *event)
{
    // Every close request (the close head, Alt+F4, the window manager, a logout) runs the orderly shutdown.
    if (!m_shutDown && !shutdown()) {
        // Ignoring the event keeps the window open, with its clock still running, as the timer is
        // stopped only further down.
        event->ignore();
        return;
    }
    m_clockTimer->stop();
    event->accept();
}

void ConsoleWindow::paintEvent(QPaintEvent *)
{
    // For the start-up benchmark: the wall times of the console's first paint and first whole frame.
    if (!m_painted) {
        m_painted = true;
        if (qEnvironmentVariable("PRIZEDRAW_TRACE_STARTUP") == QLatin1String("1"))
            StartupTrace::firstPaint(this);
    }
    if (m_buildAfterPaint) {
        m_buildAfterPaint = false;
        QMetaObject::invokeMethod(this, &ConsoleWindow::ensureBuilt, Qt::QueuedConnection);
    }
    QPainter painter(this);
    if (!m_background.isNull()) {
        painter.drawPixmap(rect(), m_background);
        return;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(120, 10, 20));
    g.setColorAt(1, QColor(30, 10, 50));
    painter.fillRect(rect(), g);
}

// The frameless window has no title bar, so the bare parts of the header take its place: a left
// press at y 43 starts a move, one at y 44 goes to the base class.
void ConsoleWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < kHeaderHeight) {
        // Let the window manager move the window where it can; drag by hand where it cannot.
        if (windowHandle() && windowHandle()->startSystemMove())
            return;
        m_dragging = true;
        // The distance from the window's corner to the pointer stays fixed during the drag. A
        // press at (500, 320) on a window at (300, 300) gives (200, 20); moving the pointer to
        // (510, 330) then puts the corner at (310, 310).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        return;
    }
    QWidget::mousePressEvent(event);
}

// When the window manager has taken over the move, m_dragging is still false and the event goes to
// the base class.
void ConsoleWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// The release of any button ends a manual drag; with none under way, clearing the flag changes
// nothing.
void ConsoleWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
