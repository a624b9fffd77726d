#pragma once
// The dice screen as numbers: where the dice start and how far they fly, the throw button, the result
// pop-up and what lies inside it, the keypad backdrop with its number block, and the prize strip. Shared by
// the screen and by the asset tool that paints its pictures, so every picture fits the controls laid over
// it. It depends on nothing but the C++ library.
//
// Coordinates are stage pixels of the 1024×768 design; rectangles inside the pop-up, the backdrop or the
// strip are relative to their top-left corner.

#include <array>

class DiceGeometry
{
public:
    struct Rect
    {
        int left, top, width, height;
    };
    struct Point
    {
        int x, y;
    };

    static constexpr int kDesignWidth = 1024, kDesignHeight = 768;

    // The three dice: 80×80 sprites, where they start, the heading they fly along (degrees clockwise from
    // straight up) and how far they fly.
    static constexpr int kDieSize = 80;
    static constexpr std::array<Point, 3> kDieStarts{{{193, 445}, {284, 461}, {375, 445}}};
    // The outer dice fly outwards, so the three land side by side, every face whole in sight.
    static constexpr std::array<int, 3> kDieHeadings{-20, 0, 20};
    static constexpr std::array<int, 3> kDieDistances{220, 210, 220};
    static constexpr int kAdvanceStep = 10, kAdvanceIntervalMs = 1;
    // How often die 1 plays the rolling picture before the result shows; dice 2 and 3 roll on.
    static constexpr int kFirstDiePlays = 5;
    static constexpr int kRollFrames = 6;
    static constexpr int kRollFrameMs = 70;

    // `图形按钮1`, the throw button.
    static constexpr Rect kThrowButton{271, 581, 80, 80};

    // The result pop-up `图片框1`: it grows from a point at kPopupStart in kGrowthSteps steps, each adding
    // kGrowth to its size and moving its corner by kShift, to kPopupEnd.
    static constexpr Point kPopupStart{328, 260};
    static constexpr int kGrowthSteps = 150;
    static constexpr Point kGrowth{4, 3};
    static constexpr Point kShift{-2, -1};
    static constexpr Rect kPopupEnd{28, 110, 600, 450};
    // Inside the pop-up: the three thrown faces (`图片框2` to `图片框4`) and the message `透明标签1`.
    static constexpr std::array<Point, 3> kResultFaces{{{135, 111}, {271, 111}, {399, 111}}};
    static constexpr Rect kMessage{30, 211, 544, 80};

    // The keypad backdrop `动画物体4`, and on it the number block under the keypad's transparent labels:
    // rows 7 8 9, 4 5 6, 1 2 3, a double-width 0; backspace above the right column, a double-height enter
    // beside the two lowest rows; the phone field above them.
    static constexpr Rect kBackdrop{624, 224, 350, 300};
    static constexpr Point kSevenKey{110, 112};
    static constexpr int kKeyPitch = 34, kKeySize = 32;
    static constexpr Point kBackspaceKey{212, 78};
    static constexpr Point kEnterKey{212, 180};
    static constexpr Rect kPhoneEdit{30, 30, 290, 36};

    // The prize strip: the frame `外形框1` across the top, the strip `外形框2` that scrolls through it, the
    // caption `透明标签2` and the nine 40×40 faces `图片框5` to `图片框13` on the strip.
    static constexpr Rect kStripFrame{0, 0, 1024, 47};
    static constexpr int kStripWidth = 680, kStripHeight = 44;
    static constexpr int kStripFace = 40;
    static constexpr int kStripTickMs = 10;
    // Where each prize class starts on the strip; its name, then its three faces.
    static constexpr std::array<int, 3> kStripGroups{10, 236, 462};
    static constexpr int kStripFacesOffset = 72, kStripFacePitch = 44;
    static constexpr Rect stripFace(int prize, int die) // both 1-based
    {
        return {kStripGroups[prize - 1] + kStripFacesOffset + (die - 1) * kStripFacePitch, 2, kStripFace, kStripFace};
    }
};
