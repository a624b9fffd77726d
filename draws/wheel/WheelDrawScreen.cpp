#include "draws/wheel/WheelDrawScreen.h"

#include "app/AppState.h"
#include "components/AnimationStage.h"
#include "components/PictureButton.h"
#include "components/SpriteTemplate.h"
#include "draws/wheel/Keypad.h"
#include "draws/wheel/WheelPanel.h"
#include "platform/Dialogs.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/TimeScale.h"
#include "platform/Wait.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;
constexpr int kParked = 800; // below the screen until shown
constexpr int kStartPulseMs = 110;

const QString kFanfare = QStringLiteral("Winning.mp3");
const QString kAskPhone = QStringLiteral("inputphone.mp3");

QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/pictures/wheel/%1.png").arg(name));
}

QRect toRect(const WheelGeometry::Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

} // namespace

// A top-level window of its own, without an owner: the console stays usable behind it.
WheelDrawScreen::WheelDrawScreen(AppState &state, WheelPanel *panel, WinnersList *winners)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_state(state), m_panel(panel), m_winners(winners),
      m_type(state.wheelType())
{
    setObjectName(QStringLiteral("WheelDrawScreen"));
    setWindowTitle(QStringLiteral("转盘抽奖"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    // Opening.
    const QSize size =
        m_state.drawScreenSize().isValid() ? m_state.drawScreenSize() : QSize(kDesignWidth, kDesignHeight);
    setGeometry(m_state.drawScreenLeft(), 0, size.width(), size.height());
    Random::seedFromClock();
    m_winCount = 0;
    m_rules = std::make_unique<WheelRules>(m_type, m_state.winRule(),
                                           WheelRules::ratioFromText(m_panel ? m_panel->ratioText() : QString()));
    buildControls();
    applyLayout();
    relayout();
    writeSounds();
    m_rules->startCycle();
}

WheelDrawScreen::~WheelDrawScreen()
{
    if (!m_closed)
        finishClosing(false);
}

void WheelDrawScreen::buildControls()
{
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("window3"));
    m_surface->setGeometry(rect());

    m_stage = new AnimationStage(m_surface);
    m_stage->setObjectName(QStringLiteral("动画框1"));
    m_stage->setGeometry(m_surface->rect());
    m_stage->setDesignSize(QSize(kDesignWidth, kDesignHeight));
    connect(m_stage, &AnimationStage::presentationChanged, this, &WheelDrawScreen::relayout);
    m_stage->watchKeys(400, {32});
    connect(m_stage, &AnimationStage::spritePositionChanged, this, [this](int id, int, int) { onNeedleMoved(id); });
    // The evaluation and the space bar may wait inside a nested event loop; queued, they never run inside the
    // stage's own step.
    connect(m_stage, &AnimationStage::rotationStopped, this, &WheelDrawScreen::onNeedleStopped, Qt::QueuedConnection);
    connect(
        m_stage, &AnimationStage::watchedKeyPressed, this,
        [this](int key, Qt::KeyboardModifiers) {
            if (key == 32)
                nextParticipant();
        },
        Qt::QueuedConnection);

    m_needleTemplate = new SpriteTemplate(QStringLiteral("动画物体1"), this);
    m_noPrizeTemplate = new SpriteTemplate(QStringLiteral("动画物体2"), this);
    m_noPrizeTemplate->setPicture(picture(QStringLiteral("noprize_panel")));
    m_winTemplate = new SpriteTemplate(QStringLiteral("动画物体3"), this);
    m_winTemplate->setPicture(picture(QStringLiteral("win_panel")));

    m_start = new QLabel(m_surface);
    m_start->setObjectName(QStringLiteral("图片框1"));
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->installEventFilter(this);
    m_startPulse = new QTimer(this);
    connect(m_startPulse, &QTimer::timeout, this, [this] {
        if (m_startFrames.empty() || m_start->isHidden())
            return;
        m_startFrame = (m_startFrame + 1) % int(m_startFrames.size());
        m_start->setPixmap(m_startFrames[std::size_t(m_startFrame)]);
    });

    m_counter = new QLabel(QStringLiteral("0"), m_surface);
    m_counter->setObjectName(QStringLiteral("透明标签2"));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setAttribute(Qt::WA_TranslucentBackground);

    m_prizeLabel = new QLabel(m_surface);
    m_prizeLabel->setObjectName(QStringLiteral("透明标签1"));
    place(m_prizeLabel, QRect(WheelGeometry::kPrizeLabel.left, kParked, WheelGeometry::kPrizeLabel.width,
                              WheelGeometry::kPrizeLabel.height));
    m_prizeLabel->setAlignment(Qt::AlignCenter);
    m_prizeLabel->hide();

    m_noPrizePicture = new QLabel(m_surface);
    m_noPrizePicture->setObjectName(QStringLiteral("图片框2"));
    m_noPrizePicture->setPixmap(QPixmap::fromImage(picture(QStringLiteral("noprize_picture"))));
    m_noPrizePicture->setScaledContents(true);
    place(m_noPrizePicture, QRect(WheelGeometry::kNoPrizePicture.left, kParked, WheelGeometry::kNoPrizePicture.width,
                                  WheelGeometry::kNoPrizePicture.height));
    m_noPrizePicture->hide();

    m_continue = new PictureButton(m_surface);
    m_continue->setObjectName(QStringLiteral("超级按钮1"));
    m_continue->setNormalPicture(QPixmap::fromImage(picture(QStringLiteral("continue"))));
    m_continue->setHotPicture(QPixmap::fromImage(picture(QStringLiteral("continue_hot"))));
    place(m_continue, QRect(WheelGeometry::kContinueButton.left, kParked, WheelGeometry::kContinueButton.width,
                            WheelGeometry::kContinueButton.height));
    m_continue->hide();
    connect(m_continue, &QAbstractButton::clicked, this, &WheelDrawScreen::dismiss);

    KeypadConfig config = KeypadConfig::wheel();
    // The number block drawn on our win panel.
    for (int d = 0; d < 10; ++d)
        config.layout.digits[std::size_t(d)] = toRect(WheelGeometry::digitKey(d));
    config.layout.backspace = toRect(WheelGeometry::backspaceKey());
    config.layout.enter = toRect(WheelGeometry::enterKey());
    config.layout.edit = toRect(WheelGeometry::kPhoneEdit);
    m_keypadDesign = config.layout;
    config.commit = [this](const QString &phone) {
        if (m_winners)
            m_winners->appendWinnerRow(phone, QStringLiteral("转盘奖"), m_prizeName);
    };
    config.onClose = [this] {
        m_prizeLabel->hide();
        if (m_result) {
            m_stage->destroySprite(m_result);
            m_result = 0;
        }
    };
    m_keypad = new Keypad(m_surface, config, this);
}

void WheelDrawScreen::applyLayout()
{
    const WheelGeometry::Layout &l = WheelGeometry::layout(m_type);
    const int type = l.wheelType;
    m_stage->setBackgroundPicture(picture(QStringLiteral("wheel%1").arg(type)));
    m_stage->setMarginPicture(picture(QStringLiteral("backdrop%1").arg(type)),
                              QPoint(WheelGeometry::kBackdropMarginX, WheelGeometry::kBackdropMarginY));
    m_needleTemplate->setPicture(picture(QStringLiteral("needle%1").arg(type)));
    m_needleTemplate->setSize(QSize(l.needleWidth, l.needleHeight));

    place(m_counter, toRect(l.counterLabel));

    const QRect start = toRect(l.startButton);
    place(m_start, start);
    const QImage strip = picture(QStringLiteral("start%1").arg(type));
    m_startPictures.clear();
    for (int f = 0; f < WheelGeometry::kStartFrames; ++f)
        m_startPictures.push_back(strip.copy(f * start.width(), 0, start.width(), start.height()));
    m_startPulse->start(TimeScale::scaledPeriod(kStartPulseMs));

    m_needle = m_stage->createSprite(*m_needleTemplate, l.needleLeft, l.needleTop);
}

int WheelDrawScreen::scaledPixels(double designPixels) const
{
    return std::max(1, int(std::lround(designPixels * m_stage->presentationScale())));
}

void WheelDrawScreen::place(QWidget *control, const QRect &design)
{
    m_design.insert(control, design);
    control->setGeometry(m_stage->toWidget(design));
}

void WheelDrawScreen::placeAt(QWidget *control, const QPoint &designTopLeft)
{
    place(control, QRect(designTopLeft, m_design.value(control, control->geometry()).size()));
}

void WheelDrawScreen::relayout()
{
    // The stage fills the window; its presentation says where each design rectangle is shown.
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it)
        it.key()->setGeometry(m_stage->toWidget(it.value()));

    KeypadLayout keys = m_keypadDesign;
    for (QRect &rect : keys.digits)
        rect = m_stage->toWidget(rect);
    keys.backspace = m_stage->toWidget(keys.backspace);
    keys.enter = m_stage->toWidget(keys.enter);
    keys.edit = m_stage->toWidget(keys.edit);
    m_keypad->setLayout(keys);
    m_keypad->setEditFontPixels(scaledPixels(KeypadConfig().editFontPixels));

    // Fonts go in the style sheets: the console's style sheet, which this window inherits, overrides setFont.
    m_prizeLabel->setStyleSheet(
        QStringLiteral("color: #b00c1c; font-size: %1px; font-weight: bold;").arg(scaledPixels(22)));
    m_prizeLabel->ensurePolished();
    if (!m_prizeName.isEmpty())
        showPrizeName(m_prizeName);
    fitCounter();

    m_startFrames.clear();
    for (const QImage &frame : m_startPictures)
        m_startFrames.push_back(
            QPixmap::fromImage(frame.scaled(m_start->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    if (!m_startFrames.empty())
        m_start->setPixmap(m_startFrames[std::size_t(m_startFrame) % m_startFrames.size()]);
}

void WheelDrawScreen::fitCounter()
{
    // Bold digits as tall as the framed display allows, narrowed only when a long count would not fit.
    const QRect box = m_counter->rect();
    QFont font = m_counter->font();
    font.setFamily(QStringLiteral("DejaVu Sans")); // a true bold face for the digits
    font.setBold(true);
    int pixels = std::max(8, int(box.height() * 0.86));
    font.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(m_counter->text()) > box.width() - box.height() / 4) {
        --pixels;
        font.setPixelSize(pixels);
    }
    m_counter->setStyleSheet(
        QStringLiteral("color: #ffd84a; font-family: \"DejaVu Sans\"; font-size: %1px; font-weight: bold; "
                       "background: transparent;")
            .arg(pixels));
}

void WheelDrawScreen::writeSounds()
{
    // A private folder: the recordings never overwrite, nor later delete, files of the same names that an
    // operator keeps in the working directory.
    m_soundDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("prizedraw-wheel-XXXXXX")));
    if (!m_soundDir->isValid())
        return;
    Sound::exportResource(QStringLiteral(":/sounds/wheel/Winning.mp3"), soundFile(kFanfare));
    Sound::exportResource(QStringLiteral(":/sounds/wheel/inputphone.mp3"), soundFile(kAskPhone));
}

QString WheelDrawScreen::soundFile(const QString &name) const
{
    return m_soundDir && m_soundDir->isValid() ? m_soundDir->filePath(name) : QString();
}

void WheelDrawScreen::startRotation(const WheelRules::Rotation &r)
{
    m_stage->startRotation(m_needle, r.step, r.intervalMs, 0, r.durationMs.value_or(0));
}

void WheelDrawScreen::spin()
{
    if (m_closing)
        return;
    if (m_state.wheelType() >= 1 && m_state.wheelType() <= 4)
        DailyDrawLog::bumpDailyCount(m_state.runDirectory(), DailyDrawLog::wheelLogName(m_state.wheelType()),
                                     DailyCounter::Plays);
    m_start->hide();
    startRotation(m_rules->beginSpin());
    ++m_running;
    const bool waited = Wait::ms(WheelRules::fastPhaseMs(Random::uniform(3)), [this] { return closing(); });
    --m_running;
    if (!waited || m_closing) {
        if (m_running == 0 && m_closing)
            finishClosing(testAttribute(Qt::WA_DeleteOnClose));
        return;
    }
    m_rules->beginSlowing();
}

void WheelDrawScreen::onNeedleMoved(int id)
{
    if (id != m_needle || m_closing)
        return;
    if (const auto r = m_rules->onNeedleMoved())
        startRotation(*r);
}

bool WheelDrawScreen::available(int prize) const
{
    const QLineEdit *box = m_panel ? m_panel->quantityBox(m_rules->wheelType(), prize) : nullptr;
    return box && WheelRules::isAvailable(box->text());
}

void WheelDrawScreen::onNeedleStopped(int id)
{
    if (id != m_needle || m_closing)
        return;
    const QLineEdit *white = m_panel ? m_panel->nameBox(3, 5) : nullptr;
    const bool whiteNamed = m_rules->wheelType() == 3 && white && !white->text().isEmpty();
    const WheelRules::Evaluation e = m_rules->evaluate(
        m_stage->model().spriteAngle(m_needle), [this](int prize) { return available(prize); }, whiteNamed);
    switch (e.outcome) {
    case WheelRules::Outcome::Win: win(e.prize); break;
    case WheelRules::Outcome::WhitePrize: presentWin(white->text()); break;
    case WheelRules::Outcome::NoPrize: showNoPrize(); break;
    case WheelRules::Outcome::Creep: startRotation(WheelRules::creep()); break;
    case WheelRules::Outcome::CreepAway: startRotation(WheelRules::creepAway()); break;
    case WheelRules::Outcome::Nothing: break;
    }
}

void WheelDrawScreen::win(int prize)
{
    const int type = m_rules->wheelType();
    const QString name = m_panel->nameBox(type, prize)->text();
    ++m_winCount;
    m_counter->setText(QString::number(m_winCount));
    fitCounter();
    QLineEdit *quantity = m_panel->quantityBox(type, prize);
    quantity->setText(WheelRules::decreasedQuantity(quantity->text()));
    presentWin(name);
}

void WheelDrawScreen::showPrizeName(const QString &name)
{
    m_prizeName = name;
    // Shown on one line and shortened to the field; the winners list gets the whole name.
    QString shown = name;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QFontMetrics metrics(m_prizeLabel->font());
    m_prizeLabel->setText(metrics.elidedText(shown, Qt::ElideRight, m_prizeLabel->width() - 8));
    m_prizeLabel->setToolTip(name);
}

void WheelDrawScreen::presentWin(const QString &name)
{
    showPrizeName(name);
    if (const QString fanfare = soundFile(kFanfare); !fanfare.isEmpty())
        Sound::playMusic(fanfare);
    if (m_result)
        m_stage->destroySprite(m_result);
    m_result = m_stage->createSprite(*m_winTemplate, WheelGeometry::kResultLeft, WheelGeometry::kResultTop);
    m_keypad->show();
    placeAt(m_prizeLabel, QPoint(WheelGeometry::kPrizeLabel.left, WheelGeometry::kPrizeLabel.top));
    m_prizeLabel->show();
    m_prizeLabel->raise();
    m_keypad->edit()->clear();
    m_keypad->edit()->setFocus();
    if (m_state.wheelType() >= 1 && m_state.wheelType() <= 4)
        DailyDrawLog::bumpDailyCount(m_state.runDirectory(), DailyDrawLog::wheelLogName(m_state.wheelType()),
                                     DailyCounter::Wins);
    ++m_running;
    const bool waited = Wait::ms(2000, [this] { return closing(); });
    --m_running;
    if (!waited || m_closing) {
        if (m_running == 0 && m_closing)
            finishClosing(testAttribute(Qt::WA_DeleteOnClose));
        return;
    }
    if (const QString ask = soundFile(kAskPhone); !ask.isEmpty())
        Sound::playMusic(ask);
}

void WheelDrawScreen::showNoPrize()
{
    if (m_result)
        m_stage->destroySprite(m_result);
    m_result = m_stage->createSprite(*m_noPrizeTemplate, WheelGeometry::kResultLeft, WheelGeometry::kResultTop);
    placeAt(m_noPrizePicture, QPoint(WheelGeometry::kNoPrizePicture.left, WheelGeometry::kNoPrizePicture.top));
    placeAt(m_continue, QPoint(WheelGeometry::kContinueButton.left, WheelGeometry::kContinueButton.top));
    m_noPrizePicture->show();
    m_continue->show();
    m_noPrizePicture->raise();
    m_continue->raise();
}

void WheelDrawScreen::dismiss()
{
    m_noPrizePicture->hide();
    m_continue->hide();
    m_keypad->hide();
    m_prizeLabel->hide();
    if (m_result) {
        m_stage->destroySprite(m_result);
        m_result = 0;
    }
}

bool WheelDrawScreen::everythingGiven() const
{
    if (!m_panel)
        return false;
    const int type = m_rules->wheelType();
    const int numbered = WheelGeometry::layout(type).prizeCount; // the white area has no quantity
    for (int prize = 1; prize <= numbered; ++prize) {
        if (m_panel->quantityBox(type, prize)->text() != QLatin1String("0"))
            return false;
    }
    return true;
}

void WheelDrawScreen::nextParticipant()
{
    if (m_closing)
        return;
    dismiss();
    m_start->show();
    m_start->raise();
    if (everythingGiven()) {
        Dialogs::message(this, QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与"));
        close();
    }
}

bool WheelDrawScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_start && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        spin();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WheelDrawScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_surface->setGeometry(rect());
    m_stage->setGeometry(m_surface->rect());
    relayout();
}

void WheelDrawScreen::closeEvent(QCloseEvent *event)
{
    if (m_running > 0) {
        // A handler is still waiting: hide now, let it unwind, and close for good once it has.
        m_closing = true;
        hide();
        event->ignore();
        return;
    }
    finishClosing(false); // accepted: the window deletes itself
    event->accept();
}

void WheelDrawScreen::finishClosing(bool deleteAfter)
{
    if (m_closed)
        return;
    m_closed = true;
    m_closing = true;
    m_startPulse->stop();
    m_stage->unwatchKeys();
    Sound::stopMusic();
    if (m_soundDir) {
        m_soundDir->remove();
        m_soundDir.reset();
    }
    m_state.setDrawMode(0);
    if (deleteAfter)
        deleteLater();
}
