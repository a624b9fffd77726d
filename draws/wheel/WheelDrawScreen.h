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
#include "draws/wheel/Keypad.h"
#include "draws/wheel/WheelRules.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

class AnimationStage;
class AppState;
class Keypad;
class PictureButton;
class QLabel;
class QTemporaryDir;
class QTimer;
class SpriteTemplate;
class WheelPanel;
class WinnersList;

class WheelDrawScreen : public QWidget
{
    Q_OBJECT
public:
    WheelDrawScreen(AppState &state, WheelPanel *panel, WinnersList *winners);
    ~WheelDrawScreen() override;

    AnimationStage *stage() const { return m_stage; }
    Keypad *keypad() const { return m_keypad; }
    const WheelRules &rules() const { return *m_rules; }
    int needleId() const { return m_needle; }
    int resultSprite() const { return m_result; }
    int winCount() const { return m_winCount; }
    // Where the two recordings were written; empty once the screen has closed.
    QString soundFile(const QString &name) const;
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
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void applyLayout();
    // Places a control by its design rectangle; relayout() places it again whenever the presentation changes.
    void place(QWidget *control, const QRect &design);
    void placeAt(QWidget *control, const QPoint &designTopLeft);
    void relayout();
    int scaledPixels(double designPixels) const;
    void fitCounter();
    void writeSounds();
    void startRotation(const WheelRules::Rotation &r);
    bool available(int prize) const;
    void win(int prize);
    void presentWin(const QString &name);
    void showNoPrize();
    void showPrizeName(const QString &name);
    bool everythingGiven() const;
    void finishClosing(bool deleteAfter);
    bool closing() const { return m_closing; }

    AppState &m_state;
    WheelPanel *m_panel;
    WinnersList *m_winners;
    int m_type;
    std::unique_ptr<WheelRules> m_rules;

    QWidget *m_surface = nullptr; // the whole window; the stage and the controls lie on it
    AnimationStage *m_stage = nullptr;
    SpriteTemplate *m_needleTemplate = nullptr;
    SpriteTemplate *m_noPrizeTemplate = nullptr;
    SpriteTemplate *m_winTemplate = nullptr;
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
    KeypadLayout m_keypadDesign;
    QHash<QWidget *, QRect> m_design; // every placed control's rectangle in design pixels
    std::unique_ptr<QTemporaryDir> m_soundDir;

    int m_needle = 0;
    int m_result = 0;
    int m_winCount = 0;
    QString m_prizeName;
    int m_running = 0; // handlers waiting inside a nested event loop
    bool m_closing = false;
    bool m_closed = false;
};
