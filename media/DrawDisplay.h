#pragma once
#include "media/DisplaySettings.h"
#include "state/AppState.h"

#include <QList>
#include <QSize>

class QScreen;
class QWidget;

// Where the draw screens and the slideshow appear: on the display chosen for them, found again by its name
// and geometry; by its name alone once its resolution or place changed; by its geometry alone when its name
// changed. A display that is gone gives way to the primary one. Before any choice, the display that holds
// the draw screens' left edge.
class DrawDisplay
{
public:
    // Where a draw screen goes: the chosen display, the left edge kept with it, and the size to lay out for.
    struct Place
    {
        DrawDisplayIdentity display;
        int left = 0;
        QSize size;
    };
    static Place placeOf(const AppState &state);

    struct Found
    {
        int index = -1;    // in the list; -1 for an empty list
        bool lost = false; // a display was chosen and is not there any more: index is the primary one
    };
    static Found find(const QList<DisplayInfo> &displays, const DrawDisplayIdentity &chosen, int left);

    static QScreen *screenFor(const Place &place);

    // Shows a top-level window on the draw display: full screen when the place's size is the display's own
    // size, otherwise as a frameless window of that size at the display's top-left corner.
    static void present(QWidget *window, const Place &place);
};
