#pragma once
#include <QSize>

class QScreen;
class QWidget;

// Where the draw screens and the slideshow appear: on the display that holds the draw screens' left edge
// (the primary display when none does any more, for instance after it was unplugged).
class DrawDisplay
{
public:
    static QScreen *screenFor(int left);

    // Shows a top-level window on the draw display: full screen when `size` is the display's own size,
    // otherwise as a frameless window of `size` at the display's top-left corner.
    static void present(QWidget *window, int left, const QSize &size);
};
