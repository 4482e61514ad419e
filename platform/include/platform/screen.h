// Screen and text services: the graphics screen (320x200, 256 colours, with a
// 40x25 grid of 8x8 text cells over the same pixels) and the text screen (25
// rows of 40 or 80 cells in 16 colours). Every program draws through these and
// nothing else; all of them draw into the shared console.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/where.h"

// How putImage combines a picture byte p with the screen byte s under it.
enum class PutMode : std::uint8_t {
    Or = 0,           // s | p
    And = 1,          // s & p
    Inverse = 2,      // 255 - p
    Copy = 3,         // p
    ExclusiveOr = 4,  // s ^ p
};

// A TileImage record, as bytes: widthBits (width * 8, 16-bit little-endian),
// height (16-bit little-endian), then one palette index per pixel, row by row.
inline constexpr std::size_t tileImageHeader = 4;
// The game's picture store: 121 cells of 4 bytes, zero until a capture.
using PictureStore = std::array<std::uint8_t, 484>;

int tileImageWidth(std::span<const std::uint8_t> image);  // widthBits / 8
int tileImageHeight(std::span<const std::uint8_t> image);

void setGraphicsMode(Where where = Where::current());
void plotPixel(float x, float y, int colour, Where where = Where::current());
void captureImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image, Where where = Where::current());
void putImage(float x, float y, std::span<const std::uint8_t> image, PutMode mode, Where where = Where::current());
void clearScreen(Where where = Where::current());
void locateCursor(int row, int column, Where where = Where::current());
// Writes the text at the cursor and ends the line, by the rules of writing:
// - room: a text longer than the rest of the row, with the cursor past
//   column 1, starts on a new line;
// - characters: the last cell of a row leaves the cursor in column width + 1,
//   and the wrap waits there until the next character is written;
// - the end: the line is ended once, so a text ending in the last column is
//   followed by no empty row;
// - ending a line: the cursor goes to column 1 of the next row; from row 24
//   or 25 the text window (rows 1-24) scrolls up and the cursor stays on 24.
// On the graphics screen each character fills its 8x8 cell (glyph in the text
// colour, the rest colour 0); an empty text only ends the line.
void printText(std::string_view text, Where where = Where::current());
// Writes the number text of the value as printText writes a text.
void printNumber(float value, Where where = Where::current());
void setTextColour(int colour, Where where = Where::current());
void setTextWidth(int columns, Where where = Where::current());

// The text printNumber writes for a value: sign or blank, up to 7 significant
// digits in plain or exponent form, and one trailing blank.
std::string numberText(float value);

// Read-only views of the text state, for tests and the error report.
int textWidth();
int cursorRow();
int cursorColumn();
int textColour();
