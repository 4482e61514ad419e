// What the console shows, as 32-bit pixels (0x00RRGGBB): the graphics screen
// through its palette, or the text screen's cells drawn with the 8x16 glyphs.
// The window draws these frames and the driver saves them as PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/console.h"

struct FrameSize {
    int width;
    int height;
};

// The most pixels any frame has (80-column text): room for whatever mode
// the console shows by the time it is drawn.
inline constexpr std::size_t largestFramePixels = std::size_t{textColumnsMax} * 8 * textRows * 16;

// Graphics 320x200; text 40 columns 320x400; text 80 columns 640x400. A mode
// value that is not a DisplayMode gives nullopt-like {0, 0}.
FrameSize frameSize(std::uint32_t mode);

// Draws the console's current screen into pixels (frameSize(mode) of them,
// row by row). blinkOn: whether blinking cells show their character now.
// Returns the size drawn; {0, 0} when the console's mode is out of range.
FrameSize renderFrame(const ConsoleMemory& console, bool blinkOn, std::span<std::uint32_t> pixels);
