// The one PNG writer of the front ends: the window's screenshots and icons
// and the driver's saved screens (indexed with the console's palette, or RGB).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

// How each pixel is held: one palette index, R G B, or R G B A (a byte each).
enum class PngPixels { Indexed, Rgb, Rgba };

struct PngPicture {
    int width = 0;
    int height = 0;
    PngPixels layout = PngPixels::Rgb;
    std::span<const std::uint8_t> pixels;  // row by row, width x height of them
    // Indexed only: the colours the indexes name, at most 256.
    std::span<const std::array<std::uint8_t, 3>> palette;
    // Whether the file says its colours are sRGB (an sRGB chunk), as the
    // window's pictures do for a desktop's viewers; the driver's say nothing.
    bool sRgb = false;
    // The shape of each pixel, as many wide as tall (a pHYs chunk of no
    // unit, the aspect alone): 5 by 6 for a screen of 320x200 shown at 4:3.
    // None when either is 0, and the pixels are square.
    struct {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    } pixelShape;
};

// A frame's 0x00RRGGBB pixels (host/frame.h) as R G B bytes.
std::vector<std::uint8_t> rgbBytesOf(std::span<const std::uint32_t> pixels);

// The picture as the bytes of a PNG file, or why it cannot be one.
Result<std::vector<std::uint8_t>> encodePng(const PngPicture& picture);

// Writes the PNG file to an open descriptor, which it closes.
Status writePng(int descriptor, const PngPicture& picture);
