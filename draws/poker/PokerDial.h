#pragma once
// The card dial as numbers: where the two pointers are created and how they are shaped, the rank and suit
// regions they can touch, and where the boxes, the power bar, the spin button and the keypad lie on the
// 1024×768 screen. This header is shared by the poker rules of the program and by the asset tool that paints
// the dial, so the rank and suit an audience sees under a pointer's tip are computed by the very function that
// decides the card. It depends on nothing but the C++ library.
//
// Coordinates are stage pixels. Angles are degrees, clockwise, 0 with a pointer pointing straight up.

#include "draws/game/NumberBlock.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

class PokerDial
{
public:
    struct Rect
    {
        int left, top, width, height;
        int right() const { return left + width; }
        int bottom() const { return top + height; }
    };
    struct Point
    {
        double x, y;
    };

    // Suit values: 1 diamonds (lowest), 2 clubs, 3 hearts, 4 spades (highest). Ranks 1 (A) to 13 (K).
    enum Suit { Diamonds = 1, Clubs = 2, Hearts = 3, Spades = 4 };
    static constexpr int kRanks = 13;
    static constexpr int kSuits = 4;

    // Rank regions of ranks 1 to 12, tested in this order; the king has none: it is the rank when none is touched.
    static constexpr std::array<Rect, 12> kRankRegions = {{{376, 123, 93, 33},
                                                           {473, 158, 71, 66},
                                                           {549, 232, 48, 89},
                                                           {576, 330, 32, 98},
                                                           {536, 442, 56, 82},
                                                           {424, 512, 82, 56},
                                                           {321, 548, 92, 48},
                                                           {224, 520, 76, 72},
                                                           {168, 429, 56, 78},
                                                           {128, 332, 32, 92},
                                                           {150, 233, 50, 88},
                                                           {191, 155, 65, 72}}};
    struct SuitRegion
    {
        Rect rect;
        int suit;
    };
    // Tested in this order; clubs when none is touched.
    static constexpr std::array<SuitRegion, 3> kSuitRegions = {
        {{{379, 239, 88, 99}, Hearts}, {{380, 358, 69, 57}, Spades}, {{304, 361, 55, 55}, Diamonds}}};

    // A pointer: its picture's size and where its sprite is created (the picture's centre is the pivot), and its
    // opaque shape as convex parts relative to the pivot, pointing up.
    struct Pointer
    {
        int left, top, width, height;
        std::vector<std::vector<Point>> parts;
        double length; // from the pivot to the tip
    };

    // The long pointer over the ring of ranks: a broad blade from a round hub to a point, with a short tail. The
    // blade is broad enough to bridge the narrow gaps between neighbouring rank regions, so every angle reads the
    // rank whose region the blade reaches first, and the ring splits into thirteen clean sectors.
    static const Pointer &rankPointer()
    {
        static const Pointer p{
            338, 47, 57, 600, {{{0, 36}, {-14, 0}, {-12, -250}, {0, -297}, {12, -250}, {14, 0}}, circle(16, 24)}, 297};
        return p;
    }
    // The short pointer over the suit quarters: a wedge on a small hub. The hub stays clear of every suit region
    // (they begin 15 pixels from the pivot), so only the blade decides.
    static const Pointer &suitPointer()
    {
        static const Pointer p{357, 249, 22, 200, {{{-11, 0}, {-5, -80}, {0, -97}, {5, -80}, {11, 0}}, circle(10, 20)},
                               97};
        return p;
    }

    static Point pivot(const Pointer &p) { return {p.left + p.width / 2.0, p.top + p.height / 2.0}; }

    // The pointer's parts turned clockwise by angle degrees, in stage pixels.
    static std::vector<std::vector<Point>> turned(const Pointer &p, double angle)
    {
        const double t = angle * kPi / 180.0;
        const double c = std::cos(t), s = std::sin(t);
        const Point o = pivot(p);
        std::vector<std::vector<Point>> out = p.parts;
        for (auto &part : out)
            for (Point &q : part)
                q = {o.x + q.x * c - q.y * s, o.y + q.x * s + q.y * c};
        return out;
    }

    // True when a convex polygon and the rectangle share some area (a touch along an edge is none).
    static bool touches(std::span<const Point> polygon, const Rect &r)
    {
        const Point corners[4] = {{double(r.left), double(r.top)},
                                  {double(r.right()), double(r.top)},
                                  {double(r.left), double(r.bottom())},
                                  {double(r.right()), double(r.bottom())}};
        auto separated = [&](double ax, double ay) {
            double pMin = 1e300, pMax = -1e300, rMin = 1e300, rMax = -1e300;
            for (const Point &q : polygon) {
                pMin = std::min(pMin, ax * q.x + ay * q.y);
                pMax = std::max(pMax, ax * q.x + ay * q.y);
            }
            for (const Point &q : corners) {
                rMin = std::min(rMin, ax * q.x + ay * q.y);
                rMax = std::max(rMax, ax * q.x + ay * q.y);
            }
            return pMax <= rMin || rMax <= pMin;
        };
        if (separated(1, 0) || separated(0, 1))
            return false;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
            if (separated(-(b.y - a.y), b.x - a.x))
                return false;
        }
        return true;
    }

    static bool pointerTouches(const std::vector<std::vector<Point>> &turnedParts, const Rect &r)
    {
        for (const auto &part : turnedParts)
            if (touches(part, r))
                return true;
        return false;
    }

    // The rank the long pointer reads at this angle: the first region it touches, the king when none.
    static int rankAt(double angle)
    {
        const auto shape = turned(rankPointer(), angle);
        for (std::size_t i = 0; i < kRankRegions.size(); ++i)
            if (pointerTouches(shape, kRankRegions[i]))
                return int(i) + 1;
        return 13;
    }
    // The suit the short pointer reads at this angle: the first region it touches, clubs when none.
    static int suitAt(double angle)
    {
        const auto shape = turned(suitPointer(), angle);
        for (const SuitRegion &region : kSuitRegions)
            if (pointerTouches(shape, region.rect))
                return region.suit;
        return Clubs;
    }

    // Where the dial picture shows, under each pointer's tip, the rank or suit that pointer reads: the rim band of
    // the rank ring and the rim band of the suit disc (radii from each pointer's pivot).
    static constexpr double kRankRingInner = 250, kRankRingOuter = 299, kRankSampleRadius = 292;
    static constexpr double kSuitDiscRadius = 104, kSuitSampleRadius = 90;

    // The colour of each rank (index 1 to 13) in the ring, and of each suit (1 to 4) on the disc, as 0xRRGGBB.
    static std::span<const unsigned> rankPalette()
    {
        static constexpr unsigned colours[] = {0,        0xd7263d, 0xf46036, 0xf5a524, 0xc9b81b, 0x7bbf2a, 0x1fa84a,
                                               0x14a39a, 0x1b8fd0, 0x2e5ed8, 0x5b3fd0, 0x8f35c4, 0xc42e9e, 0xe0306a};
        return colours;
    }
    static std::span<const unsigned> suitPalette()
    {
        static constexpr unsigned colours[] = {0, 0x1e6fd8, 0x1f9a48, 0xd81e2c, 0x22222e};
        return colours;
    }

    // The rest of the screen.
    static constexpr Rect kBestCard{765, 96, 171, 255};   // the best-card sprite
    static constexpr Rect kCountdown{752, 408, 236, 44};  // `倒计时标签`
    static constexpr Rect kBarFrame{422, 645, 147, 34};   // the bar frame sprite
    static constexpr Rect kBarWindow{475, 649, 80, 22};   // filled by the power bar (left, top, right 555, bottom 671)
    static constexpr Rect kSpinButton{579, 586, 106, 87}; // `图形按钮1`
    static constexpr Rect kRankingList{800, 480, 16, 24}; // `超级列表框1`
    static constexpr Rect kKeypadBackdrop{32, 110, 663, 433};
    static constexpr Rect kNotice{20, 704, 712, 58}; // lines for the participant: the card, the end
    // On the keypad backdrop (stage pixels): the card just drawn, the phone field, and the number block under the
    // keypad's labels (rows 7 8 9, 4 5 6, 1 2 3, a double-width 0; backspace above the right column, a double-height
    // enter beside the two lowest rows).
    static constexpr Rect kKeypadCard{84, 226, 171, 255};
    static constexpr Rect kPhoneEdit{316, 242, 330, 40};
    static constexpr int kKeyLeft = 400, kKeyTop = 340;
    static constexpr Rect digitKey(int digit) { return NumberBlock::digitKey<Rect>(kKeyLeft, kKeyTop, digit); }
    static constexpr Rect backspaceKey() { return NumberBlock::backspaceKey<Rect>(kKeyLeft, kKeyTop); }
    static constexpr Rect enterKey() { return NumberBlock::enterKey<Rect>(kKeyLeft, kKeyTop); }
    // The festive backdrop continues this far beyond each side of the screen in its own picture.
    static constexpr int kBackdropMarginX = 360, kBackdropMarginY = 96;

    static constexpr double kPi = 3.14159265358979323846;

private:
    static std::vector<Point> circle(double radius, int corners)
    {
        std::vector<Point> out;
        for (int i = 0; i < corners; ++i) {
            const double t = 2 * kPi * i / corners;
            out.push_back({radius * std::cos(t), radius * std::sin(t)});
        }
        return out;
    }
};
