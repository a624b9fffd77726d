#pragma once
// Where the egg screen's pictures lie in its 1024×768 design, shared by the screen and the tool that draws the
// pictures (so the stage's nests sit under the eggs and the win panel's keys under the keypad's labels). Plain
// numbers only: the asset tool includes this header without the program's libraries.

namespace EggGeometry {

struct Point
{
    int x, y;
};

constexpr int kEggs = 6;
constexpr int kEggWidth = 129, kEggHeight = 150;
// Top-left corners of eggs 1 to 6.
constexpr Point kEggAt[kEggs] = {{344, 88}, {589, 88}, {833, 88}, {432, 342}, {814, 344}, {624, 486}};
// A broken egg spreads its shell halves beside the place of the whole egg: its picture is wider and placed at
// (egg left − 62, egg top − 2).
constexpr int kBrokenWidth = kEggWidth + 2 * 62, kBrokenHeight = 152;
constexpr Point kBrokenOffset{-62, -2};
// Every egg, whole or broken, wears its medallion (radius 25, its shadow 3 more) centred on its band, at this point
// from the egg's top-left corner.
constexpr Point kBadgeCentre{kEggWidth / 2, 86};
constexpr int kBadgeRadius = 28;
// The prize and no-prize pictures rise from the broken egg at (egg left + 23, egg top − 48): their name tag (the
// lowest 26 pixels of the picture) stands above the medallion, which stays in sight.
constexpr int kPrizeWidth = 80, kPrizeHeight = 100, kPrizeTagHeight = 26;
constexpr Point kPrizeOffset{23, -48};
// The hammer: its top-left corner follows the mouse; where it stands when the screen opens.
constexpr int kHammerWidth = 108, kHammerHeight = 210;
constexpr Point kHammerStart{152, 184};

} // namespace EggGeometry
