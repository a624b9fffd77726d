#include "media/DrawDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QScreen *DrawDisplay::screenFor(int left)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // A display whose top edge is 0 first: draw screens put their top edge there.
    for (QScreen *screen : screens) {
        const QRect g = screen->geometry();
        if (left >= g.left() && left <= g.right() && g.top() <= 0 && g.bottom() >= 0)
            return screen;
    }
    for (QScreen *screen : screens) {
        const QRect g = screen->geometry();
        if (left >= g.left() && left <= g.right())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

void DrawDisplay::present(QWidget *window, int left, const QSize &size)
{
    QScreen *screen = screenFor(left);
    const QRect area = screen ? screen->geometry() : QRect(QPoint(left, 0), size);
    // The window must know its display before it is shown, or full screen lands on the primary one.
    window->setAttribute(Qt::WA_NativeWindow);
    if (QWindow *handle = window->windowHandle(); handle && screen)
        handle->setScreen(screen);
    const QSize wanted = size.isValid() && !size.isEmpty() ? size : area.size();
    window->setGeometry(QRect(area.topLeft(), wanted));
    if (wanted == area.size())
        window->showFullScreen();
    else
        window->show();
}
