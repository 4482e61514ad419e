// The game's own glyphs for characters 32-126, in the look of the PC's
// character set, for the graphics screen's text. Each row is a byte whose bit
// 7 is the leftmost pixel. Other characters are blank.
#pragma once

#include <array>
#include <cstdint>

// A glyph, and so a text cell on the graphics screen, is this many pixels wide
// and high.
inline constexpr int glyphSize = 8;

using Glyph8 = std::array<std::uint8_t, glyphSize>;

const Glyph8& glyph8(unsigned char character);
