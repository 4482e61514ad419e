/*
 * Computes the default 256-colour palette at compile time, as red, green and blue levels from 0 to
 * 63. Text colours come first, then a grey ramp, then nine hue blocks, each expanded from just
 * five levels.
 */
#include "console/palette.h"

namespace {

using Levels = std::array<std::uint8_t, 5>;

// One block of 24 hues walks blue, magenta, red, yellow, green, cyan and back
// to blue, each step moving one channel by one level.
constexpr void fillHueBlock(Palette& palette, int first, const Levels& l) {
    // These are indices into l, not colour values: with l = {31, 39, 47, 55, 63}, step {1, 0, 4}
    // gives {39, 31, 63}.
    constexpr std::array<std::array<std::uint8_t, 3>, 24> steps = {{
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    }};
    for (int i = 0; i < 24; ++i) {
        for (int c = 0; c < 3; ++c) palette[first + i][c] = l[steps[i][c]];
    }
}

constexpr Palette makeDefaultPalette() {
    Palette p{};
    constexpr std::array<std::array<std::uint8_t, 3>, 16> text = {{
        {0, 0, 0},
        {0, 0, 42},
        {0, 42, 0},
        {0, 42, 42},
        {42, 0, 0},
        {42, 0, 42},
        {42, 21, 0},
        {42, 42, 42},
        {21, 21, 21},
        {21, 21, 63},
        {21, 63, 21},
        {21, 63, 63},
        {63, 21, 21},
        {63, 21, 63},
        {63, 63, 21},
        {63, 63, 63},
    }};
    for (int i = 0; i < 16; ++i) p[i] = text[i];
    constexpr std::array<std::uint8_t, 16> greys = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) p[16 + i] = {greys[i], greys[i], greys[i]};
    // Rows peak at 63, 28 or 16, three of each; within a trio the rising lowest level makes the
    // hues paler. Row order decides the palette indices.
    constexpr std::array<Levels, 9> blocks = {{
        {0, 16, 31, 47, 63},
        {31, 39, 47, 55, 63},
        {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},
        {14, 17, 21, 24, 28},
        {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},
        {8, 10, 12, 14, 16},
        {11, 12, 13, 15, 16},
    }};
    // The last block, b = 8, fills 224 to 247.
    for (int b = 0; b < 9; ++b) fillHueBlock(p, 32 + 24 * b, blocks[b]);
    return p;  // 248-255 stay black
}

}  // namespace

// Being constexpr, this lets defaultPalette be initialised before any dynamic initialiser runs.
constexpr Palette defaultPaletteData = makeDefaultPalette();
const Palette defaultPalette = defaultPaletteData;
