/*
 * Constants and helpers that pack three 8-bit channels into one int with red lowest, so clRed is
 * 0x0000FF and clBlue 0xFF0000.
 */
#pragma once
// Named colours and channel access. Colours are 0x00BBGGRR integers throughout.

#include <cstdint>

namespace telvor {

inline constexpr int clBlack = 0x000000;
inline constexpr int clWhite = 0xFFFFFF;
inline constexpr int clRed = 0x0000FF;
inline constexpr int clGreen = 0x008000;
inline constexpr int clLime = 0x00FF00;
inline constexpr int clBlue = 0xFF0000;
inline constexpr int clYellow = 0x00FFFF;

inline constexpr int redOf(int c) { return c & 0xFF; }
inline constexpr int greenOf(int c) { return (c >> 8) & 0xFF; }
inline constexpr int blueOf(int c) { return (c >> 16) & 0xFF; }
// Each channel is masked to 8 bits first, so rgbColour(300, 0, 0) gives 0x00002C instead of
// spilling into green.
inline constexpr int rgbColour(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

}  // namespace telvor
