#pragma once
// The wheel layouts as numbers: where the needle is created and how it is shaped, the prize areas it can
// touch, and where the Start button and the winner counter sit. This header is shared by the wheel rules
// of the program and by the asset tool that paints the wheels, so the sectors an audience sees are
// computed by the very function that decides what is won. It depends on nothing but the C++ library.
//
// Coordinates are stage pixels of the 1024×768 screen. Angles are whole degrees, clockwise, 0 with the
// needle pointing straight up.

#include "draws/game/NumberBlock.h"

#include <array>
#include <cmath>
#include <span>

class WheelGeometry
{
public:
    struct Rect
    {
        int left, top, width, height;
    };
    struct Point
    {
        double x, y;
    };

    static constexpr int kMaxPrizes = 8;
    static constexpr int kMaxAreas = 6;

    struct Prize
    {
        int areaCount;
        std::array<Rect, kMaxAreas> areas;
    };

    struct Layout
    {
        int wheelType;
        int needleWidth, needleHeight; // the needle picture
        int needleLeft, needleTop;     // where the needle sprite is created
        Rect startButton;
        Rect counterLabel;
        // The opaque needle: half width at the pivot, half width where the head begins, and the length of
        // the head. The tip lies kTipInset pixels inside the top edge of the picture.
        double baseHalfWidth, shoulderHalfWidth, headLength;
        int prizeCount;
        std::array<Prize, kMaxPrizes> prizes;
    };

    static constexpr double kTipInset = 3.0;

    // The result panels (win and no prize), both created at the same corner.
    static constexpr int kResultLeft = 232, kResultTop = 184;
    static constexpr int kPanelWidth = 663, kPanelHeight = 433;
    // The win panel: the white field of the prize label, the phone field and the number block under the
    // keypad's transparent labels (rows 7 8 9, 4 5 6, 1 2 3, a double-width 0; backspace above the right
    // column, a double-height enter beside the two lowest rows).
    static constexpr Rect kPrizeLabel{352, 488, 168, 56};
    static constexpr Rect kPhoneEdit{656, 553, 190, 34};
    static constexpr int kKeyLeft = 664, kKeyTop = 330;
    static constexpr Rect digitKey(int digit) { return NumberBlock::digitKey<Rect>(kKeyLeft, kKeyTop, digit); }
    static constexpr Rect backspaceKey() { return NumberBlock::backspaceKey<Rect>(kKeyLeft, kKeyTop); }
    static constexpr Rect enterKey() { return NumberBlock::enterKey<Rect>(kKeyLeft, kKeyTop); }
    // The no-prize panel: its picture in the white field and the button under it.
    static constexpr Rect kNoPrizePicture{414, 352, 300, 150};
    static constexpr Rect kContinueButton{484, 522, 160, 54};
    // Frames of the Start button's pulse, side by side in one picture.
    static constexpr int kStartFrames = 8;
    // The festive backdrop continues this far beyond each side of the screen in its own picture, so that a wider
    // or taller display shows it in the margins around the scaled screen.
    static constexpr int kBackdropMarginX = 360, kBackdropMarginY = 96;

    // The colour of each outcome at the rim of the wheel, as 0xRRGGBB: index 0 for a needle that touches
    // no prize (the losing sectors, the border bands, the white area), then prize 1, 2, …
    static std::span<const unsigned> palette(int wheelType)
    {
        static constexpr unsigned three[] = {0xd8dce4, 0xe01e2c, 0xf5b010, 0x1e6fd8};
        static constexpr unsigned four[] = {0x3a0810, 0xe01e2c, 0xf59a10, 0x1fa84a, 0x1e6fd8};
        static constexpr unsigned five[] = {0xfcfcfa, 0xe01e2c, 0x1fa84a, 0xf58a10, 0x1e6fd8};
        static constexpr unsigned eight[] = {0xc8962a, 0xe01e2c, 0xf58a10, 0xf0d820, 0x1fa84a,
                                             0x18b8c8, 0x1e5fd8, 0x8a3cd0, 0xe84ca8};
        switch (clampType(wheelType)) {
        case 1: return three;
        case 2: return four;
        case 3: return five;
        default: return eight;
        }
    }
    // Where a picture of the wheel is read to tell which sector lies under the needle's tip.
    static double tipSampleRadius(const Layout &l) { return needleLength(l) - 6; }

    // Layouts 1 to 4: three, four, five (four areas and the white rest) and eight prizes.
    static const Layout &layout(int wheelType)
    {
        static const std::array<Layout, 4> layouts = {{
            {1,
             30,
             328,
             596,
             205,
             {560, 320, 100, 100},
             {231, 54, 136, 56},
             11,
             3,
             24,
             3,
             {{{1, {{{739, 288, 48, 170}}}}, {1, {{{461, 454, 138, 116}}}}, {1, {{{470, 192, 127, 102}}}}}}},
            {2,
             28,
             443,
             696,
             97,
             {295, 523, 144, 164},
             {263, 91, 130, 58},
             10,
             3,
             24,
             4,
             {{{1, {{{720, 92, 96, 32}}}},
               {2, {{{904, 214, 48, 96}, {605, 512, 98, 56}}}},
               {3, {{{826, 434, 74, 76}, {461, 328, 56, 95}, {521, 128, 74, 75}}}},
               {6,
                {{{828, 128, 71, 74},
                  {906, 326, 24, 97},
                  {720, 514, 96, 30},
                  {522, 435, 72, 74},
                  {480, 216, 40, 94},
                  {606, 94, 95, 32}}}}}}},
            {3,
             63,
             465,
             492,
             106,
             {833, 378, 130, 170},
             {873, 92, 96, 56},
             14,
             3,
             26,
             4,
             {{{1, {{{422, 117, 26, 14}}}},
               {1, {{{714, 203, 22, 72}}}},
               {1, {{{568, 524, 94, 36}}}},
               {1, {{{276, 323, 50, 135}}}}}}},
            {4,
             28,
             443,
             705,
             109,
             {333, 498, 132, 132},
             {262, 72, 130, 77},
             10,
             3,
             24,
             8,
             {{{1, {{{727, 104, 123, 61}}}},
               {1, {{{855, 166, 64, 129}}}},
               {1, {{{856, 304, 56, 135}}}},
               {1, {{{726, 443, 122, 37}}}},
               {1, {{{581, 442, 133, 56}}}},
               {1, {{{514, 313, 64, 124}}}},
               {1, {{{519, 167, 56, 130}}}},
               {1, {{{582, 96, 134, 67}}}}}}},
        }};
        return layouts.at(static_cast<std::size_t>(clampType(wheelType) - 1));
    }

    static int clampType(int wheelType) { return wheelType < 1 ? 1 : (wheelType > 4 ? 4 : wheelType); }

    // The pivot: the centre of the needle picture at its creation point, which is the wheel's centre.
    static Point pivot(const Layout &l)
    {
        return {l.needleLeft + l.needleWidth / 2.0, l.needleTop + l.needleHeight / 2.0};
    }

    static double needleLength(const Layout &l) { return l.needleHeight / 2.0 - kTipInset; }

    // The opaque outline of the needle, relative to the pivot, pointing up: a tapering blade from the
    // pivot to the shoulder and a pointed head. It lies wholly in the half of the picture between the
    // pivot and the tip.
    static std::array<Point, 5> needleOutline(const Layout &l)
    {
        const double length = needleLength(l);
        const double shoulder = length - l.headLength;
        return {{{-l.baseHalfWidth, 0},
                 {-l.shoulderHalfWidth, -shoulder},
                 {0, -length},
                 {l.shoulderHalfWidth, -shoulder},
                 {l.baseHalfWidth, 0}}};
    }

    // The needle outline turned clockwise by angle degrees, in stage pixels.
    static std::array<Point, 5> turnedNeedle(const Layout &l, int angle)
    {
        const double t = normalised(angle) * kPi / 180.0;
        const double c = std::cos(t), s = std::sin(t);
        const Point p = pivot(l);
        std::array<Point, 5> out = needleOutline(l);
        for (Point &q : out)
            q = {p.x + q.x * c - q.y * s, p.y + q.x * s + q.y * c};
        return out;
    }

    // True when the turned needle and the rectangle share some area (a touch along an edge is none).
    static bool touches(std::span<const Point> polygon, const Rect &r)
    {
        const Point corners[4] = {{double(r.left), double(r.top)},
                                  {double(r.left + r.width), double(r.top)},
                                  {double(r.left), double(r.top + r.height)},
                                  {double(r.left + r.width), double(r.top + r.height)}};
        auto separated = [&](double ax, double ay) {
            double pMin = 1e300, pMax = -1e300, rMin = 1e300, rMax = -1e300;
            for (const Point &q : polygon) {
                const double d = ax * q.x + ay * q.y;
                pMin = std::min(pMin, d);
                pMax = std::max(pMax, d);
            }
            for (const Point &q : corners) {
                const double d = ax * q.x + ay * q.y;
                rMin = std::min(rMin, d);
                rMax = std::max(rMax, d);
            }
            return pMax <= rMin || rMax <= pMin;
        };
        if (separated(1, 0) || separated(0, 1))
            return false;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point &a = polygon[i];
            const Point &b = polygon[(i + 1) % polygon.size()];
            if (separated(-(b.y - a.y), b.x - a.x))
                return false;
        }
        return true;
    }

    // Whether the needle at this angle touches any area of prize (1-based).
    static bool touchesPrize(const Layout &l, int prize, int angle)
    {
        if (prize < 1 || prize > l.prizeCount)
            return false;
        const auto needle = turnedNeedle(l, angle);
        const Prize &p = l.prizes.at(static_cast<std::size_t>(prize - 1));
        for (int i = 0; i < p.areaCount; ++i) {
            if (touches(needle, p.areas.at(static_cast<std::size_t>(i))))
                return true;
        }
        return false;
    }

    // The first prize, in table order, whose area the needle touches at this angle; 0 when none.
    static int touchedPrize(const Layout &l, int angle)
    {
        for (int prize = 1; prize <= l.prizeCount; ++prize) {
            if (touchesPrize(l, prize, angle))
                return prize;
        }
        return 0;
    }

    static int normalised(int angle) { return ((angle % 360) + 360) % 360; }

    static constexpr double kPi = 3.14159265358979323846;
};
