#pragma once
// The number block of a keypad drawn on a screen's panel: rows 7 8 9, 4 5 6, 1 2 3 and a double-width 0;
// backspace above the right column, a double-height enter beside the two lowest rows. Shared by the screens and
// the picture tool, so the drawn keys and the clickable ones are one geometry.
namespace NumberBlock {

constexpr int kPitch = 34, kSize = 32;

// The key of `digit` when the 7 stands at (left, top) and the keys are `pitch` apart.
template <typename Rect> constexpr Rect digitKey(int left, int top, int digit, int pitch = kPitch)
{
    if (digit == 0)
        return {left, top + 3 * pitch, 2 * kSize, kSize};
    const int row = 2 - (digit - 1) / 3, column = (digit - 1) % 3;
    return {left + column * pitch, top + row * pitch, kSize, kSize};
}

template <typename Rect> constexpr Rect backspaceKey(int left, int top)
{
    return {left + 3 * kPitch, top - kPitch, kSize, kSize};
}

template <typename Rect> constexpr Rect enterKey(int left, int top)
{
    return {left + 3 * kPitch, top + 2 * kPitch, kSize, kPitch + kSize};
}

} // namespace NumberBlock
