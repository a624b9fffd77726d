/*
 * Turns what Qt reports about the screens into plain DisplayInfo values, and those into the texts
 * a panel can list. systemDisplays gathers the values, while modeEntries and displayLabel format
 * one of them. Entries are joined by entryText and split again by parseEntry, so both must keep to
 * the same separator, kTimes. No state is held between calls.
 */
#include "media/DisplaySettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cmath>

namespace {
const QChar kTimes(0x00D7);
}

std::optional<DisplayMode> DisplaySettings::parseEntry(const QString &text)
{
    const QStringList pieces = text.split(kTimes);
    // "1024 × 768" has two pieces and gives nothing. Pieces past the fourth are ignored, and none
    // is checked to be a number.
    if (pieces.size() < 4)
        return std::nullopt;
    return DisplayMode{pieces[0].trimmed(), pieces[1].trimmed(), pieces[2].trimmed(), pieces[3].trimmed()};
}

QString DisplaySettings::entryText(int width, int height, int depth, int refreshRate)
{
    return QStringLiteral("%1 %5 %2 %5 %3 %5 %4").arg(width).arg(height).arg(depth).arg(refreshRate).arg(kTimes);
}

QStringList DisplaySettings::modeEntries(const DisplayInfo &display)
{
    static const QSize common[] = {{3840, 2160}, {2560, 1440}, {1920, 1200}, {1920, 1080}, {1680, 1050},
                                   {1600, 900},  {1440, 900},  {1366, 768},  {1280, 1024}, {1280, 800},
                                   {1280, 720},  {1024, 768},  {800, 600}};
    const QSize own = display.geometry.size();
    QStringList out{entryText(own.width(), own.height(), display.depth, display.refreshRate)};
    for (const QSize &size : common) {
        // Both sides must fit, and the display's own size is already first in the list. For a 1366
        // by 768 display this adds 1280 by 720, 1024 by 768 and 800 by 600, but not 1280 by 800,
        // which is too high.
        if (size != own && size.width() <= own.width() && size.height() <= own.height())
            out << entryText(size.width(), size.height(), display.depth, display.refreshRate);
    }
    return out;
}

QString DisplaySettings::displayLabel(int index, const DisplayInfo &display, int language)
{
    const QRect g = display.geometry;
    QString label = QStringLiteral("%1. %2  %3%4%5  (%6,%7)")
                        .arg(index + 1)
                        .arg(display.name.isEmpty()
                                 ? (language == 2 ? QStringLiteral("Display") : QStringLiteral("显示器"))
                                 : display.name)
                        .arg(g.width())
                        .arg(kTimes)
                        .arg(g.height())
                        .arg(g.x())
                        .arg(g.y());
    if (display.primary)
        label += QStringLiteral("  ★");
    return label;
}

QList<DisplayInfo> DisplaySettings::systemDisplays()
{
    QList<DisplayInfo> out;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (QScreen *screen : QGuiApplication::screens()) {
        DisplayInfo info;
        info.name = screen->name();
        info.geometry = screen->geometry();
        // Depth and rate fall back to 32 and 60 when Qt gives no positive value; a rate of 59.94
        // is rounded to 60.
        info.depth = screen->depth() > 0 ? screen->depth() : 32;
        info.refreshRate = screen->refreshRate() > 0 ? static_cast<int>(std::lround(screen->refreshRate())) : 60;
        info.primary = screen == primary;
        // The primary goes to the front wherever Qt lists it, and the others keep Qt's order, so a
        // caller can take index 0 as the primary.
        if (info.primary)
            out.prepend(info);
        else
            out.append(info);
    }
    return out;
}
