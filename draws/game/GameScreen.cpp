#include "draws/game/GameScreen.h"

#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/game/DesignLayout.h"
#include "draws/game/SoundFolder.h"
#include "platform/Dialogs.h"
#include "platform/Sequence.h"
#include "platform/SoundPlayer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

QString GameScreen::endMessage()
{
    return QStringLiteral("此次抽奖活动已经全部结束,感谢大家的参与");
}

QString GameScreen::leaveQuestion()
{
    return QStringLiteral("要结束本次抽奖活动吗?");
}

// A top-level window of its own, without an owner: the console stays usable behind it.
GameScreen::GameScreen(AppState &state, const QString &formName, const QString &soundName)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_state(state),
      m_sounds(std::make_unique<SoundFolder>(soundName))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    const QSize size =
        m_state.drawScreenSize().isValid() ? m_state.drawScreenSize() : QSize(kDesignWidth, kDesignHeight);
    setGeometry(m_state.drawScreenLeft(), 0, size.width(), size.height());

    m_surface = new QWidget(this);
    m_surface->setObjectName(formName);
    m_surface->setGeometry(rect());
    m_stage = new AnimationStage(m_surface);
    m_stage->setObjectName(QStringLiteral("动画框1"));
    m_stage->setGeometry(m_surface->rect());
    m_stage->setDesignSize(QSize(kDesignWidth, kDesignHeight));
    m_layout = new DesignLayout(m_stage, this);
    m_player = new SoundPlayer(this);
    m_sequences = new SequenceScope(this);
    m_sequences->setHeldByDialogs(true);
}

GameScreen::~GameScreen()
{
    // A subclass ends first in its own destructor (endBeforeDestruction); this is the screen's own part.
    endBeforeDestruction();
}

void GameScreen::endBeforeDestruction()
{
    // Nothing is freed under an open box.
    Dialogs::closeOver(this);
    if (!m_closed)
        finishClosing();
    // A screen deleted with a sequence still suspended ends it here, while the screen is whole; the sequence
    // sees the scope closed and touches nothing.
    delete m_sequences;
    m_sequences = nullptr;
}

QString GameScreen::soundFile(const QString &name) const
{
    return m_sounds->file(name);
}

void GameScreen::endActivity()
{
    if (m_ending || m_closing)
        return;
    m_ending = true;
    m_stage->unwatchKeys();
    // The screen closes once the message is answered; a screen closed meanwhile (the console's shutdown) has
    // taken the message down with it.
    QCoro::connect(Dialogs::messageAsync(this, endMessage()), this, [this](MessageAnswer) {
        if (!m_closing)
            close();
    });
}

void GameScreen::askToLeave()
{
    if (m_closing || m_ending || m_asking)
        return;
    m_asking = true;
    // The screen's sequences hold while the question stands: nothing is decided behind it. A stray Enter
    // goes on with the activity.
    QCoro::connect(
        Dialogs::askAsync(this, leaveQuestion(), Dialogs::defaultTitle(), MessageIcon::Question, MessageAnswer::No),
        this, [this](bool yes) {
            m_asking = false;
            if (yes && !m_closing)
                close();
        });
}

void GameScreen::takeStep(std::function<void()> step)
{
    if (m_closing)
        return;
    if (!m_sequences->isHeld()) {
        step();
        return;
    }
    m_sequences->run(stepWhenFree(std::move(step)));
}

QCoro::Task<> GameScreen::stepWhenFree(std::function<void()> step)
{
    const bool open = co_await m_sequences->pause(0);
    if (!open)
        co_return;
    step();
}

void GameScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        askToLeave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GameScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_surface->setGeometry(rect());
    m_stage->setGeometry(m_surface->rect());
    m_layout->relayout();
}

void GameScreen::closeEvent(QCloseEvent *event)
{
    // Its questions go first, then the screen.
    Dialogs::closeOver(this);
    m_sequences->close();
    finishClosing();
    if (m_sequences->running() > 0) {
        // Sequences end on the next turn of the event loop: hidden now, deleted once they have.
        hide();
        event->ignore();
        if (testAttribute(Qt::WA_DeleteOnClose))
            connect(m_sequences, &SequenceScope::allEnded, this, &QObject::deleteLater, Qt::UniqueConnection);
        return;
    }
    event->accept(); // the window deletes itself
}

void GameScreen::finishClosing()
{
    if (m_closed)
        return;
    m_closed = true;
    m_closing = true;
    m_stage->unwatchKeys();
    // Every sound this screen started, its keypad's clicks included; other windows' sounds play on.
    for (SoundPlayer *player : findChildren<SoundPlayer *>())
        player->stopAll();
    m_sounds->remove();
    onClosing();
    m_state.setDrawMode(0);
}
