#pragma once
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// A screen mode as the display panel lists it: "1024 × 768 × 32 × 60" (width, height, colour depth,
// refresh rate, separated by the multiplication sign).
struct DisplayMode
{
    QString width, height, depth, refresh;
};

// A display as the system reports it.
struct DisplayInfo
{
    QString name;
    QRect geometry;
    int depth = 32;
    int refreshRate = 60;
    bool primary = false;
};

class DisplaySettings
{
public:
    // The four pieces of an entry, blanks around each removed; nothing when it has fewer than four.
    static std::optional<DisplayMode> parseEntry(const QString &text);
    static QString entryText(int width, int height, int depth, int refreshRate);

    // The modes offered for a display: its own first, then the common sizes that fit inside it, largest
    // first, all at the display's depth and refresh rate.
    static QStringList modeEntries(const DisplayInfo &display);

    // "1. HDMI-1  1920×1080  (0,0)" and the primary marked.
    static QString displayLabel(int index, const DisplayInfo &display, int language = 1);

    // The displays Qt reports, the primary one first.
    static QList<DisplayInfo> systemDisplays();
};
