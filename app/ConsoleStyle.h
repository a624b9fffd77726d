#pragma once
#include <QString>

// The console's look: pages and settings panels are light cards over the festive background, with
// gold edges, crimson accents and calm dark text, so long settings stay easy to read.
class ConsoleStyle
{
public:
    static QString styleSheet();
    // The dynamic property that marks a page or panel container as a card.
    static const char *cardProperty() { return "consoleCard"; }
};
