#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What each navigation head of the console shows (moving it to a top edge) and hides. Controls not
// named by a head keep their place and visibility.
struct NavigationPlacement
{
    QString control;
    int top;
};

struct NavigationHead
{
    QString head;
    QList<NavigationPlacement> shows;
    QStringList hides;
};

class ConsoleNavigation
{
public:
    // The four heads "导航头1" to "导航头4", in order.
    static const QList<NavigationHead> &heads();
    static const NavigationHead &head(int number);

    // The six mode tiles, in the order number, wheel, photo, dice, eggs, poker.
    static const QStringList &tiles();
    // The six settings panels, in the same order as the tiles.
    static const QStringList &settingsPanels();
};
