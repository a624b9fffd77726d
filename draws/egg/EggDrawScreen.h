#pragma once
// The egg smashing screen (`EggDrawScreen`): six eggs on the sprite stage and a hammer that follows the mouse.
//
// How the pieces fit: EggRules decides (the winning egg, the ratio cycle, the prize class); the stage holds the
// eggs, the hammer and the results and answers which egg the hammer covers (`SpritesOverlap`); this screen wires
// the mouse and the space bar to them and shows the result: the broken egg with the prize or no-prize picture, and
// for a prize the win panel with the keypad. Prize names and quantities live in the console's EggPanel, read when
// needed and written back after a win. Everything else a game screen needs (the scaled 1024×768 design, the
// private sound folder, waits that survive closing, the end of the activity, Esc) comes from GameScreen.
#include "draws/egg/EggRules.h"
#include "draws/game/GameScreen.h"

#include <QImage>

#include <array>
#include <memory>

class EggPanel;
class Keypad;
class SpriteTemplate;
class WinPanel;
class WinnersList;

class EggDrawScreen : public GameScreen
{
    Q_OBJECT
public:
    enum class Phase { Ready, Done };

    EggDrawScreen(AppState &state, EggPanel *panel, WinnersList *winners);
    ~EggDrawScreen() override;

    const EggRules &rules() const { return m_rules; }
    Phase phase() const { return m_phase; }
    Keypad *keypad() const { return m_keypad; }
    WinPanel *winPanel() const { return m_winPanel.get(); }
    int eggSprite(int egg) const { return m_eggs.at(std::size_t(egg - 1)); } // 1 to 6
    int hammerSprite() const { return m_hammer; }
    int resultSprite() const { return m_result; }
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
    void smash(int egg);
    bool anyQuantity(QList<int> *available) const;
    void showPointer(bool shown);
    QPoint mouseOnStage() const;

    EggPanel *m_panel;
    WinnersList *m_winners;
    EggRules m_rules;

    std::array<SpriteTemplate *, 6> m_eggTemplates{};
    SpriteTemplate *m_hammerTemplate = nullptr;
    SpriteTemplate *m_prizeTemplate = nullptr;
    SpriteTemplate *m_noPrizeTemplate = nullptr;
    std::unique_ptr<WinPanel> m_winPanel;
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
    bool m_smashing = false; // a release is being handled (it may wait 700 ms)
    bool m_released = false; // keys are watched only after a release
};
