#pragma once
// Where the lettering of the game screens' 663×433 win panel lies, relative to the panel's top-left corner:
// shared by the screen that lays its labels over the panel and the tool that draws the panel's picture. Plain
// numbers only: the asset tool includes this header without the program's libraries.

namespace WinPanelGeometry {

struct Rect
{
    int left, top, width, height;
};

// The prize won, so the audience sees it while the winner types: its class ("一等奖") in gold lettering, and
// below it the prize name in a light field.
constexpr Rect kPrizeClass{34, 206, 246, 40};
constexpr Rect kPrizeName{40, 252, 234, 44};
// How the prize is claimed, under the name.
constexpr Rect kClaimFirst{34, 312, 246, 30};
constexpr Rect kClaimSecond{34, 348, 246, 30};

} // namespace WinPanelGeometry
