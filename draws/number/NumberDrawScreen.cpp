#include "draws/number/NumberDrawScreen.h"

#include "state/AppState.h"
#include "components/ClockDisplay.h"
#include "components/PictureButton.h"
#include "draws/audit/SeedCommitmentLabel.h"
#include "draws/number/NumberPanel.h"
#include "draws/number/NumberRules.h"
#include "draws/number/PrizeColumn.h"
#include "draws/number/WinnerWall.h"
#include "draws/phones/HallSignInCard.h"
#include "draws/phones/PhoneHall.h"
#include "draws/photo/PhoneSignInSettings.h"
#include "platform/NetworkAddresses.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "formats/Gbk.h"
#include "platform/Random.h"
#include "platform/Sequence.h"
#include "platform/SoundPlayer.h"
#include "formats/TextFile.h"
#include "platform/TimeScale.h"
#include "draws/number/EarlierWinners.h"
#include "records/TodaysWinners.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;
// The clock's picture at the design size (its canvas).
constexpr int kClockDesignWidth = 160;
constexpr int kColumnLefts[] = {234, 389, 541, 695};
constexpr int kFrameMs = 20;

QString soundPath(const QString &name)
{
    return QStringLiteral(":/sounds/number/%1.wav").arg(name);
}

} // namespace

// The prize steps in drawing order, fourth prize first: class text, the panel's prize class (1 first …
// 4 fourth) and the roll frames per winner in automatic mode.
namespace {
const struct
{
    const char *classText;
    int prizeClass;
    int frames;
} kSteps[] = {{"四等奖", 4, 100}, {"三等奖", 3, 120}, {"二等奖", 2, 150}, {"一等奖", 1, 200}};
} // namespace

NumberDrawScreen::NumberDrawScreen(AppState &state, NumberPanel *panel, WinnersList *winners, QWidget *console)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_state(state), m_panel(panel), m_winners(winners),
      m_console(console)
{
    setObjectName(QStringLiteral("NumberDrawScreen"));
    setWindowTitle(QStringLiteral("号码抽奖"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    m_waitingBackground = QPixmap(QStringLiteral(":/pictures/number/waiting_background.png"));
    m_entryArea = QPixmap(QStringLiteral(":/pictures/number/entry_area.png"));
    m_drawBackground = QPixmap(QStringLiteral(":/pictures/number/draw_background.png"));

    m_size = m_state.drawScreenSize().isValid() && !m_state.drawScreenSize().isEmpty()
                 ? m_state.drawScreenSize()
                 : QSize(kDesignWidth, kDesignHeight);
    move(m_state.drawScreenLeft(), 0);
    Random::seedFromClock();
    buildControls();

    const QSize size = m_size;
    const bool phones = m_panel && m_panel->participantSource() == NumberPanel::PhoneSignIn;
    // Generated codes and phone sign-ins need no entry box: a banner covers its place.
    if (phones) {
        m_entry->hide();
        m_addButton->hide();
        m_bottomBanner->setText(QStringLiteral("请用手机扫描二维码签到，开奖时签到结束"));
    }
    if (m_panel && (m_panel->generateSelected() || phones)) {
        m_bottomBanner->setGeometry(0, size.height() * 632 / kDesignHeight, size.width(), m_bottomBanner->height());
        m_bottomBanner->show();
    }
    if (phones)
        openPhoneSignIn();
    layOut();
    m_entry->setFocus();

    if (m_panel && m_panel->participantSource() == NumberPanel::CustomerEntry) {
        m_participantFile.setFileName(m_state.dataPath(NumberPanel::customerFileName()));
        // Created when absent, never emptied: entries of earlier runs stay.
        m_participantFile.open(QIODevice::ReadWrite);
    }
    prepareList();
    if (m_panel && m_panel->excludeEarlierWinners())
        lookUpTodaysWinners();

    // A confirmation after this draw stopped or ended is for a new draw: this screen makes way, so that
    // 启动活动 opens a fresh one instead of raising a dead one.
    connect(&m_state, &AppState::drawModeChanged, this, [this](int mode) {
        if (mode != 0 && (m_phase == Phase::Stopped || m_phase == Phase::Ended) && !m_closing)
            close();
    });

    // The clock shows the time from the screen's first frame, not from its first tick.
    m_clock->showTime(Clock::now().toString(QStringLiteral("HH:mm:ss")));

    if (m_winners)
        connect(m_winners, &WinnersList::forfeitRequested, this, &NumberDrawScreen::onForfeitRequested);

    m_timer = new QTimer(this);
    m_sound = new SoundPlayer(this);
    m_sequences = new SequenceScope(this);
    // While a question stands over the screen, the draw holds at its next step.
    m_sequences->setHeldByDialogs(true);
    m_timer->setObjectName(QStringLiteral("时钟1"));
    connect(m_timer, &QTimer::timeout, this, &NumberDrawScreen::onTick);
    m_timer->start(TimeScale::scaledPeriod(100));
}

NumberDrawScreen::~NumberDrawScreen()
{
    // Nothing is freed under an open box; a sequence still suspended ends here, with the screen whole, and
    // never resumes later.
    Dialogs::closeOver(this);
    delete m_sequences;
    m_sequences = nullptr;
    releaseFiles();
}

void NumberDrawScreen::buildControls()
{
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("标签1"));
    // Entries and winners come from lists and phones: never read as markup.
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->hide();

    static const char *const columnNames[] = {"透明标签2", "透明标签3", "透明标签4", "透明标签5"};
    for (int i = 0; i < 4; ++i) {
        m_columns[i] = new PrizeColumn(this);
        m_columns[i]->setObjectName(QString::fromUtf8(columnNames[i]));
        m_columns[i]->setTextColour(QColor(0xff, 0xf6, 0xdc));
    }

    m_arrow = new QLabel(this);
    m_arrow->setObjectName(QStringLiteral("箭指图片框"));
    m_arrow->setPixmap(QPixmap(QStringLiteral(":/pictures/number/arrow.png")));
    m_arrow->setScaledContents(true);
    m_arrow->hide();

    m_drawTime = new QLabel(this);
    m_drawTime->setObjectName(QStringLiteral("透明标签1"));
    m_drawTime->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("编辑框1"));
    m_entry->installEventFilter(this);

    m_addButton = new PictureButton(this);
    m_addButton->setObjectName(QStringLiteral("图形按钮1"));
    m_addButton->setNormalPicture(QPixmap(QStringLiteral(":/pictures/number/add_entry.png")));
    m_addButton->setHotPicture(QPixmap(QStringLiteral(":/pictures/number/add_entry_hot.png")));
    connect(m_addButton, &QAbstractButton::clicked, this, &NumberDrawScreen::onAddEntry);

    m_bottomBanner = new QLabel(this);
    m_bottomBanner->setObjectName(QStringLiteral("标签2"));
    m_bottomBanner->setTextFormat(Qt::PlainText);
    m_bottomBanner->setAlignment(Qt::AlignCenter);
    m_bottomBanner->hide();

    m_commitment = new SeedCommitmentLabel(this);
    m_listCommitment = new SeedCommitmentLabel(this);
    m_listCommitment->setObjectName(QStringLiteral("名单承诺标签"));

    m_forfeitStamp = new QLabel(forfeitText(), this);
    m_forfeitStamp->setObjectName(QStringLiteral("弃奖标签"));
    m_forfeitStamp->setAlignment(Qt::AlignCenter);
    m_forfeitStamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_forfeitStamp->hide();

    m_wall = new WinnerWall(this);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("抽奖提示标签"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->hide();

    m_leftOut = new QLabel(this);
    m_leftOut->setObjectName(QStringLiteral("排除人数标签"));
    m_leftOut->setAlignment(Qt::AlignCenter);
    m_leftOut->hide();

    m_clock = new ClockDisplay(this, QPoint(0, 0));
    m_clock->setColours(Qt::white, QColor(0x14, 0x06, 0x0c));
    m_clock->setGeometry(ClockGeometry{17, 5, 15, 20});
}

QRect NumberDrawScreen::scaled(int x, int y, int w, int h) const
{
    const QSize size = m_size;
    return QRect(size.width() * x / kDesignWidth, size.height() * y / kDesignHeight, size.width() * w / kDesignWidth,
                 size.height() * h / kDesignHeight);
}

int NumberDrawScreen::scaledFont(int designPixels) const
{
    return std::max(8, m_size.height() * designPixels / kDesignHeight);
}

void NumberDrawScreen::layOut()
{
    const QSize size = m_size;
    const int W = size.width();
    const int H = size.height();
    resize(W, H);

    m_entry->setGeometry(scaled(576, 637, 226, 40));
    QFont entryFont = m_entry->font();
    entryFont.setPixelSize(scaledFont(26));
    m_entry->setFont(entryFont);
    m_entry->setStyleSheet(QStringLiteral("QLineEdit { background: #fffaf0; color: #5a0b14; border: 2px solid #e8b64c; "
                                          "border-radius: 6px; padding: 0 8px; }"));
    m_addButton->setGeometry(scaled(812, 636, 110, 42));

    m_drawTime->setGeometry(scaled(350, 502, 520, 52));
    m_drawTime->setText(QStringLiteral("准时开奖时间:  ") + (m_panel ? m_panel->drawTimeText() : QString()));
    m_drawTime->setStyleSheet(
        QStringLiteral("QLabel { color: #ffe9a8; font-weight: bold; font-size: %1px; }").arg(scaledFont(30)));

    // The clock is drawn in its exact pixel geometry; its place follows the screen size.
    m_clock->bufferCanvas()->move(W * 744 / kDesignWidth, H * 40 / kDesignHeight);
    // On a screen larger than the design the finished picture is enlarged to fill the clock's well.
    m_clock->setDisplayScale(std::max(1.0, std::min(W / double(kDesignWidth), H / double(kDesignHeight))));
    // The well (design 752, 40, as large as the clock's picture) stretches with the screen in both directions, the
    // picture keeps its proportions: it stands in the middle of the well.
    const QSize shown = m_clock->displayCanvas()->size();
    m_clock->displayCanvas()->move(W * 752 / kDesignWidth + (W * kClockDesignWidth / kDesignWidth - shown.width()) / 2,
                                   H * 40 / kDesignHeight +
                                       (H * SevenSegmentClock::canvasHeight / kDesignHeight - shown.height()) / 2);

    m_banner->setGeometry(0, 0, W, H * 118 / kDesignHeight);
    m_banner->setStyleSheet(
        QStringLiteral("QLabel { color: #fff3c4; font-weight: bold; font-size: %1px; }").arg(scaledFont(64)));

    for (int i = 0; i < 4; ++i) {
        m_columns[i]->setGeometry(scaled(kColumnLefts[i], 256, 128, 224));
        // The winners sit on the ruled lines of the draw background (29 design pixels apart from 280),
        // below the arrow that hangs over the column's head.
        m_columns[i]->setRows(H * 24 / kDesignHeight, H * 29 / kDesignHeight, 7, scaledFont(22));
    }
    m_arrow->resize(W * 40 / kDesignWidth, H * 40 / kDesignHeight);

    m_bottomBanner->resize(W, H * 48 / kDesignHeight);
    m_bottomBanner->setStyleSheet(
        QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7a0a18, stop:1 #4a0410); "
                       "color: #ffe9a8; "
                       "font-weight: bold; font-size: %1px; border-top: 2px solid #e8b64c; "
                       "border-bottom: 2px solid #e8b64c; }")
            .arg(scaledFont(26)));
    // Inside the thin gold line of the draw background's frame (design 1010 across, 754 down).
    m_commitment->placeIn(size, QRect(0, 0, W * 1010 / kDesignWidth, H * 754 / kDesignHeight));
    // A red seal over the right part of the winner on the banner.
    m_forfeitStamp->setGeometry(scaled(700, 14, 190, 90));
    m_forfeitStamp->setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: rgba(200, 16, 32, 215); "
                                                 "border: %1px solid #ffe9a8; border-radius: %2px; "
                                                 "font-weight: bold; font-size: %3px; }")
                                      .arg(std::max(2, scaledFont(4)))
                                      .arg(scaledFont(14))
                                      .arg(scaledFont(52)));
    m_notice->setGeometry(scaled(212, 560, 600, 44));
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: #fff3c4; background: rgba(74, 4, 16, 225); "
                                           "border: 2px solid #e8b64c; border-radius: 8px; font-weight: bold; "
                                           "font-size: %1px; }")
                                .arg(scaledFont(22)));
    m_leftOut->setGeometry(scaled(262, 121, 500, 22));
    m_leftOut->setStyleSheet(QStringLiteral("QLabel { color: #ffe9a8; background: rgba(74, 4, 16, 190); "
                                            "border-radius: 6px; font-size: %1px; }")
                                 .arg(scaledFont(15)));
    m_listCommitment->placeIn(size, QRect(0, 0, W * 1010 / kDesignWidth, H * 754 / kDesignHeight));
    m_listCommitment->placeAbove(m_commitment);
    if (m_hallCard) {
        const double s = H / double(kDesignHeight);
        // Wide enough to cover the title lettering of the background (design 162 to 861), which stretches with
        // the screen's width while the card grows with its height.
        const int cardWidth = std::min(W - 8, std::max(int(680 * s), W * 724 / kDesignWidth));
        const int cardHeight = int(330 * s);
        m_hallCard->place(QRect((W - cardWidth) / 2, int(92 * s), cardWidth, cardHeight), H);
        m_hallCard->raise();
    }
    m_scaledBackground = QPixmap();
}

void NumberDrawScreen::moveArrow(int step)
{
    // The arrow hangs centred over the column of the prize being drawn, at every screen size.
    const QRect column = m_columns[step]->geometry();
    m_arrow->move(column.x() + (column.width() - m_arrow->width()) / 2, m_size.height() * 224 / kDesignHeight);
}

void NumberDrawScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &source = m_drawBackgroundOn ? m_drawBackground : m_waitingBackground;
    if (source.isNull()) {
        painter.fillRect(rect(), QColor(0x5a, 0x08, 0x14));
        return;
    }
    if (m_scaledBackground.size() != size()) {
        m_scaledBackground = source.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Participants who enter their numbers see the entry area; elsewhere the background stays clear.
        if (!m_drawBackgroundOn && !m_bottomBanner->isVisibleTo(this) && !m_entryArea.isNull()) {
            QPainter onto(&m_scaledBackground);
            onto.setRenderHint(QPainter::SmoothPixmapTransform);
            onto.drawPixmap(scaled(120, 618, 820, 80), m_entryArea);
        }
    }
    painter.drawPixmap(0, 0, m_scaledBackground);
}

void NumberDrawScreen::onTick()
{
    if (m_phase != Phase::Waiting || m_closing)
        return;
    const QDateTime now = Clock::now();
    const QString clockText = now.toString(QStringLiteral("HH:mm:ss"));
    const QString drawTime = m_panel ? m_panel->drawTimeText() : QString();
    if (NumberRules::drawTimeOf(now.time().hour(), now.time().minute()) != drawTime) {
        m_clock->showTime(clockText);
        return;
    }

    // The draw minute has come.
    m_timer->stop();
    m_phase = Phase::Drawing;
    m_drawBackgroundOn = true;
    m_scaledBackground = QPixmap();
    m_entry->hide();
    m_addButton->hide();
    // The draw background's slogan stands where the draw time was.
    m_drawTime->hide();
    m_clock->setVisible(false);
    m_clock->bufferCanvas()->hide();
    update();
    setFocus();
    takeSettings();
    if (m_hall)
        closePhoneSignIn();
    m_sequences->run(drawSequence());
}

void NumberDrawScreen::takeSettings()
{
    m_prizes.clear();
    for (int step = 0; step < 4; ++step) {
        const int prizeClass = kSteps[step].prizeClass;
        m_prizes.append({QString::fromUtf8(kSteps[step].classText),
                         m_panel ? m_panel->nameBox(prizeClass)->text() : QString(),
                         m_panel ? m_panel->quantityBox(prizeClass)->text() : QString()});
        m_left[step] = m_prizes.last().quantity;
        m_perPress[step] = m_panel ? NumberRules::perPress(m_panel->perPressBox(prizeClass)->text()).value_or(0) : 1;
    }
    m_automatic = !m_panel || m_panel->autoDraw();
    m_exclude = m_panel && m_panel->excludeEarlierWinners();
    m_muted = m_panel && m_panel->voiceMuted();
}

QCoro::Task<> NumberDrawScreen::drawSequence()
{
    play(soundPath(QStringLiteral("draw_time")));
    const bool open = co_await m_sequences->pause(1800);
    if (!open)
        co_return;

    m_banner->show();
    m_banner->raise();

    if (m_participantFile.isOpen())
        m_participantFile.close();
    const bool taken = co_await takePreparedPool();
    if (!taken)
        co_return;
    m_listPool = m_pool;
    if (m_exclude) {
        const bool excluded = co_await excludeEarlierWinners();
        if (!excluded)
            co_return;
    }
    m_winnersText.clear();
    if (m_pool->isEmpty()) {
        // Nothing to draw from: the draw background stays until the screen is closed.
        m_phase = Phase::Stopped;
        if (m_hall)
            m_hall->endDraw(false);
        m_state.setDrawMode(0);
        co_return;
    }

    // The seed is fixed and its commitment shown before anything rolls.
    startRecord();
    play(soundPath(QStringLiteral("draw_music")), true);
    moveArrow(0);
    m_arrow->show();
    m_arrow->raise();

    const bool automatic = m_automatic;
    if (!automatic) {
        m_bottomBanner->setGeometry(0, m_size.height() * 632 / kDesignHeight, m_size.width(), m_bottomBanner->height());
        m_bottomBanner->setText(QStringLiteral("按空格键随机选中获奖者"));
        m_bottomBanner->show();
        m_bottomBanner->raise();
    }
    for (int step = 0; step < 4; ++step) {
        for (;;) {
            bool goOn = false;
            if (automatic)
                goOn = co_await runAutomaticStep(step);
            else
                goOn = co_await runManualStep(step);
            if (!goOn)
                co_return;
            // The prize's last winner stays on show a moment, and can still be forfeited meanwhile: the
            // place is then drawn again before the next prize.
            const bool open = co_await m_sequences->pause(800);
            if (!open)
                co_return;
            if (!placeFreed(step))
                break;
        }
        closeForfeit();
        if (step < 3)
            nextStep(step);
    }
    co_await finish();
}

const ParticipantPool &NumberDrawScreen::pool() const
{
    static const ParticipantPool none;
    return m_pool ? *m_pool : none;
}

DrawListPreparation::Source NumberDrawScreen::poolSource() const
{
    const int source = m_panel ? m_panel->participantSource() : NumberPanel::NoSource;
    if (source == NumberPanel::CustomerEntry)
        return {m_state.dataPath(NumberPanel::customerFileName()), false};
    if (source == NumberPanel::Generated)
        return {m_state.dataPath(NumberPanel::autoNumbersFileName()), false};
    if (source == NumberPanel::PhoneSignIn)
        return {m_state.dataPath(NumberPanel::signInListFileName()), false};
    return {m_panel ? m_panel->importFile() : QString(), true};
}

void NumberDrawScreen::prepareList()
{
    // The preparation in hand is dropped first: at most one worker writes a list for this screen.
    m_preparation.reset();
    m_preparation = std::make_unique<DrawListPreparation>(
        poolSource(), QDir(m_state.runDirectory()).filePath(DrawRecord::folderName()));
}

QCoro::Task<bool> NumberDrawScreen::takePreparedPool()
{
    // The pool as the file is at the draw minute: a list chosen anew or a file changed since the screen
    // opened is read again. The screen paints meanwhile; a file that keeps changing is taken as last read.
    for (int attempt = 0;; ++attempt) {
        if (!m_preparation || m_preparation->source() != poolSource())
            prepareList();
        while (!m_preparation->isPoolReady()) {
            const bool open = co_await m_sequences->pause(10);
            if (!open)
                co_return false;
        }
        if (m_preparation->isCurrent() || attempt >= 3)
            break;
        m_preparation.reset();
    }
    m_pool = m_preparation->pool();
    co_return true;
}

void NumberDrawScreen::lookUpTodaysWinners()
{
    m_todaysWinners = std::make_unique<TodaysWinners>(
        m_state.runDirectory(), WinnersDatabase::configuredUri(m_state.settingsFile()), Clock::now().date());
}

QCoro::Task<bool> NumberDrawScreen::excludeEarlierWinners()
{
    const QDate today = Clock::now().date();
    // Ticked only since the screen opened, or open since yesterday: read for today now.
    if (!m_todaysWinners || m_todaysWinners->day() != today)
        lookUpTodaysWinners();
    while (!m_todaysWinners->isDone()) {
        const bool open = co_await m_sequences->pause(10);
        if (!open)
            co_return false;
    }
    const QSet<QString> run = m_winners ? EarlierWinners::ofRun(m_winners->rows(), today) : QSet<QString>();
    EarlierWinners::Applied applied = EarlierWinners::apply(*m_listPool, run, m_todaysWinners->numbers());
    m_pool = std::make_shared<const ParticipantPool>(std::move(applied.pool));
    m_record.setExcluded(applied.excluded);
    if (m_hall)
        m_hall->setExcluded(applied.excluded);
    m_leftOut->setText(EarlierWinners::leftOutText(applied.leftOut, m_todaysWinners->ok()));
    m_leftOut->show();
    m_leftOut->raise();
    co_return true;
}

PhoneHall *NumberDrawScreen::phoneHall() const
{
    return m_hall;
}

void NumberDrawScreen::openPhoneSignIn()
{
    // The hall belongs to the console, so the results stay on the phones after this screen closes.
    m_hall = PhoneHall::of(m_console ? static_cast<QObject *>(m_console.data()) : this);
    m_hallCard = new HallSignInCard(this);
    PhoneHall::Options options;
    const NetworkAddress where =
        NetworkAddresses::choose(PhoneSignInSettings::interfaceName(m_state.settingsFile()));
    options.address = where.isNull() ? QStringLiteral("127.0.0.1") : where.address;
    options.port = PhoneSignInSettings::port(m_state.settingsFile());
    options.language = m_state.uiLanguage();
    options.listFile = m_state.dataPath(NumberPanel::signInListFileName());
    if (!m_hall->open(options)) {
        m_hallCard->setProblem(QStringLiteral("手机签到未能启动：%1:%2 %3")
                                   .arg(options.address)
                                   .arg(options.port)
                                   .arg(m_hall->errorString()));
    } else {
        m_hallCard->setAddress(m_hall->signInUrl());
    }
    m_hallCard->setCommitment(m_hall->seedSha256());
    m_hallCard->show();
    if (!m_hall->seedSha256().isEmpty())
        m_commitment->showCommitment(m_hall->seedSha256(), true);
    connect(m_hall, &PhoneHall::countChanged, m_hallCard, &HallSignInCard::setCount);
}

void NumberDrawScreen::closePhoneSignIn()
{
    m_hall->closeSignIn();
    m_hallCard->hide();
    m_bottomBanner->setText(QStringLiteral("签到已结束，%1 人参加抽奖").arg(m_hall->count()));
    // The list is fixed: the draw reads it as it now stands.
    prepareList();
    m_listCommitment->showLine(QStringLiteral("签到名单 %1 人 SHA-256：%2").arg(m_hall->count()).arg(m_hall->listSha256()));
    QList<PhoneHall::Step> steps;
    for (const DrawRecord::Prize &p : std::as_const(m_prizes))
        steps.append({p.prizeClass, p.name,
                      static_cast<qint64>(std::clamp(std::trunc(NumberRules::readNumber(p.quantity)), 0.0, 1e15))});
    m_hall->startDraw(steps);
}

void NumberDrawScreen::startRecord()
{
    // A draw of phone sign-ins draws with the seed committed when sign-in opened.
    const QByteArray seed = m_hall && !m_hall->seed().isEmpty() ? m_hall->seed() : Random::drawSeed();
    m_chance = DrawChance(seed);
    m_winnerNumber = 0;
    m_drawStarted = Clock::now();
    m_commitment->showCommitment(DrawChance::sha256Hex(seed), true);
}

QCoro::Task<bool> NumberDrawScreen::commitRecord()
{
    while (!m_preparation->isDone()) {
        const bool open = co_await rollFrame();
        if (!open)
            co_return false;
    }
    keepRecord();
    if (!m_record.ok())
        m_commitment->showCommitment(m_record.record().seedSha256, false);
    co_return true;
}

void NumberDrawScreen::keepRecord()
{
    if (m_hall)
        m_record.setPhoneSignIn(m_hall->recordFacts());
    m_record.startWithList(m_state.runDirectory(), DrawRecord::Kind::Number, m_drawStarted, m_prizes,
                           m_preparation->takeListFile(), m_preparation->listSha256(), m_listPool->size(),
                           m_chance.seed());
}

QCoro::Task<bool> NumberDrawScreen::runAutomaticStep(int step)
{
    const double quantity = std::trunc(NumberRules::readNumber(m_prizes[step].quantity));
    // Far more winners than any pool holds end at the pool's end anyway.
    const qint64 count = static_cast<qint64>(std::min(quantity, 1e15));
    if (count > 0 && m_perPress[step] < 1) {
        stopDraw(badPerPressText());
        co_return false;
    }
    while (m_given[step] < count) {
        for (int frame = 0; frame < kSteps[step].frames; ++frame) {
            const bool open = co_await rollFrame();
            if (!open)
                co_return false;
        }
        const int atOnce = static_cast<int>(std::min<qint64>(m_perPress[step], count - m_given[step]));
        Pick pick = Pick::Closed;
        if (atOnce > 1)
            pick = co_await pickWall(step, atOnce, false);
        else
            pick = co_await pickAndRecord(step, false);
        if (pick != Pick::Taken)
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> NumberDrawScreen::runManualStep(int step)
{
    for (;;) {
        // The console (and with it the panel) may have gone while the draw waited.
        if (!m_panel)
            co_return false;
        const QString left = m_left[step];
        // A blank quantity is a prize that is not given (the panel accepts a blank fourth row), as in
        // automatic mode, where it reads as 0.
        if (left == QStringLiteral("0") || left.trimmed().isEmpty())
            co_return true;
        // A text that counting down never brings to "0" would keep the draw picking for ever.
        if (!NumberRules::countsDownToZero(left)) {
            stopDraw(badQuantityText());
            co_return false;
        }
        // The roll goes on until a press of the space bar (taken by keyPressEvent meanwhile).
        while (m_panel && !m_panel->spaceToggle()) {
            const bool open = co_await rollFrame();
            if (!open)
                co_return false;
        }
        if (m_perPress[step] < 1) {
            stopDraw(badPerPressText());
            co_return false;
        }
        const double leftCount = NumberRules::readNumber(m_left[step]);
        const int atOnce = static_cast<int>(std::min<double>(m_perPress[step], leftCount));
        Pick pick = Pick::Closed;
        if (atOnce > 1)
            pick = co_await pickWall(step, atOnce, true);
        else
            pick = co_await pickAndRecord(step, true);
        if (pick != Pick::Taken || !m_panel)
            co_return false;
        m_panel->setSpaceToggle(false);
    }
}

void NumberDrawScreen::nextStep(int step)
{
    play(soundPath(QStringLiteral("step_change")));
    moveArrow(step + 1);
}

bool NumberDrawScreen::placeFreed(int step) const
{
    if (m_automatic) {
        const double quantity = std::trunc(NumberRules::readNumber(m_prizes[step].quantity));
        return static_cast<double>(m_given[step]) < std::min(quantity, 1e15);
    }
    return m_left[step] != QStringLiteral("0") && !m_left[step].trimmed().isEmpty();
}

bool NumberDrawScreen::toggleForfeit(int index)
{
    if (m_phase != Phase::Drawing || m_closing || index < 0 || index >= m_shown.size() || !m_winners)
        return false;
    Shown &shown = m_shown[index];
    const int step = shown.step;
    const bool forfeit = !shown.forfeited;
    if (forfeit) {
        // The place is drawn again from the rest of the pool: somebody must be left to draw.
        QString refused = m_winnersText;
        if (!refused.contains(shown.entry + QLatin1Char('#')))
            refused += shown.entry + QLatin1Char('#');
        if (!m_pool->hasAllowed(refused)) {
            m_sequences->run(showNotice(noneLeftToRedrawText()));
            emit m_winners->forfeitRefused(noneLeftToRedrawText());
            return false;
        }
    }
    shown.forfeited = forfeit;
    m_record.setForfeited(static_cast<int>(shown.number), forfeit);
    if (m_hall)
        m_hall->setForfeited(static_cast<int>(shown.number), forfeit);
    m_winners->setForfeited(shown.row, forfeit);
    // The place goes back to the prize (or is taken again by the undo).
    if (m_automatic) {
        m_given[step] += forfeit ? -1 : 1;
    } else {
        m_left[step] = forfeit ? NumberRules::countUp(m_left[step]) : NumberRules::countDown(m_left[step]);
        if (m_panel)
            m_panel->quantityBox(kSteps[step].prizeClass)->setText(m_left[step]);
    }
    PrizeColumn *column = m_columns[step];
    if (shown.onWall) {
        // The wall's tile is stamped; its line in the column counts the winners who stand.
        m_wall->setForfeited(index, forfeit);
        const QString line = wallLine(m_wallStanding) + QLatin1Char('\n');
        m_wallStanding += forfeit ? -1 : 1;
        if (column->text().endsWith(line))
            column->setText(column->text().chopped(line.size()) + wallLine(m_wallStanding) + QLatin1Char('\n'));
        return true;
    }
    // In the column "弃奖" takes the winner's line until the place is drawn again; the undo brings it back.
    const QString from = (forfeit ? shown.masked : forfeitText()) + QLatin1Char('\n');
    const QString to = (forfeit ? forfeitText() : shown.masked) + QLatin1Char('\n');
    if (column->text().endsWith(from))
        column->setText(column->text().chopped(from.size()) + to);
    m_forfeitStamp->setVisible(forfeit && m_banner->text() == shown.masked);
    m_forfeitStamp->raise();
    return true;
}

QString NumberDrawScreen::wallLine(int standing)
{
    return QStringLiteral("%1 人").arg(standing);
}

void NumberDrawScreen::closeForfeit()
{
    // A forfeited winner's mark leaves the column as the place is drawn again (or the draw ends).
    const QString mark = forfeitText() + QLatin1Char('\n');
    if (m_shown.size() == 1 && !m_shown[0].onWall && m_shown[0].forfeited &&
        m_columns[m_shown[0].step]->text().endsWith(mark))
        m_columns[m_shown[0].step]->setText(m_columns[m_shown[0].step]->text().chopped(mark.size()));
    m_shown.clear();
    m_forfeitStamp->hide();
    if (m_winners)
        m_winners->setForfeitable(-1, 0);
}

void NumberDrawScreen::onForfeitRequested(int row)
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].row == row) {
            toggleForfeit(i);
            return;
        }
    }
}

QCoro::Task<> NumberDrawScreen::showNotice(QString text)
{
    const int serial = ++m_noticeSerial;
    m_notice->setText(text);
    m_notice->show();
    m_notice->raise();
    const bool open = co_await m_sequences->pause(2500);
    if (!open || serial != m_noticeSerial)
        co_return;
    m_notice->hide();
}

QCoro::Task<bool> NumberDrawScreen::rollFrame()
{
    const QString entry = m_pool->randomEntry();
    m_banner->setText(entry);
    m_forfeitStamp->hide();
    emit frameShown(entry);
    const bool open = co_await m_sequences->pause(kFrameMs);
    co_return open;
}

QCoro::Task<NumberDrawScreen::Pick> NumberDrawScreen::pickAndRecord(int step, bool manual)
{
    if (!m_record.isStarted()) {
        const bool committed = co_await commitRecord();
        if (!committed)
            co_return Pick::Closed;
    }
    // Drawing the next winner ends the last one's chance of a forfeit (or of its undo).
    closeForfeit();
    // The seed decides the winner; the banner shows the entries tried on the way.
    const std::optional<QString> winner = m_pool->pickWinner(
        m_winnersText, m_chance, ++m_winnerNumber, [this](const QString &tried) { m_banner->setText(tried); });
    if (!winner) {
        stopDraw(poolRanOutText());
        co_return Pick::RanOut;
    }
    const QString entry = *winner;
    const auto &prize = kSteps[step];
    if (!m_panel || !m_winners)
        co_return Pick::Closed;

    // In manual mode the count goes down before the winner is recorded; the panel shows what is left.
    if (manual) {
        m_left[step] = NumberRules::countDown(m_left[step]);
        m_panel->quantityBox(prize.prizeClass)->setText(m_left[step]);
    }
    const QString masked = NumberRules::maskNumber(entry);
    m_banner->setText(masked);
    const int row = m_winners->appendWinnerRow(entry, m_prizes[step].prizeClass, m_prizes[step].name);
    m_record.addWinner(QString::fromUtf8(prize.classText), entry);
    if (m_hall)
        m_hall->addWinner(QString::fromUtf8(prize.classText), entry);
    QLabel *column = m_columns[step];
    column->setText(column->text() + masked + QLatin1Char('\n'));
    ++m_given[step];
    m_shown = {Shown{m_winnerNumber, step, row, entry, masked, false, false}};
    m_winners->setForfeitable(row, 1);

    bool finished = false;
    if (muted())
        finished = co_await m_sequences->pause(800);
    else
        finished = co_await readAloud(entry);
    if (!finished)
        co_return Pick::Closed;
    m_winnersText += entry + QLatin1Char('#');
    // Pending input (a space press, Esc) is taken before the next winner.
    const bool open = co_await m_sequences->pause(0);
    co_return open ? Pick::Taken : Pick::Closed;
}

QCoro::Task<NumberDrawScreen::Pick> NumberDrawScreen::pickWall(int step, int count, bool manual)
{
    if (!m_record.isStarted()) {
        const bool committed = co_await commitRecord();
        if (!committed)
            co_return Pick::Closed;
    }
    closeForfeit();
    // One after another by the seed, as single winners are: the re-check draws them the same way.
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> winner = m_pool->pickWinner(m_winnersText, m_chance, m_winnerNumber + 1);
        if (!winner)
            break;
        ++m_winnerNumber;
        entries << *winner;
        m_winnersText += *winner + QLatin1Char('#');
    }
    if (entries.isEmpty()) {
        stopDraw(poolRanOutText());
        co_return Pick::RanOut;
    }
    if (!m_panel || !m_winners)
        co_return Pick::Closed;
    const auto &prize = kSteps[step];
    const QString classText = QString::fromUtf8(prize.classText);
    QStringList masked;
    masked.reserve(entries.size());
    std::uint32_t number = m_winnerNumber - static_cast<std::uint32_t>(entries.size());
    int firstRow = -1;
    for (const QString &entry : std::as_const(entries)) {
        if (manual)
            m_left[step] = NumberRules::countDown(m_left[step]);
        masked << NumberRules::maskNumber(entry);
        const int row = m_winners->appendWinnerRow(entry, m_prizes[step].prizeClass, m_prizes[step].name);
        if (firstRow < 0)
            firstRow = row;
        if (m_hall)
            m_hall->addWinner(classText, entry);
        ++m_given[step];
        m_shown.append(Shown{++number, step, row, entry, masked.last(), false, true});
    }
    m_wallStanding = static_cast<int>(entries.size());
    m_record.addWinners(classText, entries);
    if (manual)
        m_panel->quantityBox(prize.prizeClass)->setText(m_left[step]);
    // The column keeps one line per wall: how many it gave.
    m_columns[step]->setText(m_columns[step]->text() + wallLine(m_wallStanding) + QLatin1Char('\n'));
    m_banner->setText(QStringLiteral("%1  %2 人中奖").arg(classText).arg(entries.size()));

    m_wall->setGeometry(scaled(10, 6, 1004, 510));
    const QString name = m_prizes[step].name.trimmed();
    m_wall->showWinners(QStringLiteral("%1%2 · %3 人中奖")
                            .arg(classText, name.isEmpty() ? QString() : QStringLiteral(" · ") + name)
                            .arg(entries.size()),
                        masked, m_size.height());
    // The class is read out once, not every number.
    play(soundPath(QStringLiteral("say_class_%1").arg(prize.prizeClass)));
    // Last: whoever is told may forfeit one of them at once.
    m_winners->setForfeitable(firstRow, static_cast<int>(entries.size()));
    bool open = co_await m_sequences->pause(WinnerWall::revealMs());
    if (!open)
        co_return Pick::Closed;
    m_wall->finishReveal();
    for (int page = 0; page < m_wall->pages(); ++page) {
        if (page > 0)
            m_wall->showPage(page);
        open = co_await m_sequences->pause(WinnerWall::pageMs());
        if (!open)
            co_return Pick::Closed;
    }
    m_wall->hide();
    if (entries.size() < count) {
        stopDraw(poolRanOutText());
        co_return Pick::RanOut;
    }
    open = co_await m_sequences->pause(0);
    co_return open ? Pick::Taken : Pick::Closed;
}

QCoro::Task<bool> NumberDrawScreen::readAloud(QString entry)
{
    // One 300 ms slot per GBK byte; only single-byte digits and capitals have a clip.
    for (const QChar c : std::as_const(entry)) {
        const int bytes = Gbk::byteLength(QString(c));
        const char16_t u = c.unicode();
        if (bytes == 1 && ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')))
            play(soundPath(QStringLiteral("say_%1").arg(c)));
        const bool open = co_await m_sequences->pause(300 * bytes);
        if (!open)
            co_return false;
    }
    play(soundPath(QStringLiteral("say_end")));
    co_return true;
}

void NumberDrawScreen::stopDraw(const QString &line)
{
    closeForfeit();
    m_phase = Phase::Stopped;
    m_record.abandon();
    if (m_hall)
        m_hall->endDraw(false);
    // The draw is over: the next one needs the settings confirmed again, and opens a fresh screen.
    m_state.setDrawMode(0);
    m_banner->setText(line);
    if (m_soundStarted)
        m_sound->stop();
}

QCoro::Task<> NumberDrawScreen::finish()
{
    closeForfeit();
    m_phase = Phase::Ended;
    m_record.finish();
    if (m_hall)
        m_hall->endDraw(true);
    // The activity is over from here; a confirmation meanwhile is for the next draw and stays.
    m_state.setDrawMode(0);
    m_banner->setStyleSheet(QStringLiteral("QLabel { color: #fff3c4; font-weight: bold; font-size: %1pt; }")
                                .arg(std::max(8, 36 * m_size.height() / kDesignHeight)));
    m_banner->setText(QStringLiteral("奖项抽取完毕,请到总台兑奖"));
    const bool shown = co_await m_sequences->pause(800);
    if (!shown)
        co_return;
    play(soundPath(QStringLiteral("closing")));
    const bool heard = co_await m_sequences->pause(3800);
    if (!heard)
        co_return;
    close();
}

bool NumberDrawScreen::muted() const
{
    return m_muted;
}

void NumberDrawScreen::play(const QString &sound, bool loop)
{
    if (muted() || m_closing)
        return;
    m_soundStarted = true;
    m_sound->play(sound, loop);
}

void NumberDrawScreen::keyPressEvent(QKeyEvent *event)
{
    if (m_closing)
        return;
    // Delete forfeits the winner just shown, and undoes that forfeit, until the next winner is drawn.
    if (event->key() == Qt::Key_Delete) {
        // A wall's absent winner is chosen on the console's winners page.
        if (!event->isAutoRepeat() && m_shown.size() == 1)
            toggleForfeit(0);
        return;
    }
    if (event->key() == Qt::Key_Space) {
        if (m_panel)
            m_panel->setSpaceToggle(!m_panel->spaceToggle());
        return;
    }
    // Before the draw and after it, Esc takes the screen away. While the draw runs it asks first; the draw holds
    // at its next step while the question stands (nothing is drawn behind it) and goes on after No. Yes ends it
    // as at its own end: the winners drawn so far stay in the winners list.
    if (event->key() == Qt::Key_Escape) {
        if (event->isAutoRepeat() || m_asking)
            return;
        if (m_phase != Phase::Drawing) {
            close();
            return;
        }
        m_asking = true;
        // A stray Enter goes on with the draw.
        QCoro::connect(
            Dialogs::askAsync(this, leaveQuestion(), Dialogs::defaultTitle(), MessageIcon::Question, MessageAnswer::No),
            this, [this](bool leave) {
                m_asking = false;
                if (leave && !m_closing)
                    close();
            });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NumberDrawScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F12) {
            bringConsoleBack();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return false;
    }
    return QWidget::eventFilter(watched, event);
}

void NumberDrawScreen::bringConsoleBack()
{
    QWidget *console = m_console;
    if (!console)
        return;
    if (console->isMinimized())
        console->showNormal();
    if (QScreen *screen = console->screen() ? console->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        console->move(area.center() - QPoint(console->width() / 2, console->height() / 2));
    }
    // From now on the console stays above the full-screen draw.
    console->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    console->show();
    console->raise();
    console->activateWindow();
}

void NumberDrawScreen::onAddEntry()
{
    // While the confirmation shows (a double-click's second click arrives then), the box holds no entry.
    if (m_adding || m_closing || !m_panel || m_panel->participantSource() != NumberPanel::CustomerEntry ||
        m_entry->text().isEmpty())
        return;
    const QString entry = NumberRules::withoutSpaces(m_entry->text());
    m_entry->setText(entry);

    bool readable = m_participantFile.isOpen() && m_participantFile.seek(0);
    const QString known = readable ? Gbk::decode(TextFile::cutAtTerminator(m_participantFile.readAll())) : QString();
    if (readable && known.contains(entry, Qt::CaseSensitive)) {
        Dialogs::show(this, QStringLiteral("电话号码已经重复"), QStringLiteral("重复提示"), MessageIcon::Information);
        m_entry->clear();
        return;
    }
    const QByteArray line = Gbk::encode(entry + QStringLiteral("\r\n"));
    const bool written = readable && m_participantFile.seek(m_participantFile.size()) &&
                         m_participantFile.write(line) == line.size() && m_participantFile.flush();
    if (!written) {
        // A participant who is told nothing would believe the number was entered.
        Dialogs::show(this, QStringLiteral("无法写入参与号码文件“phonenum.txt”！"), QStringLiteral("错误"),
                      MessageIcon::Error);
        m_entry->clear();
        return;
    }
    prepareList();
    m_sequences->run(confirmAdded());
}

QCoro::Task<> NumberDrawScreen::confirmAdded()
{
    m_adding = true;
    m_entry->setReadOnly(true);
    m_entry->setText(confirmationText());
    const bool open = co_await m_sequences->pause(500);
    if (!open)
        co_return;
    m_adding = false;
    m_entry->setReadOnly(false);
    m_entry->clear();
}

void NumberDrawScreen::releaseFiles()
{
    if (m_participantFile.isOpen())
        m_participantFile.close();
}

void NumberDrawScreen::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // Its questions go first, then the screen.
    Dialogs::closeOver(this);
    if (m_winners && !m_shown.isEmpty())
        m_winners->setForfeitable(-1, 0);
    // A draw left in the middle: its record says so (a finished record stays as it is). Left before its
    // first winner, the draw is recorded when its list is ready; a list still being written is dropped.
    if (m_phase == Phase::Drawing && !m_record.isStarted() && m_listPool && m_chance.isValid() && m_preparation &&
        m_preparation->isDone())
        keepRecord();
    if (m_phase == Phase::Drawing)
        m_record.abandon();
    if (m_hall) {
        // Left before the draw: the sign-in ends with the screen. Left during it: the phones get the seed.
        if (m_phase == Phase::Waiting)
            m_hall->stop();
        else if (m_phase == Phase::Drawing)
            m_hall->endDraw(false);
    }
    if (m_preparation)
        m_preparation->cancel();
    m_banner->hide();
    m_arrow->hide();
    m_timer->stop();
    releaseFiles();
    if (m_soundStarted)
        m_sound->stop();
    // A draw that stopped or ended has reset the mode already; a confirmation made since is kept.
    if (m_phase == Phase::Waiting || m_phase == Phase::Drawing)
        m_state.setDrawMode(0);
    // The sequences end at their next step, on a later turn of the event loop: the screen is hidden now and
    // deleted once they have ended.
    m_sequences->close();
    if (m_sequences->running() > 0) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_sequences, &SequenceScope::allEnded, this, &QObject::deleteLater);
    }
    event->accept();
}
