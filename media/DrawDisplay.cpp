/*
 * Picks the screen for a draw window and shows the window there. placeOf copies the choice out of
 * the application state, present asks screenFor for the screen, and screenFor describes Qt's
 * screens as plain records for find to choose from. find works on its arguments alone and answers
 * with a position in the list it was given.
 */
#include "media/DrawDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

DrawDisplay::Place DrawDisplay::placeOf(const AppState &state)
{
    return Place{state.drawDisplay(), state.drawScreenLeft(), state.drawScreenSize()};
}

DrawDisplay::Found DrawDisplay::find(const QList<DisplayInfo> &displays, const DrawDisplayIdentity &chosen, int left)
{
    if (displays.isEmpty())
        return {};
    const auto first = [&displays](const auto &matches) {
        for (int i = 0; i < displays.size(); ++i) {
            if (matches(displays[i]))
                return i;
        }
        return -1;
    };
    // Either a name or a valid geometry counts as a choice. The strictest match runs first, so two
    // monitors with the same name are told apart by their geometry.
    if (!chosen.name.isEmpty() || chosen.geometry.isValid()) {
        int index = first([&](const DisplayInfo &d) { return d.name == chosen.name && d.geometry == chosen.geometry; });
        if (index < 0 && !chosen.name.isEmpty())
            index = first([&](const DisplayInfo &d) { return d.name == chosen.name; });
        if (index < 0 && chosen.geometry.isValid())
            index = first([&](const DisplayInfo &d) { return d.geometry == chosen.geometry; });
        if (index >= 0)
            return {index, false};
        const int primary = first([](const DisplayInfo &d) { return d.primary; });
        // The first display stands in when none is marked primary.
        return {primary < 0 ? 0 : primary, true};
    }
    // No choice yet: a display whose top edge is 0 first (draw screens put their top edge there), then any that
    // holds the left edge, then the primary one.
    int index = first([left](const DisplayInfo &d) {
        // QRect::right() is inclusive: a display at 0 that is 1920 wide holds 0 to 1919, so a left
        // edge of 1920 belongs to its neighbour.
        return left >= d.geometry.left() && left <= d.geometry.right() && d.geometry.top() <= 0 &&
               d.geometry.bottom() >= 0;
    });
    if (index < 0)
        index = first([left](const DisplayInfo &d) { return left >= d.geometry.left() && left <= d.geometry.right(); });
    if (index < 0)
        index = first([](const DisplayInfo &d) { return d.primary; });
    return {index < 0 ? 0 : index, false};
}

QScreen *DrawDisplay::screenFor(const Place &place)
{
    QList<DisplayInfo> displays;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Built in the order of screens, because the index from find is used on that list below;
    // systemDisplays moves the primary one to the front and would break this. Depth and rate are
    // fixed values here, as find does not read them.
    for (QScreen *screen : screens)
        displays.append(
            DisplayInfo{screen->name(), screen->geometry(), 32, 60, screen == QGuiApplication::primaryScreen()});
    const Found found = find(displays, place.display, place.left);
    return found.index >= 0 ? screens[found.index] : QGuiApplication::primaryScreen();
}

void DrawDisplay::present(QWidget *window, const Place &place)
{
    QScreen *screen = screenFor(place);
    const QRect area = screen ? screen->geometry() : QRect(QPoint(place.left, 0), place.size);
    // The window must know its display before it is shown, or full screen lands on the primary one.
    window->setAttribute(Qt::WA_NativeWindow);
    if (QWindow *handle = window->windowHandle(); handle && screen)
        handle->setScreen(screen);
    // A place without a usable size fills the display. On a 1920×1080 display a 1024×768 place
    // gives a window in the corner, and a 1920×1080 place gives full screen.
    const QSize wanted = place.size.isValid() && !place.size.isEmpty() ? place.size : area.size();
    window->setGeometry(QRect(area.topLeft(), wanted));
    if (wanted == area.size())
        window->showFullScreen();
    else
        window->show();
}
