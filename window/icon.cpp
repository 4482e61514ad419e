/*
 * Enlarges a 10x10 table of palette indices into a square RGBA picture, each index becoming a
 * block of equal pixels.
 */
#include "window/icon.h"

#include <array>

#include "platform/palette.h"

namespace {

// The robber's 10x10 palette indices, as the level programs draw him.
constexpr std::array<std::array<std::uint8_t, 10>, 10> robber{{
    {6, 6, 0, 0, 0, 0, 0, 0, 6, 6},
    {0, 0, 0, 7, 0, 0, 7, 0, 0, 0},
    {6, 6, 0, 0, 0, 0, 0, 0, 6, 6},
    {0, 0, 0, 12, 12, 12, 12, 0, 0, 0},
    {6, 6, 2, 2, 2, 2, 2, 2, 6, 6},
    {1, 1, 2, 2, 2, 2, 2, 2, 1, 1},
    {1, 1, 2, 2, 2, 2, 2, 2, 1, 1},
    {0, 0, 14, 14, 14, 14, 14, 0, 0, 0},
    {6, 6, 14, 14, 6, 14, 14, 6, 6, 6},
    {0, 0, 14, 14, 0, 14, 14, 0, 0, 0},
}};

}  // namespace

std::vector<std::uint8_t> robberIcon(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    int factor = size / 10;
    // Below 10 pixels not even one copy fits, so the picture stays fully transparent.
    if (factor < 1) return pixels;
    // Size 35 gives factor 3 and margin 2: the robber covers pixels 2 to 31, leaving 3 on the far
    // side.
    int margin = (size - 10 * factor) / 2;
    for (int y = 0; y < 10 * factor; ++y) {
        for (int x = 0; x < 10 * factor; ++x) {
            const auto& rgb = defaultPalette[robber[y / factor][x / factor]];
            std::size_t at = (static_cast<std::size_t>(y + margin) * size + x + margin) * 4;
            for (int c = 0; c < 3; ++c) pixels[at + c] = scaleIntensity(rgb[c]);
            // Pixels outside the robber keep the zero alpha they were filled with.
            pixels[at + 3] = 255;
        }
    }
    return pixels;
}
