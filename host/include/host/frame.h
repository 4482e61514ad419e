// What the console shows, as 32-bit pixels (0x00RRGGBB): the graphics screen
// through its palette, or the text screen's cells drawn with the 8x16 glyphs.
// The window draws these frames, the console driver saves them as PNG and the page
// puts them on its canvas.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "platform/font.h"

// An intensity of the palette as an 8-bit colour channel: v * 255 / 63,
// rounded, of the six bits the DAC takes (whatever else a byte holds is lost),
// so that every picture of the screen shows any palette byte the same.
constexpr std::uint8_t scaleIntensity(std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) * 255 + 31) / 63); }

struct FrameSize {
    int width;
    int height;
};

// The text screen's glyphs are twice as tall as the graphics screen's: each
// row of the game's glyph shown twice, which keeps the blocky look of the
// graphics screen's letters.
inline constexpr int textGlyphHeight = 2 * glyphSize;
using Glyph16 = std::array<std::uint8_t, textGlyphHeight>;
const Glyph16& glyph16(unsigned char character);

// The largest frame, the 80-column text screen's, and its pixels: room for
// any frame.
inline constexpr FrameSize largestFrame{.width = textColumnsMax * glyphSize, .height = textRows * textGlyphHeight};
inline constexpr std::size_t largestFramePixels = static_cast<std::size_t>(largestFrame.width) * largestFrame.height;

// Graphics 320x200; text 40 columns 320x400; text 80 columns 640x400. A mode
// value that is not a DisplayMode gives {0, 0}.
FrameSize frameSize(std::uint32_t mode);

// Draws the console's current screen into pixels (frameSize(mode) of them,
// row by row). blinkOn: whether blinking cells show their character now.
// Returns the size drawn; {0, 0} when the console's mode is out of range.
FrameSize renderFrame(const ConsoleMemory& console, bool blinkOn, std::span<std::uint32_t> pixels);
