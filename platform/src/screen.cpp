/*
 * Draws text, pixels and tile images into the console memory that the programs of a chain share,
 * while each program keeps its own cursor and text colours. The display mode decides where a call
 * writes: the framebuffer, one byte a pixel, or the grid of character cells. Text goes through a
 * TextWriter, which starts from the program's cursor and colour and hands the cursor back in
 * finish. Drawing compares with what is already shown, so a screen change is noted only when a
 * pixel or cell differs, while a fresh screen is always noted. A mode or cursor out of range in
 * the shared memory ends the program.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "console/palette.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "state.h"

namespace {

constexpr int windowLastRow = 24;  // the text window is rows 1-24; row 25 never scrolls

// Does not test for a missing console as programConsole does: startProgram must have set the
// pointer before anything here runs.
ConsoleMemory& screen() { return *programState().console.memory; }

// The text colour of the screen shown now, and the slot that holds it.
int& textColourSlot(DisplayMode mode) {
    // One colour is kept for each kind of screen because their ranges differ, 0-255 and 0-31. The
    // reference lets setTextColour write through it.
    ProgramState& state = programState();
    return mode == DisplayMode::Graphics ? state.textColourOnGraphics : state.textColourOnText;
}

// The program's own copy is what TextWriter starts from; the shared copy is where
// takeOverTextState of the next program finds the cursor. The column may be width + 1, a full row
// whose wrap still waits.
void setCursor(int row, int column) {
    ProgramState& state = programState();
    state.cursorRow = row;
    state.cursorColumn = column;
    screen().cursorRow.store(static_cast<std::uint32_t>(row), std::memory_order_relaxed);
    screen().cursorColumn.store(static_cast<std::uint32_t>(column), std::memory_order_relaxed);
}

// Text colours 16-31 are 0-15 blinking; the background is always black.
std::uint8_t attributeOf(int colour) { return static_cast<std::uint8_t>((colour & 15) | (colour & 16 ? blinkBit : 0)); }

// Eight pixels of a glyph row at once: byte i of the word is pixel i of the
// row, 0xFF where the glyph is lit.
constexpr std::array<std::uint64_t, 256> makeRowMasks() {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        std::array<std::uint8_t, 8> row{};
        // The highest bit is the leftmost pixel: 0xA0 lights pixels 0 and 2 and gives the bytes FF
        // 00 FF 00 00 00 00 00. Filling bytes instead of shifting a word keeps this order in
        // memory on either byte order.
        for (unsigned x = 0; x < 8; ++x) row[x] = (bits & (0x80u >> x)) != 0 ? 0xFF : 0x00;
        // The builtin std::bit_cast rests on: not every library has std::bit_cast.
        masks[bits] = __builtin_bit_cast(std::uint64_t, row);
    }
    return masks;
}
constexpr std::array<std::uint64_t, 256> rowMasks = makeRowMasks();

// Writes text by the rules of the screen shown now. Each call works from one
// reading of the mode, so another program changing it mid-way cannot make a
// write land outside the screen.
struct TextWriter {
    ConsoleMemory& memory;
    DisplayMode mode;
    int width;
    int colour;
    int row;
    // Counted from 1, up to width + 1, which means that the row is full and the next character
    // must wrap first.
    int column;
    bool changed = false;

    static TextWriter atCursor() {
        const DisplayMode mode = shownMode();
        const ProgramState& state = programState();
        const int width = textWidthOf(mode);
        // The cursor is this program's own; only a width changed behind its
        // back could leave it beyond the row.
        return TextWriter{
            screen(), mode, width, textColourSlot(mode), state.cursorRow, std::min(state.cursorColumn, width + 1)};
    }

    void scrollGraphics() {
        std::uint8_t* pixels = memory.framebuffer.data();
        // A text row is glyphSize whole screen lines. Rows 2-24 move up onto 1-23, so 23 rows are
        // copied, and row 25 lies beyond everything touched here.
        constexpr std::size_t rowBytes = screenWidth * glyphSize;
        constexpr std::size_t moved = rowBytes * (windowLastRow - 1);
        std::uint8_t* lastRow = pixels + moved;
        // Scrolling shows a difference only if some row differs from the one below it or the last
        // window row has a lit pixel. This must be asked before the move overwrites the pixels.
        if (std::memcmp(pixels, pixels + rowBytes, moved) != 0 ||
            std::any_of(lastRow, lastRow + rowBytes, [](std::uint8_t p) { return p != 0; })) {
            changed = true;
        }
        // Source and target overlap, so memcpy would not do.
        std::memmove(pixels, pixels + rowBytes, moved);
        std::memset(lastRow, 0, rowBytes);
    }

    void storeCell(TextCell& cell, TextCell wanted) {
        if (cell.character != wanted.character || cell.attribute != wanted.attribute) {
            cell = wanted;
            changed = true;
        }
    }

    void scrollText() {
        // Top to bottom, so that each row is read before it is overwritten.
        for (int r = 0; r < windowLastRow - 1; ++r) {
            for (int c = 0; c < width; ++c) storeCell(memory.text[r][c], memory.text[r + 1][c]);
        }
        const TextCell blank{' ', attributeOf(colour)};
        for (int c = 0; c < width; ++c) storeCell(memory.text[windowLastRow - 1][c], blank);
    }

    // From row 10 the cursor goes to 11. From 24, or from 25 where locateCursor can put it, the
    // window scrolls and the cursor ends on 24.
    void endLine() {
        column = 1;
        if (row >= windowLastRow) {
            if (mode == DisplayMode::Graphics) {
                scrollGraphics();
            } else {
                scrollText();
            }
            row = windowLastRow;
        } else {
            ++row;
        }
    }

    void drawGraphicsCell(unsigned char character) {
        const Glyph8& glyph = glyph8(character);
        // The multiplication repeats the colour byte eight times: 15 gives 0x0F0F0F0F0F0F0F0F. The
        // mask then leaves the colour where the glyph is lit and 0 elsewhere, so a character
        // paints its background black and does not let the old pixels through.
        const std::uint64_t ink = 0x0101010101010101ull * static_cast<std::uint8_t>(colour);
        std::uint8_t* cell = memory.framebuffer.data() +
                             static_cast<std::size_t>((row - 1) * glyphSize * screenWidth + (column - 1) * glyphSize);
        for (int line = 0; line < glyphSize; ++line, cell += screenWidth) {
            const std::uint64_t wanted = rowMasks[glyph[line]] & ink;
            std::uint64_t shown;
            // Copying through memcpy reads eight pixels as one word without any demand on the
            // alignment of the cell.
            std::memcpy(&shown, cell, sizeof shown);
            if (shown != wanted) {
                std::memcpy(cell, &wanted, sizeof wanted);
                changed = true;
            }
        }
    }

    // One character: the wrap that waited in column width + 1 first.
    void put(char character) {
        // In width 40 the 40th character leaves the cursor in column 41. If the line ends there,
        // endLine moves down once and no blank row appears.
        if (column == width + 1) endLine();
        const auto code = static_cast<unsigned char>(character);
        // Control characters and codes above 126 still take a column, as a blank.
        const unsigned char shown = code >= 32 && code <= 126 ? code : ' ';
        if (mode == DisplayMode::Graphics) {
            drawGraphicsCell(shown);
        } else {
            storeCell(memory.text[row - 1][column - 1], TextCell{shown, attributeOf(colour)});
        }
        ++column;
    }

    void writeLine(std::string_view text) {
        // Text too long for the rest of the row starts on a new one: in width 40 at column 31, ten
        // characters fit and eleven move down. From column 1 it just wraps in put. The column
        // never exceeds width + 1, so the room left is never negative and the cast is sound.
        if (column > 1 && text.size() > static_cast<std::size_t>(width - column + 1)) endLine();
        for (char c : text) put(c);
        endLine();
    }

    void finish() {
        // Must be the last step of every write: until then the new cursor and the noted change
        // exist only in this writer.
        setCursor(row, column);
        if (changed) noteScreenChange(memory);
    }
};

// A fresh text screen of the given width: every cell blank, the cursor home.
void startTextScreen(DisplayMode mode) {
    ConsoleMemory& memory = screen();
    memory.mode.store(static_cast<std::uint32_t>(mode), std::memory_order_release);
    // The text colour outlives the switch of screens, whereas startGraphicsScreen sets its own
    // back to 15.
    blankTextCells(memory, attributeOf(programState().textColourOnText));
    setCursor(1, 1);
    noteScreenChange(memory);
}

// A fresh graphics screen: black, the default palette, white text, cursor home.
void startGraphicsScreen() {
    ConsoleMemory& memory = screen();
    memory.framebuffer.fill(0);
    memory.palette = defaultPalette;
    // Stored with release after the pixels and palette, so a reader that acquires this mode sees
    // the cleared screen and not what was there before.
    memory.mode.store(static_cast<std::uint32_t>(DisplayMode::Graphics), std::memory_order_release);
    programState().textColourOnGraphics = 15;
    setCursor(1, 1);
    noteScreenChange(memory);
}

// The nearest whole number, ties to even; nothing for a value no screen
// position could be (NaN and the huge ones are never on the screen).
std::optional<int> screenCoordinate(float value) {
    const float whole = std::nearbyint(value);
    // NaN fails both comparisons. The bound also keeps the conversion to int defined and leaves
    // room to add an image's size without overflow.
    if (!(whole >= -100000.0f && whole <= 100000.0f)) return std::nullopt;
    return static_cast<int>(whole);
}

void requireGraphics(Where where) {
    if (shownMode() != DisplayMode::Graphics) raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
}

std::uint16_t readField(std::span<const std::uint8_t> image, std::size_t offset) {
    // Low byte first: 0x40 0x01 reads as 320. Callers check the length before they come here.
    return static_cast<std::uint16_t>(image[offset] | image[offset + 1] << 8);
}

}  // namespace

DisplayMode shownMode() {
    const std::uint32_t value = screen().mode.load(std::memory_order_acquire);
    const std::optional<DisplayMode> mode = displayModeOf(value);
    // consoleCorrupt does not return, so the mode below is present.
    if (!mode) consoleCorrupt("the display mode " + std::to_string(value) + " is out of range");
    return *mode;
}

int textWidth() { return textWidthOf(shownMode()); }
int cursorRow() { return programState().cursorRow; }
int cursorColumn() { return programState().cursorColumn; }
int textColour() { return textColourSlot(shownMode()); }

int tileImageWidth(std::span<const std::uint8_t> image) {
    // The width field counts bits, eight to a pixel: 128 means 16 pixels. A record too short for
    // its header measures 0 by 0.
    return image.size() < tileImageHeader ? 0 : readField(image, 0) / 8;
}

int tileImageHeight(std::span<const std::uint8_t> image) {
    return image.size() < tileImageHeader ? 0 : readField(image, 2);
}

void setGraphicsMode(Where) {
    // On a graphics screen this does nothing: picture, palette, colour and cursor stay.
    if (shownMode() != DisplayMode::Graphics) startGraphicsScreen();
}

void plotPixel(float x, float y, int colour, Where where) {
    requireGraphics(where);
    const auto px = screenCoordinate(x);
    const auto py = screenCoordinate(y);
    // A point off the screen is passed over without an error, unlike an image in putImage.
    if (!px || !py || *px < 0 || *px >= screenWidth || *py < 0 || *py >= screenHeight) return;
    ConsoleMemory& memory = screen();
    std::uint8_t& pixel = memory.framebuffer[static_cast<std::size_t>(*py * screenWidth + *px)];
    // Only the low eight bits of the colour count: 257 plots as 1.
    const auto value = static_cast<std::uint8_t>(colour);
    if (pixel != value) {
        pixel = value;
        noteScreenChange(memory);
    }
}

void captureImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image, Where where) {
    requireGraphics(where);
    // The corners may come in any order and both belong to the rectangle, so equal corners take
    // one pixel.
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // A rectangle reaching off the screen has no pixels to take there.
    if (left < 0 || right >= screenWidth || top < 0 || bottom >= screenHeight) {
        raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    if (image.size() < tileImageHeader + static_cast<std::size_t>(width * height)) {
        raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    }
    // Stored in bits, as tileImageWidth expects: 40 pixels give 320, the bytes 0x40 and 0x01.
    const int widthBits = width * 8;
    image[0] = static_cast<std::uint8_t>(widthBits & 0xFF);
    image[1] = static_cast<std::uint8_t>(widthBits >> 8);
    image[2] = static_cast<std::uint8_t>(height & 0xFF);
    image[3] = static_cast<std::uint8_t>(height >> 8);
    const ConsoleMemory& memory = screen();
    std::uint8_t* out = image.data() + tileImageHeader;
    // Rows are packed without padding, the order in which putImage reads them.
    for (int y = top; y <= bottom; ++y, out += width) {
        std::memcpy(out, memory.framebuffer.data() + y * screenWidth + left, static_cast<std::size_t>(width));
    }
}

void putImage(float x, float y, std::span<const std::uint8_t> image, PutMode mode, Where where) {
    requireGraphics(where);
    const int width = tileImageWidth(image);
    const int height = tileImageHeight(image);
    // A record shorter than its own header says cannot be put.
    if (image.size() < tileImageHeader ||
        image.size() < tileImageHeader + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
        static_cast<std::uint8_t>(mode) > static_cast<std::uint8_t>(PutMode::ExclusiveOr)) {
        raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    }
    const auto left = screenCoordinate(x);
    const auto top = screenCoordinate(y);
    // An image is never clipped: it must lie wholly on the screen. All checks come before the
    // first write, so a refused put leaves the screen as it was.
    if (!left || !top || *left < 0 || *top < 0 || *left + width - 1 > screenWidth - 1 ||
        *top + height - 1 > screenHeight - 1) {
        raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    }

    ConsoleMemory& memory = screen();
    const std::uint8_t* in = image.data() + tileImageHeader;
    bool changed = false;
    for (int j = 0; j < height; ++j) {
        std::uint8_t* out = memory.framebuffer.data() + (*top + j) * screenWidth + *left;
        for (int i = 0; i < width; ++i, ++in) {
            const std::uint8_t s = out[i];
            const std::uint8_t p = *in;
            std::uint8_t result = p;
            switch (mode) {
                case PutMode::Or: result = s | p; break;
                case PutMode::And: result = s & p; break;
                case PutMode::Inverse: result = static_cast<std::uint8_t>(255 - p); break;
                case PutMode::Copy: result = p; break;
                // Putting the same image twice restores the screen: 15 ^ 5 is 10, and 10 ^ 5 is 15
                // again.
                case PutMode::ExclusiveOr: result = s ^ p; break;
            }
            if (result != s) {
                out[i] = result;
                changed = true;
            }
        }
    }
    if (changed) noteScreenChange(memory);
}

void clearScreen(Where) {
    const DisplayMode mode = shownMode();
    ConsoleMemory& memory = screen();
    bool changed = false;
    if (mode == DisplayMode::Graphics) {
        changed =
            std::any_of(memory.framebuffer.begin(), memory.framebuffer.end(), [](std::uint8_t p) { return p != 0; });
        memory.framebuffer.fill(0);
    } else {
        const std::uint8_t attribute = attributeOf(programState().textColourOnText);
        // Compares attributes as well as characters, so clearing a blank screen after a change of
        // text colour still counts as a change.
        for (const auto& row : memory.text) {
            for (const TextCell& cell : row) {
                if (cell.character != ' ' || cell.attribute != attribute) changed = true;
            }
        }
        blankTextCells(memory, attribute);
    }
    setCursor(1, 1);
    if (changed) noteScreenChange(memory);
}

void locateCursor(int row, int column, Where where) {
    const int width = textWidth();
    // Row 25 is allowed, but column width + 1 is not: only writing reaches it.
    if (row < 1 || row > textRows || column < 1 || column > width) {
        raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    }
    setCursor(row, column);
}

void printText(std::string_view text, Where) {
    TextWriter writer = TextWriter::atCursor();
    writer.writeLine(text);
    writer.finish();
}

void printNumber(float value, Where) {
    TextWriter writer = TextWriter::atCursor();
    writer.writeLine(numberText(value));
    writer.finish();
}

void setTextColour(int colour, Where where) {
    const DisplayMode mode = shownMode();
    const int highest = mode == DisplayMode::Graphics ? 255 : 31;
    if (colour < 0 || colour > highest) raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    // Only the slot of the screen shown now changes; the other kind of screen keeps its colour.
    textColourSlot(mode) = colour;
}

void setTextWidth(int columns, Where where) {
    if (columns != 40 && columns != 80) raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    const DisplayMode mode = shownMode();
    // The width already shown clears nothing and, in graphics, keeps the graphics screen. The
    // other width always starts a blank text screen.
    if (columns == textWidthOf(mode)) return;
    startTextScreen(columns == 80 ? DisplayMode::Text80 : DisplayMode::Text40);
}

void writeReportText(std::string_view text) {
    TextWriter writer = TextWriter::atCursor();
    for (char c : text) {
        if (c == '\r') {
            // A return on a full row also drops the waiting wrap, so "\r\n" there moves down just
            // once. Unlike printText, nothing ends the line after the last character.
            writer.column = 1;
        } else if (c == '\n') {
            writer.endLine();
        } else {
            writer.put(c);
        }
    }
    writer.finish();
}

void restoreModeAtStart() {
    const DisplayMode atStart = programState().modeAtStart;
    // In the same mode the program's last picture stays; otherwise the caller gets a fresh screen,
    // not its old contents.
    if (shownMode() == atStart) return;
    if (atStart == DisplayMode::Graphics) {
        startGraphicsScreen();
    } else {
        startTextScreen(atStart);
    }
}

void takeOverTextState() {
    const DisplayMode mode = shownMode();
    if (mode == DisplayMode::Graphics) {
        setCursor(1, 1);
        return;
    }
    const ConsoleMemory& memory = screen();
    const std::uint32_t row = memory.cursorRow.load(std::memory_order_relaxed);
    const std::uint32_t column = memory.cursorColumn.load(std::memory_order_relaxed);
    // Column width + 1 is accepted, since the program before may have stopped on a full row. As
    // the values are unsigned, a negative one stored there shows up as huge and is caught too.
    if (row < 1 || row > textRows || column < 1 || column > static_cast<std::uint32_t>(textWidthOf(mode)) + 1) {
        consoleCorrupt("the cursor at row " + std::to_string(row) + ", column " + std::to_string(column) +
                       " is off the screen");
    }
    setCursor(static_cast<int>(row), static_cast<int>(column));
}
