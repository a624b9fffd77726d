#pragma once
// The wheel draw screen (`WheelDrawScreen`): a wheel picture on the sprite stage and a needle above it.
//
// How the pieces fit: WheelRules decides everything (which prize the needle's angle touches, the ratio
// cycle, the slowing and the creeping); the stage turns the needle and reports its moves and stops; this
// screen only wires the two together and shows the results: the win panel with the keypad, the no-prize
// panel, the counter. Prize names and quantities live in the console's WheelPanel, read when needed and
// written back after a win. The screen is designed at 1024×768: the stage shows that design scaled to the
// display and centred, and every control over the stage is placed by its design rectangle through the same
// transform (position and font size), so the screen looks the same on a 1024×768 monitor and on a projector.
//
// Phases and the input each takes:
// - Idle: the Start picture shows; a press on it spins.
// - Fast: the needle turns at full speed while a sequence waits the fast phase (1.5, 2 or 3 s); then Slowing.
// - Slowing: every move of the needle slows it; its stop is evaluated, and a creep turns it on to be evaluated again.
// - Result: the win panel with the keypad (and 2 s after it the spoken request for the number), the no-prize panel
//   with its button, or, on a border of the eight-prize wheel, nothing.
// The space bar is taken in every phase: a spin still under way is left (its needle stops where it stands, and its
// sequence ends at its next step), the result is cleared, and the Start picture shows, ready at once; when every
// prize is given it ends the activity. Esc asks in every phase. A press on Start outside Idle, a stop or a move of
// the needle outside Slowing, and the keypad outside a win are ignored.
#include "draws/game/GameScreen.h"
#include "draws/game/Keypad.h"
#include "draws/game/PrizePacing.h"
#include "draws/wheel/WheelRules.h"
#include "records/DailyDrawLog.h"

#include <QImage>
#include <QPixmap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class AppState;
class Keypad;
class PictureButton;
class QLabel;
class QTimer;
class SpriteTemplate;
class WheelPanel;
class WinPanel;
class WinnersList;

class WheelDrawScreen : public GameScreen
{
    Q_OBJECT
public:
    enum class Phase { Idle, Fast, Slowing, Result };

    WheelDrawScreen(AppState &state, WheelPanel *panel, WinnersList *winners);
    ~WheelDrawScreen() override;

    Keypad *keypad() const { return m_keypad; }
    const WheelRules &rules() const { return *m_rules; }
    // "均匀发放至": the prizes paced from the screen's opening (off when not chosen).
    const PrizePacing &pacing() const { return m_pacing; }
    int needleId() const { return m_needle; }
    int resultSprite() const;
    int winCount() const { return m_winCount; }
    Phase phase() const { return m_phase; }
    // From the press of Start until the spin's result stands: no other spin can start meanwhile.
    bool isSpinning() const { return m_phase == Phase::Fast || m_phase == Phase::Slowing; }
    // The prize just won, whole (the label may show it shortened).
    QString prizeName() const { return m_prizeName; }

public slots:
    // `图片框1` pressed: a spin.
    void spin();
    // `物体位置已改变`: the slowing.
    void onNeedleMoved(int id);
    // `自动旋转停止`: the evaluation.
    void onNeedleStopped(int id);
    // `超级按钮1`.
    void dismiss();
    // The space bar.
    void nextParticipant();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void onClosing() override;

private:
    void buildControls();
    void applyLayout();
    void onRelaidOut();
    void fitCounter();
    void writeSounds();
    void startRotation(const WheelRules::Rotation &r);
    QCoro::Task<> fastPhase(int spin);
    QCoro::Task<> askForThePhone(int spin);
    void stopNeedle();
    bool available(int prize) const;
    void win(int prize);
    void presentWin(const QString &name);
    void showNoPrize();
    void showPrizeName(const QString &name);
    bool everythingGiven() const;
    void countDay(DailyCounter counter) const;

    WheelPanel *m_panel;
    WinnersList *m_winners;
    int m_type;
    std::unique_ptr<WheelRules> m_rules;
    PrizePacing m_pacing;

    SpriteTemplate *m_needleTemplate = nullptr;
    std::unique_ptr<WinPanel> m_winPanel;
    std::unique_ptr<WinPanel> m_noPrizePanel;
    QLabel *m_start = nullptr;
    std::vector<QImage> m_startPictures; // at design size
    std::vector<QPixmap> m_startFrames;  // at the size shown
    int m_startFrame = 0;
    QTimer *m_startPulse = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_prizeLabel = nullptr;
    QLabel *m_noPrizePicture = nullptr;
    PictureButton *m_continue = nullptr;
    Keypad *m_keypad = nullptr;

    int m_needle = 0;
    int m_winCount = 0;
    Phase m_phase = Phase::Idle;
    int m_spin = 0; // numbers the spins: a sequence of a spin the space bar left finds a newer number and ends
    QString m_prizeName;
};
