// The game's own glyphs for characters 32-126, in the look of the PC's
// character set: 8x8 for the graphics screen, 8x16 for the text screen. Each
// row is a byte whose bit 7 is the leftmost pixel. Other characters are blank.
#pragma once

#include <array>
#include <cstdint>

using Glyph8 = std::array<std::uint8_t, 8>;
using Glyph16 = std::array<std::uint8_t, 16>;

const Glyph8& glyph8(unsigned char character);
const Glyph16& glyph16(unsigned char character);
