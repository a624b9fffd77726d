#pragma once
// What every game screen (wheel, eggs, dice, poker) is built on: a frameless top-level window placed at
// (`DrawScreenLeft`, 0) with the `DrawScreenSize`, covered by the sprite stage `动画框1` that shows the 1024×768
// design scaled to the display; the layout of the controls over the stage; the screen's private sound folder; its
// sequences and its sounds; the end of the activity; and Esc.
//
// How a screen uses it: derive from GameScreen and build in the constructor: stage() for the sprites, surface() as
// the parent of every control over the stage, designLayout() to place them, soundFolder() for the recordings played
// by name, sound() to play them. Whatever takes time (a wait before a fanfare, a pop-up growing) is a member
// coroutine started on sequences(): it suspends on the scope, returns to the event loop meanwhile, and ends,
// touching nothing, when the scope answers false (the screen closed). Each screen keeps an explicit phase and says in
// its header which input it takes while a sequence waits; its handlers check the phase first, so input during a wait
// is taken or ignored, never re-entered. When every prize is given the screen calls endActivity(). Closing, whichever
// way (Esc after its question, the end of the activity, the console's shutdown), runs the same end: keys unwatched,
// every sound of the screen stopped (and only those), the sound folder removed, onClosing() for the screen's own
// part, `DrawMode` back to 0; the screen is hidden at once and deleted once its sequences have ended. Winners
// already committed stay in the winners list. Questions do not nest: they are awaited, and while one stands over
// the screen its sequences hold at their next step; a screen that closes takes its questions down first.
#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class AnimationStage;
class AppState;
class DesignLayout;
class SequenceScope;
class SoundFolder;
class SoundPlayer;

class GameScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 768;
    // "此次抽奖活动已经全部结束,感谢大家的参与"
    static QString endMessage();
    // The question Esc asks before it ends the activity.
    static QString leaveQuestion();

    // formName: the name of the window's surface (`window3`, `window6`); soundName names the sound folder.
    GameScreen(AppState &state, const QString &formName, const QString &soundName);
    ~GameScreen() override;

    AnimationStage *stage() const { return m_stage; }
    DesignLayout *designLayout() const { return m_layout; }
    SoundFolder &soundFolder() const { return *m_sounds; }
    // The screen's sounds; closing the screen stops them and nothing else.
    SoundPlayer &sound() const { return *m_player; }
    // The screen's sequences: closing the screen ends them at their next step, and the screen is deleted only
    // once they have ended.
    SequenceScope &sequences() const { return *m_sequences; }
    // Where a recording of the screen was written; empty when it was not, or once the screen has closed.
    QString soundFile(const QString &name) const;
    bool isClosing() const { return m_closing; }

    // The console is closing with this screen open: what the screen holds that belongs among the run's winners is
    // settled first. True: nothing to settle. False: the screen asks the operator (without a loop of its own) and
    // the console stays open meanwhile; `settled` runs once it has been settled (the operator chose to end), never
    // when the operator chose to go on.
    virtual bool settleBeforeShutdown(std::function<void()> settled)
    {
        Q_UNUSED(settled);
        return true;
    }

public slots:
    // Esc: asks whether to end the activity and closes the screen on Yes.
    void askToLeave();

protected:
    AppState &appState() const { return m_state; }
    QWidget *surface() const { return m_surface; }
    // Every prize is given: the keys are no longer watched (a held key repeats nothing), the end message, then the
    // screen closes. Runs once.
    void endActivity();
    // The screen's own part of closing (timers, pointer); runs once, before `DrawMode` is reset, whichever way
    // the screen goes (closed, or deleted without a close).
    virtual void onClosing() {}
    // Each screen calls this first in its destructor: its questions are taken down, its sequences end and
    // onClosing() runs while its own members are still whole.
    void endBeforeDestruction();
    // Esc's question stands.
    bool isAsking() const { return m_asking; }
    // Runs `step` (what a signal of the stage decides: a needle stopped, the dice rolled out; delivered from the
    // event loop): at once, or, while a question stands over the screen, as a step of its sequences once the
    // question is answered; never once the screen is closing.
    void takeStep(std::function<void()> step);

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishClosing();
    QCoro::Task<> stepWhenFree(std::function<void()> step);

    AppState &m_state;
    QWidget *m_surface = nullptr;
    AnimationStage *m_stage = nullptr;
    DesignLayout *m_layout = nullptr;
    std::unique_ptr<SoundFolder> m_sounds;
    SoundPlayer *m_player = nullptr;
    SequenceScope *m_sequences = nullptr;
    bool m_ending = false;
    bool m_asking = false;
    bool m_closing = false;
    bool m_closed = false;
};
