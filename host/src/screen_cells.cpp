// The screen's cells read back as text: a text screen's cells as they are,
// a graphics screen's 8x8 cells by their glyphs.
#include <optional>

#include "host/screen_cells.h"
#include "platform/font.h"

namespace {

// Takes the first printable character, from 33 up, whose glyph equals the shape, so of two alike
// glyphs the lower code wins.
std::optional<unsigned char> characterOfGlyph(const Glyph8& shape) {
    for (int c = 33; c <= 126; ++c) {
        if (glyph8(static_cast<unsigned char>(c)) == shape) return static_cast<unsigned char>(c);
    }
    return std::nullopt;
}

// A cell reads as a character only if all its nonzero pixels share one colour and form a known
// glyph; anything else gives '?' with colour -1.
CellReading readGraphicsCell(const ConsoleMemory& screen, int row, int column) {
    constexpr CellReading unreadable{'?', -1};
    std::uint8_t colour = 0;
    Glyph8 shape{};
    for (int y = 0; y < glyphSize; ++y) {
        for (int x = 0; x < glyphSize; ++x) {
            // Row 1, column 2, y 3, x 4 reads index 11 * screenWidth + 20; the caller keeps row
            // and column within the screen.
            std::uint8_t pixel = screen.framebuffer[(row * glyphSize + y) * screenWidth + column * glyphSize + x];
            if (pixel == 0) continue;
            if (colour == 0) colour = pixel;
            if (pixel != colour) return unreadable;
            // The leftmost pixel is the high bit: x 0 sets 0x80, x 7 sets 0x01.
            shape[y] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    }
    // A blank cell has to be answered before the glyph search, which starts past the space.
    if (colour == 0) return {' ', 0};
    auto character = characterOfGlyph(shape);
    if (!character) return unreadable;
    return {*character, colour};
}

CellReading readTextCell(const ConsoleMemory& screen, int row, int column) {
    TextCell cell = screen.text[row][column];
    // A low nibble of 14 gives colour 14, or 30 when the blink bit is set.
    int colour = (cell.attribute & 0x0F) + ((cell.attribute & blinkBit) != 0 ? 16 : 0);
    return {cell.character, colour};
}

}  // namespace

CellReading readScreenCell(const ConsoleMemory& screen, int row, int column) {
    return displayModeOf(screen.mode.load(std::memory_order_acquire)) == DisplayMode::Graphics
               ? readGraphicsCell(screen, row, column)
               : readTextCell(screen, row, column);
}
