#pragma once
// The poker draw screen (`PokerDrawScreen`, form `window7`): a card dial on the sprite stage with a long pointer over
// the ranks and a short one over the suits, the best card so far, the countdown, the power bar and the spin button.
//
// How the pieces fit: PokerRules decides (the card the pointers read, the power a release gives, whether a card is
// the new best and may register, the countdown text); PowerBar keeps the bar's sweep; PokerRanking keeps the
// registered cards best first and hands out the prizes at the end; GameScreen gives the window, the stage shown
// scaled on any display, the layout of the controls over it and the orderly close. Prize names, quantities and the
// duration are read from the console's PokerPanel when needed; the panel also keeps the best card, which outlives
// the screen. This screen runs the two timers, turns the pointers and shows what the rules decided, in one state at
// a time (Phase).
#include "draws/game/GameScreen.h"
#include "draws/poker/PokerCard.h"
#include "draws/poker/PokerRules.h"

#include <QDateTime>
#include <QPointer>

class AppState;
class Keypad;
class PictureButton;
class PokerPanel;
class PokerRankingModel;
class QLabel;
class QTimer;
class QTreeView;
class SpriteTemplate;
class WinnersList;

class PokerDrawScreen : public GameScreen
{
    Q_OBJECT
public:
    // Input taken in each phase; everything else is ignored, never re-entered. Esc is taken in every phase: before
    // the end it asks first (whether to end now and hand out the prizes while registrations stand, else the general
    // question); after the end it closes at once. The countdown runs in every phase until the end.
    enum class Phase {
        Ready,       // a press of the spin button (or anywhere on the stage) charges
        Charging,    // held: the bar sweeps; only the release (it spins); Esc first drops the charge
        Spinning,    // the pointers turn, the button is disabled: nothing but Esc; the card is read once both stand
        Registering, // the keypad is open: its digits, backspace and one Enter; space for the next participant
        CardShown,   // the card stands (not registrable, or registered): space for the next participant
        Ended        // the activity time is over: no more spins; Esc closes without a question
    };
    PokerDrawScreen(AppState &state, PokerPanel *panel, WinnersList *winners);
    ~PokerDrawScreen() override;

    Phase phase() const { return m_phase; }
    PokerCard currentCard() const { return m_current; }
    PokerCard bestCard() const;
    const PowerBar &powerBar() const { return m_bar; }
    const PokerRankingModel &ranking() const { return *m_ranking; }
    QDateTime endTime() const { return m_end; }
    Keypad *keypad() const { return m_keypad; }
    int rankPointer() const { return m_rankPointer; }
    int suitPointer() const { return m_suitPointer; }
    int keypadBackdrop() const { return m_backdrop; }
    int bestCardSprite() const { return m_bestSprite; }
    int barFrame() const { return m_barFrame; }
    QTimer *powerTimer() const { return m_powerTimer; }
    QTimer *countdownTimer() const { return m_countdownTimer; }
    // Where a card's picture is ("…/card_4_13.png").
    static QString cardPicture(const PokerCard &card);

public slots:
    // `图形按钮1` pressed (or, while the screen is ready, the left button anywhere on it).
    void charge();
    // `时钟1`.
    void onPowerTick();
    // `图形按钮1` released.
    void spin();
    // `时钟2`.
    void onCountdownTick();
    // `自动旋转停止`: the card, once both pointers stand.
    void onPointerStopped(int id);
    // The watched space key: the next participant.
    void reset();

    // The console is closing: registrations that would be lost are settled first, after the same question Esc
    // asks. Yes ends the activity now, as the countdown would (prizes handed out, rows written), and `settled`
    // runs once its end message is answered; No keeps it going.
    bool settleBeforeShutdown(std::function<void()> settled) override;

protected:
    void onClosing() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void onRelaidOut();
    void fill(const PowerBar::Fill &fill);
    void showCard();
    void register_(const QString &phone);
    void closeKeypadPanel();
    // `then` runs once the end message has been answered (unless the screen has gone).
    void endOfActivity(std::function<void()> then = {});
    void tell(const QString &text);
    void wrapNotice();
    bool holdsUnfinishedRegistrations() const;
    // A held button is let go (its release may never come while a question is up): back to Ready, bar blank.
    void dropCharge();
    // Before the screen goes while registrations stand: asks whether to end the activity now (the question
    // stands without a loop of its own; 否 by default). Yes ends it, the prizes handed out, and runs `then` once
    // the end message is answered; No goes on.
    void askToEndEarly(std::function<void()> then);
    // Closes the screen on a later turn of the event loop, never inside the handler that decided it.
    void closeSoon();
    bool m_askingToEnd = false;

    QPointer<PokerPanel> m_panel; // the console's, which may go first when the program ends
    WinnersList *m_winners;
    Phase m_phase = Phase::Ready;
    PowerBar m_bar;
    PokerCard m_current;
    PokerCard m_localBest; // without a panel (tests of the screen alone)
    QDateTime m_end;
    QString m_noticeText; // the participant's line before it is wrapped into the label

    SpriteTemplate *m_rankTemplate = nullptr;  // `动画物体1`
    SpriteTemplate *m_suitTemplate = nullptr;  // `动画物体2`
    SpriteTemplate *m_cardTemplate = nullptr;  // `动画物体3`
    SpriteTemplate *m_frameTemplate = nullptr; // `动画物体4`
    SpriteTemplate *m_panelTemplate = nullptr; // `动画物体5`
    SpriteTemplate *m_shownCardTemplate = nullptr;
    int m_rankPointer = 0;
    int m_suitPointer = 0;
    int m_backdrop = 0;
    int m_barFrame = 0;
    int m_bestSprite = 0;
    int m_shownCard = 0;

    PictureButton *m_spinButton = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_notice = nullptr;
    QTreeView *m_rankingView = nullptr;
    PokerRankingModel *m_ranking = nullptr;
    Keypad *m_keypad = nullptr;
    QTimer *m_powerTimer = nullptr;
    QTimer *m_countdownTimer = nullptr;
};
