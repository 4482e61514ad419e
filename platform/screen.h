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

#include "platform/palette.h"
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

int tileImageWidth(std::span<const std::uint8_t> image);   // widthBits / 8
int tileImageHeight(std::span<const std::uint8_t> image);

void setGraphicsMode(Where where = Where::current());
void plotPixel(float x, float y, int colour, Where where = Where::current());
void captureImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image,
                  Where where = Where::current());
void putImage(float x, float y, std::span<const std::uint8_t> image, PutMode mode,
              Where where = Where::current());
void clearScreen(Where where = Where::current());
void locateCursor(int row, int column, Where where = Where::current());
void printText(std::string_view text, Where where = Where::current());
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
