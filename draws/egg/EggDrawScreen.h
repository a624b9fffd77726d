#pragma once
// The egg smashing screen (`EggDrawScreen`): six eggs on the sprite stage and a hammer that follows the mouse.
//
// How the pieces fit: EggRules decides (the winning egg, the ratio cycle, the prize class); the stage holds the
// eggs, the hammer and the results and answers which egg the hammer covers (`SpritesOverlap`); this screen wires
// the mouse and the space bar to them and shows the result: the broken egg with the prize or no-prize picture, and
// for a prize the win panel with the class and name of the prize and the keypad. Prize names and quantities live in
// the console's EggPanel, read when needed and written back after a win. Everything else a game screen needs (the
// scaled 1024×768 design, the private sound folder, the sequences and sounds, the end of the activity, Esc) comes
// from GameScreen.
//
// Phases and the input each takes:
// - Ready: the hammer follows the mouse; a press strikes, a release over an egg smashes it.
// - Smashing: a winning egg lies broken with its prize picture and the award waits 700 ms (a sequence); then the
//   fanfare plays and the prize is given at once: the win counted, the quantity decreased, the win panel and the
//   keypad shown. During the wait a press only takes its place in the ratio cycle (and lifts the hammer away), a
//   release smashes nothing, the space bar is ignored; Esc asks, and closing ends the wait with nothing given.
// - Done: the result stands; presses take their place in the ratio cycle, the keypad takes the number, the space
//   bar lays six whole eggs for the next participant (or ends the activity).
#include "draws/egg/EggRules.h"
#include "draws/game/PrizePacing.h"
#include "draws/game/GameScreen.h"

#include <QImage>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

class EggPanel;
class Keypad;
class QLabel;
class SpriteTemplate;
class WinPanel;
class WinnersList;

class EggDrawScreen : public GameScreen
{
    Q_OBJECT
public:
    enum class Phase { Ready, Smashing, Done };
    // How long a winning egg shows its prize before the fanfare and the win panel.
    static constexpr int kFanfareDelayMs = 700;

    EggDrawScreen(AppState &state, EggPanel *panel, WinnersList *winners);
    ~EggDrawScreen() override;

    const EggRules &rules() const { return m_rules; }
    // "均匀发放至": the prize classes paced from the screen's opening (off when not chosen).
    const PrizePacing &pacing() const { return m_pacing; }
    Phase phase() const { return m_phase; }
    Keypad *keypad() const { return m_keypad; }
    WinPanel *winPanel() const { return m_winPanel.get(); }
    int eggSprite(int egg) const { return m_eggs.at(std::size_t(egg - 1)); } // 1 to 6
    int hammerSprite() const { return m_hammer; }
    int resultSprite() const { return m_result; }
    // The class (1 to 3) of the prize the last smash won, once it is given; 0 before.
    int prizeClass() const { return m_prizeClass; }
    // Which egg (1 to 6) lies broken; 0 while all are whole.
    int brokenEgg() const { return m_broken; }
    bool isPointerHidden() const;

public slots:
    // The stage's mouse: the hammer follows, strikes on the press and smashes on the release.
    void onMouseMoved(const QPoint &position);
    void onPressed(const QPoint &position);
    void onReleased(const QPoint &position);
    // The space bar.
    void nextParticipant();

protected:
    void onClosing() override;

private:
    void buildControls();
    void layEggs();
    void replaceHammer(const QImage &picture, const QPoint &at);
    void destroyHammer();
    int eggUnderHammer() const;
    void onRelaidOut();
    void letterPrize();
    void hidePrize();
    void smash(int egg);
    QCoro::Task<> award(int prizeClass);
    void showPrize(int prizeClass);
    bool anyQuantity(QList<int> *available) const;
    void showPointer(bool shown);
    QPoint mouseOnStage() const;

    EggPanel *m_panel;
    WinnersList *m_winners;
    EggRules m_rules;
    PrizePacing m_pacing;

    std::array<SpriteTemplate *, 6> m_eggTemplates{};
    SpriteTemplate *m_hammerTemplate = nullptr;
    SpriteTemplate *m_prizeTemplate = nullptr;
    SpriteTemplate *m_noPrizeTemplate = nullptr;
    std::unique_ptr<WinPanel> m_winPanel;
    QLabel *m_prizeClassLabel = nullptr;
    QLabel *m_prizeNameLabel = nullptr;
    Keypad *m_keypad = nullptr;
    std::array<QImage, 6> m_whole;
    std::array<QImage, 6> m_brokenPictures;
    std::array<QImage, 3> m_prizePictures;
    QImage m_raised;
    QImage m_striking;

    std::array<int, 6> m_eggs{};
    int m_hammer = 0;
    int m_result = 0;
    int m_broken = 0;
    int m_prizeClass = 0;
    Phase m_phase = Phase::Ready;
    bool m_released = false; // keys are watched only after a release
};
