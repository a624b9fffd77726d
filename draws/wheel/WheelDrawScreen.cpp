/*
 * Takes one participant at a time through a spin of the wheel's needle and shows what it won.
 * spin() starts the needle fast, fastPhase() lets it slow down after a pause, and
 * onNeedleStopped() has WheelRules evaluate the angle, which ends in a win, no prize or a further
 * creep. nextParticipant() clears the result and brings the Start picture back. m_phase decides
 * which signals count, and m_spin numbers the spins so that a pause begun for an earlier one does
 * nothing when it ends. Quantities live in the panel's edit boxes and are lowered there on a win.
 */
#include "draws/wheel/WheelDrawScreen.h"

#include "draws/game/PacingChoice.h"
#include "platform/Clock.h"
#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "components/PictureButton.h"
#include "components/SpriteTemplate.h"
#include "draws/game/DesignLayout.h"
#include "draws/game/Keypad.h"
#include "draws/game/PrizeQuantity.h"
#include "draws/game/SoundFolder.h"
#include "draws/game/WinPanel.h"
#include "draws/wheel/WheelPanel.h"
#include "draws/wheel/WheelPrizeLabels.h"
#include "platform/Random.h"
#include "platform/Sequence.h"
#include "platform/SoundPlayer.h"
#include "platform/TimeScale.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace {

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

const QPoint kResultCorner(WheelGeometry::kResultLeft, WheelGeometry::kResultTop);

} // namespace

// The wheel type is taken once, here, so a later choice in the console does not change an open
// screen. The order of the steps matters: applyLayout() fills the needle template made by
// buildControls(), and onRelaidOut() scales the start pictures that applyLayout() cuts.
WheelDrawScreen::WheelDrawScreen(AppState &state, WheelPanel *panel, WinnersList *winners)
    : GameScreen(state, QStringLiteral("window3"), QStringLiteral("wheel")), m_panel(panel), m_winners(winners),
      m_type(state.wheelType())
{
    setObjectName(QStringLiteral("WheelDrawScreen"));
    setWindowTitle(QStringLiteral("转盘抽奖"));

    // Opening.
    Random::seedFromClock();
    m_winCount = 0;
    m_rules = std::make_unique<WheelRules>(m_type, state.winRule(),
                                           PrizeQuantity::ratioFromText(m_panel ? m_panel->ratioText() : QString()));
    buildControls();
    applyLayout();
    designLayout()->relayout();
    writeSounds();
    m_rules->startCycle();
    if (m_panel) {
        QList<qint64> quantities;
        // The pacing works with whole, non-negative quantities: a box read as 2.7 counts as 2 and
        // one read as -3 as 0. They are taken at opening, and win() reports each numbered prize to
        // the pacing afterwards.
        for (int prize = 1; prize <= m_panel->prizeCount(m_type); ++prize)
            quantities << static_cast<qint64>(
                std::max(0.0, std::trunc(PrizeQuantity::readNumber(m_panel->quantityBox(m_type, prize)->text()))));
        m_pacing = m_panel->pacing()->pacingFrom(Clock::now(), quantities);
    }
}

WheelDrawScreen::~WheelDrawScreen()
{
    // Its sequences end and its onClosing() runs while its members are whole.
    endBeforeDestruction();
}

void WheelDrawScreen::buildControls()
{
    AnimationStage *stage = this->stage();
    DesignLayout *layout = designLayout();
    connect(layout, &DesignLayout::relaidOut, this, &WheelDrawScreen::onRelaidOut);
    stage->watchKeys(400, {32});
    // Unlike the two connections below, this one is not queued, so the rules see a move while the
    // stage reports it and can change the speed at that very position.
    connect(stage, &AnimationStage::spritePositionChanged, this, [this](int id, int, int) { onNeedleMoved(id); });
    // Queued: the evaluation and the space bar (its end message) never run inside the stage's own step.
    // The result is a step of the screen's sequences: it waits while a question stands over the screen.
    connect(
        stage, &AnimationStage::rotationStopped, this,
        [this](int id) { takeStep([this, id] { onNeedleStopped(id); }); }, Qt::QueuedConnection);
    connect(
        stage, &AnimationStage::watchedKeyPressed, this,
        [this](int key, Qt::KeyboardModifiers) {
            if (key == 32)
                nextParticipant();
        },
        Qt::QueuedConnection);

    m_needleTemplate = new SpriteTemplate(QStringLiteral("动画物体1"), this);
    m_noPrizePanel =
        std::make_unique<WinPanel>(stage, QStringLiteral("动画物体2"), picture(QStringLiteral("noprize_panel")), this);
    m_winPanel =
        std::make_unique<WinPanel>(stage, QStringLiteral("动画物体3"), picture(QStringLiteral("win_panel")), this);

    m_start = new QLabel(surface());
    m_start->setObjectName(QStringLiteral("图片框1"));
    m_start->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() picks up the press and calls spin().
    m_start->installEventFilter(this);
    m_startPulse = new QTimer(this);
    connect(m_startPulse, &QTimer::timeout, this, [this] {
        // The frames are empty until onRelaidOut() has scaled them, and the modulo below would
        // then divide by zero. While the picture is hidden the pulse pauses at its current frame.
        if (m_startFrames.empty() || m_start->isHidden())
            return;
        m_startFrame = (m_startFrame + 1) % int(m_startFrames.size());
        m_start->setPixmap(m_startFrames[std::size_t(m_startFrame)]);
    });

    m_counter = new QLabel(QStringLiteral("0"), surface());
    m_counter->setObjectName(QStringLiteral("透明标签2"));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setAttribute(Qt::WA_TranslucentBackground);

    m_prizeLabel = new QLabel(surface());
    m_prizeLabel->setObjectName(QStringLiteral("透明标签1"));
    layout->place(m_prizeLabel, QRect(WheelGeometry::kPrizeLabel.left, kParked, WheelGeometry::kPrizeLabel.width,
                                      WheelGeometry::kPrizeLabel.height));
    m_prizeLabel->setAlignment(Qt::AlignCenter);
    m_prizeLabel->hide();

    m_noPrizePicture = new QLabel(surface());
    m_noPrizePicture->setObjectName(QStringLiteral("图片框2"));
    m_noPrizePicture->setPixmap(QPixmap::fromImage(picture(QStringLiteral("noprize_picture"))));
    m_noPrizePicture->setScaledContents(true);
    layout->place(m_noPrizePicture, QRect(WheelGeometry::kNoPrizePicture.left, kParked,
                                          WheelGeometry::kNoPrizePicture.width, WheelGeometry::kNoPrizePicture.height));
    m_noPrizePicture->hide();

    m_continue = new PictureButton(surface());
    m_continue->setObjectName(QStringLiteral("超级按钮1"));
    m_continue->setNormalPicture(QPixmap::fromImage(picture(QStringLiteral("continue"))));
    m_continue->setHotPicture(QPixmap::fromImage(picture(QStringLiteral("continue_hot"))));
    layout->place(m_continue, QRect(WheelGeometry::kContinueButton.left, kParked, WheelGeometry::kContinueButton.width,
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
    const KeypadLayout keys = config.layout;
    // Reads m_prizeName when the number is entered, not when the prize is won, so the name must
    // stay in place as long as the keypad is open. It is the whole name, not the shortened text of
    // the label.
    config.commit = [this](const QString &phone) {
        if (m_winners)
            m_winners->appendWinnerRow(phone, QStringLiteral("转盘奖"), m_prizeName);
    };
    // Clears the result from the screen but leaves m_phase at Result. The Start picture returns
    // only through nextParticipant().
    config.onClose = [this] {
        m_prizeLabel->hide();
        m_winPanel->hide();
        m_noPrizePanel->hide();
    };
    m_keypad = new Keypad(surface(), config, this);
    layout->placeKeypad(m_keypad, keys);
}

void WheelDrawScreen::applyLayout()
{
    const WheelGeometry::Layout &l = WheelGeometry::layout(m_type);
    // The picture numbers follow the type of the layout that was returned, so that pictures and
    // measurements belong together.
    const int type = l.wheelType;
    stage()->setBackgroundPicture(WheelPrizeLabels::wheelPicture(type, m_panel));
    stage()->setMarginPicture(picture(QStringLiteral("backdrop%1").arg(type)),
                              QPoint(WheelGeometry::kBackdropMarginX, WheelGeometry::kBackdropMarginY));
    m_needleTemplate->setPicture(picture(QStringLiteral("needle%1").arg(type)));
    m_needleTemplate->setSize(QSize(l.needleWidth, l.needleHeight));

    designLayout()->place(m_counter, toRect(l.counterLabel));

    const QRect start = toRect(l.startButton);
    designLayout()->place(m_start, start);
    const QImage strip = picture(QStringLiteral("start%1").arg(type));
    m_startPictures.clear();
    // The frames lie side by side in one strip, each as wide as the start button: with a width of
    // 100, frame 2 is cut from x = 200. They are kept at design size, as the source for every
    // later scaling.
    for (int f = 0; f < WheelGeometry::kStartFrames; ++f)
        m_startPictures.push_back(strip.copy(f * start.width(), 0, start.width(), start.height()));
    m_startPulse->start(TimeScale::scaledPeriod(kStartPulseMs));

    m_needle = stage()->createSprite(*m_needleTemplate, l.needleLeft, l.needleTop);
}

// Falls back to the no-prize panel's sprite whenever the win panel is not shown, even if neither
// panel is up.
int WheelDrawScreen::resultSprite() const
{
    return m_winPanel->isShown() ? m_winPanel->spriteId() : m_noPrizePanel->spriteId();
}

void WheelDrawScreen::onRelaidOut()
{
    // Fonts go in the style sheets: the console's style sheet, which this window inherits, overrides setFont.
    m_prizeLabel->setStyleSheet(
        QStringLiteral("color: #b00c1c; font-size: %1px; font-weight: bold;").arg(designLayout()->scaledPixels(22)));
    // A font from a style sheet reaches font() only once the widget is polished. showPrizeName()
    // measures with font(), so without this call it would shorten the name by the old size.
    m_prizeLabel->ensurePolished();
    if (!m_prizeName.isEmpty())
        showPrizeName(m_prizeName);
    fitCounter();

    m_startFrames.clear();
    // Scaled from the design-size pictures each time, never from the last result, so repeated
    // resizing does not blur them further.
    for (const QImage &frame : m_startPictures)
        m_startFrames.push_back(
            QPixmap::fromImage(frame.scaled(m_start->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    if (!m_startFrames.empty())
        m_start->setPixmap(m_startFrames[std::size_t(m_startFrame) % m_startFrames.size()]);
}

// A label 100 wide and 40 high starts at int(34.4) = 34 pixels and shrinks until the text is at
// most 100 - 10 = 90 wide. It stops at 8 pixels even if the text is still wider. The font measured
// here must match the family and weight in the style sheet below, or the fit would be wrong.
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
    soundFolder().write(QStringLiteral(":/sounds/wheel/Winning.mp3"), kFanfare);
    soundFolder().write(QStringLiteral(":/sounds/wheel/inputphone.mp3"), kAskPhone);
}

void WheelDrawScreen::startRotation(const WheelRules::Rotation &r)
{
    stage()->startRotation(m_needle, r.step, r.intervalMs, 0, r.durationMs.value_or(0));
}

void WheelDrawScreen::countDay(DailyCounter counter) const
{
    // The log of the layout this screen shows, whatever the panel has chosen since.
    DailyDrawLog::bumpDailyCount(appState().runDirectory(), DailyDrawLog::wheelLogName(m_rules->wheelType()), counter);
}

// Raising m_spin makes pauses of earlier spins out of date. The phase is set before fastPhase() is
// called because a QCoro task starts running at once and itself moves the phase on to Slowing.
void WheelDrawScreen::spin()
{
    // One spin at a time: a press counts only while the Start picture shows.
    if (isClosing() || m_phase != Phase::Idle)
        return;
    const int spin = ++m_spin;
    countDay(DailyCounter::Plays);
    m_start->hide();
    startRotation(m_rules->beginSpin());
    m_phase = Phase::Fast;
    sequences().run(fastPhase(spin));
}

QCoro::Task<> WheelDrawScreen::fastPhase(int spin)
{
    const int ms = WheelRules::fastPhaseMs(Random::uniform(3));
    const bool open = co_await sequences().pause(ms);
    // Suppose spin 4 is left with the space bar and a new one begins: m_spin goes to 5 and then 6.
    // When the pause of spin 4 ends, 4 no longer matches, and the new needle is not slowed too
    // early.
    if (!open || spin != m_spin)
        co_return;
    m_rules->beginSlowing();
    m_phase = Phase::Slowing;
}

// Moves during the fast phase are ignored. Once slowing, the rules are asked at each move and
// return a rotation only when the speed has to change.
void WheelDrawScreen::onNeedleMoved(int id)
{
    if (id != m_needle || isClosing() || m_phase != Phase::Slowing)
        return;
    if (const auto r = m_rules->onNeedleMoved())
        startRotation(*r);
}

// The angle must be read before the sprite is destroyed. Since m_needle then names the new sprite,
// a stop still queued for the old one is turned away in onNeedleStopped().
void WheelDrawScreen::stopNeedle()
{
    // A new needle at the old one's angle: the rotation ends where it stands, without a stop to evaluate.
    const int angle = stage()->model().spriteAngle(m_needle);
    stage()->destroySprite(m_needle);
    const WheelGeometry::Layout &l = WheelGeometry::layout(m_type);
    m_needle = stage()->createSprite(*m_needleTemplate, l.needleLeft, l.needleTop);
    stage()->model().setSpriteAngle(m_needle, angle);
}

// A prize needs both stock in its box and the pacing's consent at this moment. Without a panel
// there is no box, so no prize is available.
bool WheelDrawScreen::available(int prize) const
{
    const QLineEdit *box = m_panel ? m_panel->quantityBox(m_rules->wheelType(), prize) : nullptr;
    return box && PrizeQuantity::isAvailable(box->text()) && m_pacing.allows(prize, Clock::now());
}

// Arrives through the queue and may wait behind a question, so the needle may have been replaced
// or the phase changed by now; the first check drops such a stop.
void WheelDrawScreen::onNeedleStopped(int id)
{
    if (id != m_needle || isClosing() || m_phase != Phase::Slowing)
        return;
    const QLineEdit *white = m_panel ? m_panel->nameBox(3, 5) : nullptr;
    const bool whiteNamed = m_rules->wheelType() == 3 && white && !white->text().isEmpty();
    const WheelRules::Evaluation e = m_rules->evaluate(
        stage()->model().spriteAngle(m_needle), [this](int prize) { return available(prize); }, whiteNamed);
    const bool creeping = e.outcome == WheelRules::Outcome::Creep || e.outcome == WheelRules::Outcome::CreepAway;
    // A creeping needle stays in Slowing, so its next stop comes back here and is evaluated again.
    // Every other outcome is final and must set Result before win() or presentWin() runs, because
    // the phone reminder checks for it.
    if (!creeping)
        m_phase = Phase::Result;
    switch (e.outcome) {
    case WheelRules::Outcome::Win: win(e.prize); break;
    // Relies on WhitePrize being returned only when whiteNamed was true, as white can be null
    // otherwise.
    case WheelRules::Outcome::WhitePrize: presentWin(white->text()); break;
    case WheelRules::Outcome::NoPrize: showNoPrize(); break;
    case WheelRules::Outcome::Creep: startRotation(WheelRules::creep()); break;
    case WheelRules::Outcome::CreepAway: startRotation(WheelRules::creepAway()); break;
    case WheelRules::Outcome::Nothing: break;
    }
}

// For numbered prizes only: the white area goes straight to presentWin() and so changes neither
// the counter, the stock nor the pacing. The quantity drops at once, before any phone number is
// entered.
void WheelDrawScreen::win(int prize)
{
    const int type = m_rules->wheelType();
    const QString name = m_panel->nameBox(type, prize)->text();
    ++m_winCount;
    m_counter->setText(QString::number(m_winCount));
    fitCounter();
    QLineEdit *quantity = m_panel->quantityBox(type, prize);
    quantity->setText(PrizeQuantity::decreased(quantity->text()));
    m_pacing.recordWin(prize);
    presentWin(name);
}

void WheelDrawScreen::showPrizeName(const QString &name)
{
    m_prizeName = name;
    // Shown on one line and shortened to the field; the winners list gets the whole name.
    QString shown = name;
    // The pair is replaced first, so a Windows line end becomes one space instead of two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QFontMetrics metrics(m_prizeLabel->font());
    m_prizeLabel->setText(metrics.elidedText(shown, Qt::ElideRight, m_prizeLabel->width() - 8));
    m_prizeLabel->setToolTip(name);
}

// Shared by numbered prizes and the white area, which is why the daily count of wins is raised
// here and not in win().
void WheelDrawScreen::presentWin(const QString &name)
{
    showPrizeName(name);
    sound().play(soundFile(kFanfare));
    m_noPrizePanel->hide();
    m_winPanel->showAt(kResultCorner);
    m_keypad->show();
    designLayout()->placeAt(m_prizeLabel, QPoint(WheelGeometry::kPrizeLabel.left, WheelGeometry::kPrizeLabel.top));
    m_prizeLabel->show();
    m_prizeLabel->raise();
    m_keypad->edit()->setFocus();
    countDay(DailyCounter::Wins);
    sequences().run(askForThePhone(m_spin));
}

QCoro::Task<> WheelDrawScreen::askForThePhone(int spin)
{
    const bool open = co_await sequences().pause(2000);
    // Not for a result cleared meanwhile, nor once the number is in.
    if (!open || spin != m_spin || m_phase != Phase::Result || !m_keypad->isShown())
        co_return;
    sound().play(soundFile(kAskPhone));
}

void WheelDrawScreen::showNoPrize()
{
    m_winPanel->hide();
    m_noPrizePanel->showAt(kResultCorner);
    designLayout()->placeAt(m_noPrizePicture,
                            QPoint(WheelGeometry::kNoPrizePicture.left, WheelGeometry::kNoPrizePicture.top));
    designLayout()->placeAt(m_continue,
                            QPoint(WheelGeometry::kContinueButton.left, WheelGeometry::kContinueButton.top));
    m_noPrizePicture->show();
    m_continue->show();
    // The button is raised last so that it lies above the picture where they overlap.
    m_noPrizePicture->raise();
    m_continue->raise();
}

// Serves both the continue button and nextParticipant(), so it hides the parts of either outcome.
// The phase is untouched: after the continue button, the space bar is still needed before another
// spin.
void WheelDrawScreen::dismiss()
{
    m_noPrizePicture->hide();
    m_continue->hide();
    m_keypad->hide();
    m_prizeLabel->hide();
    m_winPanel->hide();
    m_noPrizePanel->hide();
}

bool WheelDrawScreen::everythingGiven() const
{
    if (!m_panel)
        return false;
    const int type = m_rules->wheelType();
    const int numbered = WheelGeometry::layout(type).prizeCount; // the white area has no quantity
    QStringList quantities;
    for (int prize = 1; prize <= numbered; ++prize)
        quantities.append(m_panel->quantityBox(type, prize)->text());
    return PrizeQuantity::allUsedUp(quantities);
}

// The spinning check must come before the phase is reset to Idle. Raising m_spin also silences a
// phone reminder still waiting. Stock is checked here, after the clearing, and not at the win
// itself, so the winner of the last prize can still enter a number.
void WheelDrawScreen::nextParticipant()
{
    if (isClosing())
        return;
    // A spin still under way is left: its needle stops where it stands and the next participant may spin at once.
    if (isSpinning())
        stopNeedle();
    ++m_spin;
    m_phase = Phase::Idle;
    dismiss();
    m_start->show();
    m_start->raise();
    if (everythingGiven())
        endActivity();
}

bool WheelDrawScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_start && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        spin();
        // The press is used up even when spin() refused it because of the phase.
        return true;
    }
    return GameScreen::eventFilter(watched, event);
}

// Stops only the pulse of the Start picture; the needle's handlers turn signals away themselves by
// asking isClosing().
void WheelDrawScreen::onClosing()
{
    m_startPulse->stop();
}
