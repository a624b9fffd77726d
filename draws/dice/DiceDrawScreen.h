#pragma once
// The dice draw screen (`DiceDrawScreen`, form `window5`): three dice thrown across a felt table, a result
// pop-up that grows in the middle, the keypad for a winner's phone number and a prize strip scrolling along the
// top.
//
// How the pieces fit: GameScreen gives the window, the stage scaled to the display, the layout of the controls
// over it, the private sound folder, the sequences and the sounds. DiceRules decides what a throw wins; the prize
// table lives in the console's DicePanel, read when needed and written back after a win, and the prize strip shows
// the faces of the points that win at this moment. The stage flies and rolls the dice and reports when die 1 has
// rolled enough; the screen then draws the three faces and runs the result as a sequence: the pop-up grows, the
// throw is evaluated and shown, and a re-throw offer resets by itself after a while.
//
// Phases and the input each takes (the throw button counts a play on every click, whatever the phase):
// - Ready: dice standing; a throw rolls them.
// - Rolling: the dice fly and roll; a throw rolls them again.
// - Growing: the pop-up grows (a sequence of 150 short steps); a throw only counts, the space bar is ignored.
// - Result: a result stands; the space bar clears it (or ends the activity when every prize is given), the keypad
//   takes a winner's number. A re-throw offer resets by itself after 1.5 s unless the space bar did so first.
// - Ended: every prize is given and the end message is up; nothing more is taken.
// Esc asks in every phase; closing ends a running sequence at its next step.
#include "draws/game/GameScreen.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QList>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

class AlphaPicture;
class DicePanel;
class DicePopup;
class DicePrizeStrip;
class Keypad;
class PictureButton;
class QLabel;
class QTimer;
class SpriteTemplate;
class WinnersList;

class DiceDrawScreen : public GameScreen
{
    Q_OBJECT
public:
    enum class Phase {
        Ready,   // dice standing, waiting for a throw
        Rolling, // dice flying and rolling
        Growing, // the pop-up grows; the result is drawn but not shown
        Result,  // a result stands (no win, a win with or without a number, a re-throw about to reset)
        Ended,   // every prize is given: the end message, then the screen closes
    };

    DiceDrawScreen(AppState &state, DicePanel *panel, WinnersList *winners);
    ~DiceDrawScreen() override;

    Phase phase() const { return m_phase; }
    int dieSprite(int die) const { return m_dice[std::size_t(die - 1)]; } // die 1 to 3
    int backdropSprite() const { return m_backdrop; }
    // The class of the last prize won on this screen (1 to 3), 0 before the first win.
    int wonClass() const { return m_wonClass; }
    // The faces of the last throw, d1 d2 d3.
    QString thrownText() const { return m_thrown; }
    Keypad *keypad() const { return m_keypad; }
    DicePopup *popup() const { return m_popup; }
    DicePrizeStrip *prizeStrip() const { return m_strip; }

    static QString rollingSound() { return QStringLiteral("playshe.mp3"); }
    static QString winSound() { return QStringLiteral("playshe1.mp3"); }
    static QString noWinSound() { return QStringLiteral("playshe2.mp3"); }
    // How long each of the pop-up's growth steps lasts.
    static constexpr int kGrowthStepMs = 8;
    // The prize strip's timer: one repaint every 25 ms (40 a second, light on an idle screen), with the ticks of
    // 10 ms that fell due, at most kMostStripTicks.
    static constexpr int kStripFrameMs = 25;
    static constexpr int kMostStripTicks = 10;
    // How long the re-throw message stands before the screen resets by itself.
    static constexpr int kRethrowMs = 1500;

public slots:
    // `图形按钮1`.
    void throwDice();
    // `动画框1` animation finished.
    void onAnimationFinished(int id);
    // The space bar.
    void reset();

signals:
    // A result stands: its faces, picture and message are shown (a re-throw's reset is still to come).
    void resultShown();

protected:
    void onClosing() override;

private:
    void buildControls();
    void onRelaidOut();
    void onStripTimer();
    void placeDice();
    void standDice();
    void clearResult();
    void showFaces(const std::array<int, 3> &faces);
    QCoro::Task<> showResult(int result);
    void showStripFaces();
    void showPopupPicture();
    void win(int prize);
    void offerRethrow();
    QStringList quantityTexts() const;

    DicePanel *m_panel;
    WinnersList *m_winners;

    std::array<SpriteTemplate *, 3> m_dieTemplates{};
    SpriteTemplate *m_backdropTemplate = nullptr;
    std::array<int, 3> m_dice{};
    int m_backdrop = 0;
    QList<QImage> m_rollingFrames;
    std::array<QByteArray, 7> m_faceBytes; // the large faces' PNG bytes, 1 to 6

    PictureButton *m_throw = nullptr;
    DicePopup *m_popup = nullptr;
    std::array<QWidget *, 3> m_resultFaces{};
    QLabel *m_message = nullptr;
    AlphaPicture *m_facePicture = nullptr;
    DicePrizeStrip *m_strip = nullptr;
    QTimer *m_stripTimer = nullptr;
    QElapsedTimer m_stripClock; // real time since the strip last moved
    double m_stripCarry = 0;    // program time not yet spent on a tick
    Keypad *m_keypad = nullptr;

    // The operator's pop-up picture, kept while its file stays the same.
    QString m_pictureFile;
    QDateTime m_pictureStamp;
    qint64 m_pictureBytes = -1;
    QImage m_picture;

    Phase m_phase = Phase::Ready;
    QString m_thrown;
    int m_wonClass = 0;
    int m_result = 0; // numbers each result; the re-throw resets only the result it was offered on
};
