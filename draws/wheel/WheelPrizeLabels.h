#pragma once
// The operator's prize names on the wheel. The wheel pictures carry fixed labels (奖项一, 一等奖, 一奖 …);
// when the screen opens, every sector of a prize whose name box holds text gets that name instead, so the
// audience reads the real prizes. The sectors are the runs of equal outcome over the 360 stopping angles,
// taken from the same geometry that decides the award, and a relabelled sector is first restored from the
// plain face of the wheel (the picture without lettering), so the colours stay exactly those of the picture.
//
// Lettering stays inside the ring the pictures letter in, well inside the ring the needle's tip samples, so
// the sector under the tip is the prize the rules award whatever the names.

#include "draws/wheel/WheelGeometry.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>
#include <vector>

class WheelPanel;

class WheelPrizeLabels
{
public:
    struct Sector
    {
        int first, last; // whole degrees, clockwise from straight up; last may pass 359 when the sector wraps
        int prize;       // the prize the needle touches there, 0 for none
    };
    // How a name is set in a sector: the text (shortened with an ellipsis when the whole name does not
    // fit), its pixel size, and the radii between which it runs along the sector's middle.
    struct Placement
    {
        QString text;
        int pixelSize = 0;
        double middleAngle = 0;
        double innerRadius = 0, outerRadius = 0;
    };

    static std::vector<Sector> sectors(int wheelType);

    // The wheel picture of the layout with the names of the panel's name boxes drawn on.
    static QImage wheelPicture(int wheelType, const WheelPanel *panel);
    // names[i] names prize i + 1; on the five-prize layout names[4] names the white area. An empty name
    // keeps the sector as the picture has it (the fixed label, 谢谢参与 on losing sectors, or nothing).
    static QImage paint(int wheelType, const QStringList &names);

    // Where a name goes in a sector; nothing when the sector is too narrow for any lettering.
    static std::optional<Placement> fit(int wheelType, const Sector &sector, const QString &name);
    static QFont labelFont(int pixelSize);

    // The lettering ring: from just outside the hub to where the pictures' own lettering ends.
    static double innerRadius() { return 48; }
    static double outerRadius(const WheelGeometry::Layout &l) { return WheelGeometry::needleLength(l) - 26; }
    static constexpr int kMinPixelSize = 13;

    // The plain face (wheel/faceN.png) is the sector disc of the picture without lettering, cut out to the
    // square that holds the sectors (out to just beyond their rim). Header-only: the asset tool cuts the face
    // out with it.
    static WheelGeometry::Rect faceBox(int wheelType)
    {
        const WheelGeometry::Layout &l = WheelGeometry::layout(wheelType);
        const WheelGeometry::Point pivot = WheelGeometry::pivot(l);
        const double reach = WheelGeometry::needleLength(l) + 19;
        const int left = int(std::floor(pivot.x - reach)), top = int(std::floor(pivot.y - reach));
        const int size = int(std::ceil(2 * reach)) + 2;
        return {left, top, size, size};
    }
};
