// Fitting the console's screen into the window in one pass: each pixel of
// the picture is what enlarging the screen by the largest whole factor that
// fits (nearest sampling) and then stretching that linearly to the picture's
// size would give, computed straight from the screen's own pixels. Crisp
// pixels of even size; only the last fraction is blended, with two taps a
// side. Or, when the player asks for whole blocks, every pixel of the screen
// the same block of whole pixels, never blended. A changed part of the
// screen redraws only the pixels it covers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/frame.h"

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Area&, const Area&) = default;
};

// The largest 4:3 rectangle of an area of this size, centred in it.
Area fourByThree(int width, int height);

// How many pixels wide and tall each pixel of the screen is drawn.
struct Block {
    int width = 0;
    int height = 0;
    friend bool operator==(const Block&, const Block&) = default;
};

// The largest block (by the picture's area) that fits a screen of this size
// into an area of this size, of the blocks whose height is the whole number
// nearest to what their width asks for the 4:3 shape, or whose width is the
// nearest to what their height asks (both, at a tie); an empty block when
// not even one pixel a pixel fits.
Block wholeBlock(FrameSize frame, int width, int height);
// The block that shows the screen at exactly 4:3, as small as whole numbers
// allow: 5x6 for 320x200.
Block fourByThreeBlock(FrameSize frame);

// Where one pixel of the picture comes from along one axis: the screen's
// pixel `first`, blended with `second` by weight/256.
struct Tap {
    std::uint16_t first;
    std::uint16_t second;
    std::uint16_t weight;
};

struct Scaler {
    FrameSize frame{0, 0};
    int width = 0;  // the picture's size
    int height = 0;
    std::vector<Tap> columns;  // one per pixel of the picture
    std::vector<Tap> rows;
    // Room for two screen rows stretched to the picture's width: a blended
    // row needs the rows on both sides of it.
    std::array<std::vector<std::uint32_t>, 2> lines;
};

// The taps of one axis: `source` pixels enlarged by `factor`, then stretched
// to `size`.
std::vector<Tap> axisTaps(int source, int factor, int size);

// Sets the scaler up for a screen of this size shown as a picture of this
// size (at least one pixel each way).
void fitScaler(Scaler& scaler, FrameSize frame, int width, int height);
// Sets it up to draw each pixel of the screen as the block, the picture
// frame.width x block.width wide and frame.height x block.height tall.
void blockScaler(Scaler& scaler, FrameSize frame, Block block);

// Where the picture is written: `pixels` holds the picture's pixel (x, y) at
// pixels[(y - y0) * pitch + (x - x0)], 0x00RRGGBB, for the area drawn.
struct Canvas {
    std::uint32_t* pixels;
    int pitch;  // in pixels
    int x0 = 0;
    int y0 = 0;
};

// The part of the picture that a changed area of the screen covers.
Area pictureAreaOf(const Scaler& scaler, Area changed);

// Draws that part of the picture from the screen's pixels (frame.width x
// frame.height, row by row).
void drawPicture(Scaler& scaler, std::span<const std::uint32_t> screen, Area picture, Canvas canvas);

// The smallest area that holds every pixel where the two screens differ;
// empty when none does.
Area changedArea(std::span<const std::uint32_t> before, std::span<const std::uint32_t> after, FrameSize size);
