#include "app/ActivityLauncher.h"

#include "draws/game/GameScreen.h"
#include "draws/phones/PhoneHall.h"
#include "media/DrawDisplay.h"
#include "platform/Dialogs.h"
#include "state/AppState.h"

#include <QWidget>

ActivityLauncher::ActivityLauncher(AppState &state, QWidget *console)
    : QObject(console), m_state(state), m_console(console)
{
}

void ActivityLauncher::setFactory(int drawMode, Factory factory)
{
    m_factories.insert(drawMode, std::move(factory));
}

void ActivityLauncher::startActivity()
{
    const int mode = m_state.drawMode();
    if (mode < 1 || mode > 6) {
        Dialogs::show(m_console,
                      m_state.uiLanguage() == 1 ? QStringLiteral("请先设定开奖方式再点击启动")
                                                : QStringLiteral("Please set the lottery method and then click Start."),
                      Dialogs::defaultTitle(), MessageIcon::Error);
        return;
    }
    if (QWidget *open = screen(mode)) {
        // Bring it to the front, restored if the operator minimised it.
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    const Factory factory = m_factories.value(mode);
    if (!factory)
        return;
    // The phones' results of the last activity end as the next one starts: its sign-in serves its own. The photo
    // sign-in's results stay for the photo draw, the next activity of the same mode.
    if (auto *hall = m_console ? m_console->findChild<PhoneHall *>(QStringLiteral("phoneHall"), Qt::FindDirectChildrenOnly)
                               : nullptr) {
        if (!(mode == 3 && hall->isPhoto()))
            hall->stop();
    }
    QWidget *created = factory();
    if (!created)
        return;
    m_screens.insert(mode, created);
    // Full screen on the display chosen for the draws.
    DrawDisplay::present(created, DrawDisplay::placeOf(m_state));
    created->raise();
    created->activateWindow();
}

void ActivityLauncher::stopActivity()
{
    m_state.setDrawMode(0);
}

QWidget *ActivityLauncher::screen(int drawMode) const
{
    QWidget *w = m_screens.value(drawMode);
    // A screen that is closing (hidden while its sequence unwinds) no longer counts as open.
    return w && w->isVisible() ? w : nullptr;
}

bool ActivityLauncher::settleBeforeShutdown(std::function<void()> settled)
{
    // The first screen that has something to settle asks; `settled` comes back here when it has been settled,
    // for the next one.
    const QList<int> modes = m_screens.keys();
    for (const int mode : modes) {
        auto *game = qobject_cast<GameScreen *>(screen(mode));
        if (game && !game->settleBeforeShutdown(settled))
            return false;
    }
    return true;
}

void ActivityLauncher::closeAll()
{
    for (const QPointer<QWidget> &screen : std::as_const(m_screens)) {
        if (screen)
            screen->close();
    }
}
