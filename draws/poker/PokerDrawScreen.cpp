#include "draws/poker/PokerDrawScreen.h"

#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "components/PictureButton.h"
#include "components/SpriteTemplate.h"
#include "draws/game/DesignLayout.h"
#include "draws/game/Keypad.h"
#include "draws/poker/PokerDial.h"
#include "draws/poker/PokerPanel.h"
#include "draws/poker/PokerRanking.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Random.h"
#include "platform/SoundPlayer.h"
#include "platform/TimeScale.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

namespace {

const QString kSpinSound = QStringLiteral(":/sounds/poker/spin.wav");

QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/pictures/poker/%1.png").arg(name));
}

QRect toRect(const PokerDial::Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

// Lines of whole phrases: a line breaks only after a phrase's closing mark (or a space), never inside "登记" or
// "手机号码". A phrase wider than the line on its own is left to the label's own wrapping.
QString wrappedAtPhrases(const QString &text, const QFontMetrics &metrics, int width)
{
    static const QString kPhraseEnds = QStringLiteral("，。：；！？、 ");
    QStringList phrases;
    QString phrase;
    for (const QChar c : text) {
        // The closing mark is added before the phrase is cut, so it stays at the end of its own
        // phrase and never starts a line.
        phrase += c;
        if (kPhraseEnds.contains(c)) {
            phrases << phrase;
            phrase.clear();
        }
    }
    if (!phrase.isEmpty())
        phrases << phrase;
    QString wrapped, line;
    for (const QString &next : std::as_const(phrases)) {
        // A phrase's trailing space does not count towards the width, as it is trimmed when the
        // line ends. With a width of 100, phrases of 60 and 50 give 110 and break between them. An
        // empty line takes its first phrase whatever its width, so no blank line is produced.
        if (!line.isEmpty() && metrics.horizontalAdvance(line + next.trimmed()) > width) {
            wrapped += line.trimmed() + QLatin1Char('\n');
            line.clear();
        }
        line += next;
    }
    return wrapped + line.trimmed();
}

} // namespace

QString PokerDrawScreen::cardPicture(const PokerCard &card)
{
    // The suit comes first, then the rank: suit 4 with rank 13 gives card_4_13.png.
    return QStringLiteral(":/pictures/poker/cards/card_%1_%2.png").arg(card.suit).arg(card.rank);
}

PokerDrawScreen::PokerDrawScreen(AppState &state, PokerPanel *panel, WinnersList *winners)
    : GameScreen(state, QStringLiteral("window7"), QStringLiteral("poker")), m_panel(panel), m_winners(winners)
{
    setObjectName(QStringLiteral("PokerDrawScreen"));
    setWindowTitle(QStringLiteral("扑克抽奖"));
    Random::seedFromClock();
    buildControls();

    // Opening: the sprites, the blank bar, the end time; the countdown runs from now.
    AnimationStage *stage = this->stage();
    const auto &rank = PokerDial::rankPointer(), &suit = PokerDial::suitPointer();
    m_rankPointer = stage->createSprite(*m_rankTemplate, rank.left, rank.top);
    m_suitPointer = stage->createSprite(*m_suitTemplate, suit.left, suit.top);
    m_backdrop =
        stage->createSprite(*m_panelTemplate, PokerDial::kKeypadBackdrop.left, PokerDial::kKeypadBackdrop.top, false);
    m_barFrame = stage->createSprite(*m_frameTemplate, PokerDial::kBarFrame.left, PokerDial::kBarFrame.top);
    // The box shows the best card of the run, which an earlier poker screen may have drawn.
    if (const PokerCard best = bestCard(); best.isValid()) {
        m_cardTemplate->setPicture(QImage(cardPicture(best)));
        m_bestSprite = stage->createSprite(*m_cardTemplate, PokerDial::kBestCard.left, PokerDial::kBestCard.top);
    }
    m_bar.reset();
    fill(PowerBar::blank());
    if (m_panel && m_panel->activity()) {
        // An activity the program was running when it stopped unexpectedly: its countdown and ranking go on.
        m_end = m_panel->activity()->end;
        for (const PokerPanel::Registration &r : m_panel->activity()->registrations)
            m_ranking->add(r.card, r.phone);
    } else {
        m_end = PokerRules::endTime(Clock::now(), m_panel ? m_panel->durationText() : QString());
        if (m_panel)
            m_panel->beginActivity(m_end);
    }
    m_countdown->setText(PokerRules::countdownText(PokerRules::secondsLeft(Clock::now(), m_end)));
    m_countdownTimer->start(TimeScale::scaledPeriod(1000));
    designLayout()->relayout();
}

PokerDrawScreen::~PokerDrawScreen()
{
    // Its sequences end and its onClosing() runs while its members are whole.
    endBeforeDestruction();
}

void PokerDrawScreen::buildControls()
{
    AnimationStage *stage = this->stage();
    DesignLayout *layout = designLayout();
    stage->setBackgroundPicture(picture(QStringLiteral("dial")));
    stage->setMarginPicture(picture(QStringLiteral("backdrop")),
                            QPoint(PokerDial::kBackdropMarginX, PokerDial::kBackdropMarginY));
    connect(layout, &DesignLayout::relaidOut, this, &PokerDrawScreen::onRelaidOut);
    // Queued: the card is read once the stage has finished its step; while a question stands over the screen, once
    // it has been answered.
    connect(
        stage, &AnimationStage::rotationStopped, this,
        [this](int id) { takeStep([this, id] { onPointerStopped(id); }); }, Qt::QueuedConnection);
    connect(
        stage, &AnimationStage::watchedKeyPressed, this,
        [this](int key, Qt::KeyboardModifiers) {
            if (key == 32)
                reset();
        },
        Qt::QueuedConnection);
    // Nothing is grabbed: while the screen is ready, a left press anywhere on it counts as a press of the spin
    // button, and the release that follows as its release.
    connect(stage, &AnimationStage::leftButtonPressed, this, [this](const QPoint &) {
        if (m_phase == Phase::Ready)
            charge();
    });
    connect(stage, &AnimationStage::leftButtonReleased, this, [this](const QPoint &) {
        if (m_phase == Phase::Charging)
            spin();
    });

    auto makeTemplate = [this](const char *name, const QImage &image) {
        auto *t = new SpriteTemplate(QString::fromUtf8(name), this);
        t->setPicture(image);
        return t;
    };
    m_rankTemplate = makeTemplate("动画物体1", picture(QStringLiteral("rank_pointer")));
    m_suitTemplate = makeTemplate("动画物体2", picture(QStringLiteral("suit_pointer")));
    m_cardTemplate = makeTemplate("动画物体3", QImage());
    m_frameTemplate = makeTemplate("动画物体4", picture(QStringLiteral("bar_frame")));
    m_panelTemplate = makeTemplate("动画物体5", picture(QStringLiteral("keypad_panel")));
    m_shownCardTemplate = makeTemplate("牌面", QImage());

    m_spinButton = new PictureButton(surface());
    m_spinButton->setObjectName(QStringLiteral("图形按钮1"));
    m_spinButton->setCursor(Qt::PointingHandCursor);
    m_spinButton->installEventFilter(this);
    layout->place(m_spinButton, toRect(PokerDial::kSpinButton));

    m_countdown = new QLabel(surface());
    m_countdown->setObjectName(QStringLiteral("倒计时标签"));
    m_countdown->setAlignment(Qt::AlignCenter);
    m_countdown->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->place(m_countdown, toRect(PokerDial::kCountdown));

    m_notice = new QLabel(surface());
    m_notice->setObjectName(QStringLiteral("提示标签"));
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_notice->setWordWrap(true);
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->place(m_notice, toRect(PokerDial::kNotice));

    // The ranking list is the screen's store of registrations, not something to look at: it stays hidden.
    m_ranking = new PokerRankingModel(this);
    m_rankingView = new QTreeView(surface());
    m_rankingView->setObjectName(QStringLiteral("超级列表框1"));
    m_rankingView->setRootIsDecorated(false);
    m_rankingView->setModel(m_ranking);
    layout->place(m_rankingView, toRect(PokerDial::kRankingList));
    m_rankingView->hide();

    m_powerTimer = new QTimer(this);
    m_powerTimer->setObjectName(QStringLiteral("时钟1"));
    connect(m_powerTimer, &QTimer::timeout, this, &PokerDrawScreen::onPowerTick);
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setObjectName(QStringLiteral("时钟2"));
    connect(m_countdownTimer, &QTimer::timeout, this, &PokerDrawScreen::onCountdownTick);

    KeypadConfig config = KeypadConfig::poker();
    for (int d = 0; d < 10; ++d)
        config.layout.digits[std::size_t(d)] = toRect(PokerDial::digitKey(d));
    config.layout.backspace = toRect(PokerDial::backspaceKey());
    config.layout.enter = toRect(PokerDial::enterKey());
    config.layout.edit = toRect(PokerDial::kPhoneEdit);
    const KeypadLayout keys = config.layout;
    config.commit = [this](const QString &phone) { register_(phone); };
    config.onClose = [this] { closeKeypadPanel(); };
    m_keypad = new Keypad(surface(), config, this);
    layout->placeKeypad(m_keypad, keys, 26);
}

void PokerDrawScreen::onRelaidOut()
{
    // Fonts go in the style sheets: the console's style sheet, which this window inherits, overrides setFont.
    const QSize shown = m_spinButton->size();
    // Each layout scales afresh from the stored picture, not from the last scaled one, so repeated
    // resizing does not blur it further. The aspect ratio is ignored so that the picture fills the
    // button exactly.
    auto scaled = [&](const QString &name) {
        return QPixmap::fromImage(picture(name).scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };
    m_spinButton->setNormalPicture(scaled(QStringLiteral("spin")));
    m_spinButton->setHotPicture(scaled(QStringLiteral("spin_hot")));
    m_spinButton->setPressedPicture(scaled(QStringLiteral("spin_pressed")));
    m_spinButton->setDisabledPicture(scaled(QStringLiteral("spin_disabled")));
    m_countdown->setStyleSheet(QStringLiteral("color: #ffd84a; background: transparent; font-size: %1px; "
                                              "font-weight: bold;")
                                   .arg(designLayout()->scaledPixels(27)));
    m_notice->setStyleSheet(QStringLiteral("color: #fff1c1; background: transparent; font-size: %1px; "
                                           "font-weight: bold;")
                                .arg(designLayout()->scaledPixels(16)));
    // Has to follow the new style sheet, because the line breaks depend on the font size just set.
    wrapNotice();
}

PokerCard PokerDrawScreen::bestCard() const
{
    // showCard stores a new best by the same choice, panel first and m_localBest without one. Both
    // places must agree, or a card would be judged against a stale best. Before the first card the
    // result is not valid, which the constructor checks.
    return m_panel ? m_panel->bestCard() : m_localBest;
}

void PokerDrawScreen::fill(const PowerBar::Fill &f)
{
    // The brush is set before each fill, so no fill depends on the colour the previous one left
    // behind.
    stage()->setBrushColor(f.blue ? QColor(0, 0, 255) : QColor(Qt::white));
    stage()->fillStageRect(f.left, f.top, f.right, f.bottom);
}

void PokerDrawScreen::tell(const QString &text)
{
    // The unwrapped text is kept because a new scale needs new breaks; wrapping the label's own
    // text again would keep the old ones.
    m_noticeText = text;
    wrapNotice();
    m_notice->raise();
}

void PokerDrawScreen::wrapNotice()
{
    // The font comes from the style sheet, which a new scale replaces: measure with the one in force.
    m_notice->ensurePolished();
    m_notice->setText(wrappedAtPhrases(m_noticeText, QFontMetrics(m_notice->font()), m_notice->contentsRect().width()));
}

void PokerDrawScreen::charge()
{
    // The phase check also covers direct calls, as this is a public slot: a second press during a
    // charge does not restart the bar.
    if (m_phase != Phase::Ready || isClosing())
        return;
    m_bar.charge();
    m_phase = Phase::Charging;
    m_powerTimer->start(TimeScale::scaledPeriod(PowerBar::kTickMs));
}

void PokerDrawScreen::onPowerTick()
{
    if (m_phase != Phase::Charging)
        return;
    // One call both moves the bar on and returns the piece to paint, so it is made once per tick
    // and its result is always painted; otherwise the bar on show and the power would part.
    fill(m_bar.tick());
}

void PokerDrawScreen::spin()
{
    if (m_phase != Phase::Charging || isClosing())
        return;
    m_powerTimer->stop();
    // The play is counted at the release, not at the press, so a charge let go by dropCharge costs
    // none.
    DailyDrawLog::bumpDailyCount(appState().runDirectory(), DailyDrawLog::pokerLogName(), DailyCounter::Plays);
    // Both pointers get this one duration, although their steps and intervals differ; that is what
    // brings them to a stand together.
    const int duration = PokerRules::spinDurationMs(m_bar.power());
    stage()->startRotation(m_rankPointer, PokerRules::kRankStep, PokerRules::kRankIntervalMs, 0, duration);
    stage()->startRotation(m_suitPointer, PokerRules::kSuitStep, PokerRules::kSuitIntervalMs, 0, duration);
    // Stays disabled while the card is shown or registered; reset enables it for the next
    // participant.
    m_spinButton->setEnabled(false);
    m_phase = Phase::Spinning;
    tell(QString());
    sound().play(kSpinSound, true);
}

void PokerDrawScreen::onPointerStopped(int id)
{
    // A stop reported after the screen closed (the report is queued) finds nothing to show.
    if (isClosing() || (id != m_rankPointer && id != m_suitPointer))
        return;
    // Both pointers stop together and each reports it: the card is read once, when both stand.
    const StageModel &model = stage()->model();
    if (model.isRotating(m_rankPointer) || model.isRotating(m_suitPointer))
        return;
    // The reports are queued, so the first may already find both pointers standing. showCard then
    // moves the phase on, and the second report matches neither branch. If the time ran out during
    // the spin, endOfActivity has left the pointers and the sound running: the stop then just
    // silences the sound, and the card is neither judged nor registered.
    if (m_phase == Phase::Spinning) {
        showCard();
    } else if (m_phase == Phase::Ended) {
        sound().stop();
    }
}

void PokerDrawScreen::showCard()
{
    sound().stop();
    const StageModel &model = stage()->model();
    m_current = PokerRules::cardAt(model.spriteAngle(m_rankPointer), model.spriteAngle(m_suitPointer));
    const QImage face(cardPicture(m_current));
    m_cardTemplate->setPicture(face);

    // Judged against the best card as it was before this draw; storing the new card first would
    // compare it with itself.
    const PokerRules::Judgement judged = PokerRules::judge(m_current, bestCard());
    if (judged.newBest) {
        if (m_panel)
            m_panel->setBestCard(m_current);
        else
            m_localBest = m_current;
        // The new best card takes the place of the former one in the box.
        if (m_bestSprite)
            stage()->destroySprite(m_bestSprite);
        m_bestSprite = stage()->createSprite(*m_cardTemplate, PokerDial::kBestCard.left, PokerDial::kBestCard.top);
    }
    // Asked separately from newBest: a card may be good enough to register without being the new
    // best, and the notice then leaves out the remark in brackets.
    if (judged.registers) {
        stage()->showSprite(m_backdrop, true);
        m_shownCardTemplate->setPicture(face);
        m_shownCard =
            stage()->createSprite(*m_shownCardTemplate, PokerDial::kKeypadCard.left, PokerDial::kKeypadCard.top);
        m_keypad->show();
        m_phase = Phase::Registering;
        tell(QStringLiteral("您抽到 %1%2，可以参加排名：请登记手机号码。")
                 .arg(m_current.name(), judged.newBest ? QStringLiteral("（当前最大）") : QString()));
    } else {
        m_phase = Phase::CardShown;
        tell(QStringLiteral("您抽到 %1，花色小于当前最大牌 %2，本次不能登记。请按空格键换下一位。")
                 .arg(m_current.name(), bestCard().name()));
    }
    // Set for both outcomes. During Registering, space therefore also moves on to the next
    // participant without a number being registered.
    stage()->watchKeys(400, {32});
}

void PokerDrawScreen::register_(const QString &phone)
{
    if (m_phase != Phase::Registering || isClosing())
        return;
    const int position = m_ranking->add(m_current, phone);
    if (m_panel)
        m_panel->addRegistration(m_current, phone);
    tell(QStringLiteral("已登记 %1，目前排第 %2 名。请按空格键换下一位。").arg(m_current.name()).arg(position + 1));
}

void PokerDrawScreen::closeKeypadPanel()
{
    // Can be called repeatedly, as the keypad's onClose, reset and endOfActivity all come here:
    // hiding again changes nothing, and a zero m_shownCard means there is no sprite to destroy.
    stage()->showSprite(m_backdrop, false);
    if (m_shownCard) {
        stage()->destroySprite(m_shownCard);
        m_shownCard = 0;
    }
    // Other phases stay as they are, which reset relies on when it tests for Ended after this
    // call.
    if (m_phase == Phase::Registering)
        m_phase = Phase::CardShown;
}

void PokerDrawScreen::reset()
{
    // Ready, Charging and Spinning are left out, so space cannot cut short a charge or a spin.
    if (isClosing() || (m_phase != Phase::Registering && m_phase != Phase::CardShown && m_phase != Phase::Ended))
        return;
    m_bar.reset();
    fill(PowerBar::blank());
    m_keypad->hide();
    m_keypad->edit()->clear();
    closeKeypadPanel();
    stage()->unwatchKeys();
    // A space press queued just before the end can still arrive after it. The bar is blanked, but
    // the screen must not return to Ready, and the notice about the end stays.
    if (m_phase == Phase::Ended)
        return;
    m_spinButton->setEnabled(true);
    m_phase = Phase::Ready;
    tell(QString());
}

void PokerDrawScreen::onCountdownTick()
{
    if (m_phase == Phase::Ended || isClosing())
        return;
    const QDateTime now = Clock::now();
    if (now >= m_end) {
        // Not behind a question: the end comes at the first tick after it has been answered.
        if (Dialogs::standing(this) > 0)
            return;
        endOfActivity();
        return;
    }
    m_countdown->setText(PokerRules::countdownText(PokerRules::secondsLeft(now, m_end)));
}

void PokerDrawScreen::endOfActivity(std::function<void()> then)
{
    // Once: the countdown and an early end asked for by the operator may both come.
    if (m_phase == Phase::Ended || isClosing()) {
        if (then && !isClosing())
            then();
        return;
    }
    // Whatever was going on stops here: the bar, an open keypad (its number would come too late), further spins.
    m_countdown->setText(PokerRules::endedText());
    m_powerTimer->stop();
    m_countdownTimer->stop();
    m_keypad->hide();
    m_keypad->edit()->clear();
    closeKeypadPanel();
    stage()->unwatchKeys();
    m_spinButton->hide();
    m_phase = Phase::Ended;
    tell(QStringLiteral("活动时间已结束，不再接受抽牌。"));

    // Ended before the prizes go to the winners' journal: a crash in between never hands them out twice.
    if (m_panel)
        m_panel->endActivity();
    const double q1 = m_panel ? m_panel->quantity(1) : 0, q2 = m_panel ? m_panel->quantity(2) : 0,
                 q3 = m_panel ? m_panel->quantity(3) : 0;
    const auto awards = m_ranking->ranking().awards(q1, q2, q3);
    for (const PokerRanking::Award &award : awards) {
        if (m_winners)
            m_winners->appendWinnerRow(award.phone, QStringLiteral("扑克奖"),
                                       m_panel ? m_panel->prizeName(award.prize) : QString());
    }
    // The wins counted are the winners recorded, not the prizes offered.
    if (!awards.empty())
        DailyDrawLog::bumpDailyCount(appState().runDirectory(), DailyDrawLog::pokerLogName(), DailyCounter::Wins,
                                     int(awards.size()));
    QCoro::connect(Dialogs::messageAsync(this, QStringLiteral("活动结束,请在前台报手机号查询中奖情况")), this,
                   [this, then](MessageAnswer) {
                       if (then && !isClosing())
                           then();
                   });
}

bool PokerDrawScreen::holdsUnfinishedRegistrations() const
{
    // After the end the rows are still in the model, but their prizes have been handed out, so
    // they no longer hold up a close.
    return m_phase != Phase::Ended && m_ranking->rowCount() > 0;
}

void PokerDrawScreen::dropCharge()
{
    if (m_phase != Phase::Charging)
        return;
    // If the release does arrive later, spin finds Ready instead of Charging and ignores it.
    m_powerTimer->stop();
    m_bar.reset();
    fill(PowerBar::blank());
    m_phase = Phase::Ready;
}

void PokerDrawScreen::askToEndEarly(std::function<void()> then)
{
    if (m_askingToEnd || isClosing())
        return;
    m_askingToEnd = true;
    QCoro::connect(Dialogs::askAsync(this,
                                     QStringLiteral("活动时间还没有结束，已有 %1 张牌登记。\n"
                                                    "现在结束活动，并按已登记的牌发奖吗?")
                                         .arg(m_ranking->rowCount()),
                                     Dialogs::defaultTitle(), MessageIcon::Question, MessageAnswer::No),
                   this, [this, then](bool yes) {
                       m_askingToEnd = false;
                       if (yes && !isClosing())
                           endOfActivity(then);
                   });
}

void PokerDrawScreen::closeSoon()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isClosing())
                close();
        },
        Qt::QueuedConnection);
}

bool PokerDrawScreen::settleBeforeShutdown(std::function<void()> settled)
{
    if (isClosing() || !holdsUnfinishedRegistrations())
        return true;
    dropCharge();
    askToEndEarly(std::move(settled));
    return false;
}

void PokerDrawScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        if (isClosing())
            return;
        // After the end nothing is left to lose.
        if (m_phase == Phase::Ended) {
            close();
            return;
        }
        dropCharge();
        if (holdsUnfinishedRegistrations()) {
            askToEndEarly([this] { closeSoon(); });
            return;
        }
    }
    GameScreen::keyPressEvent(event);
}

void PokerDrawScreen::closeEvent(QCloseEvent *event)
{
    // Esc and the console's end settle the registrations before they close; any other close (the window system,
    // a logout) asks here, the same question, and closes again once the activity has ended.
    if (!isClosing() && holdsUnfinishedRegistrations()) {
        dropCharge();
        event->ignore();
        askToEndEarly([this] { closeSoon(); });
        return;
    }
    GameScreen::closeEvent(event);
}

void PokerDrawScreen::onClosing()
{
    // Closed on purpose (its registrations settled or given up): nothing to carry on after a restart.
    if (m_panel)
        m_panel->endActivity();
    m_powerTimer->stop();
    m_countdownTimer->stop();
    sound().stop();
}

bool PokerDrawScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The order of the tests matters: the cast to QMouseEvent is valid only once the type is known
    // to be a mouse press or release.
    if (watched == m_spinButton &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (event->type() == QEvent::MouseButtonPress)
            charge();
        else
            spin();
        // The button still shows itself pressed and released.
        return false;
    }
    return GameScreen::eventFilter(watched, event);
}
