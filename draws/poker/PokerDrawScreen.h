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
    enum class Phase {
        Ready,       // the spin button waits
        Charging,    // held: the bar sweeps
        Spinning,    // the pointers turn, the button is disabled
        Registering, // the card may register: the keypad is open
        CardShown,   // the card stands (not registrable, or registered); space for the next participant
        Ended        // the activity time is over: no more spins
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
    void endOfActivity();
    void tell(const QString &text);
    bool holdsUnfinishedRegistrations() const;
    // Asks before closing an activity whose registrations would be lost; true to close.
    bool confirmLosingRegistrations();

    PokerPanel *m_panel;
    WinnersList *m_winners;
    Phase m_phase = Phase::Ready;
    PowerBar m_bar;
    PokerCard m_current;
    PokerCard m_localBest; // without a panel (tests of the screen alone)
    QDateTime m_end;
    bool m_leaveConfirmed = false;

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
