// Writing pictures as PNG files (screenshots and the icon).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes width x height pixels, row by row, with the given bytes per pixel
// (3: RGB, 4: RGBA) to an open descriptor, which it closes. False with an
// error text when writing fails.
bool writePng(int descriptor, int width, int height, int bytesPerPixel,
              std::span<const std::uint8_t> pixels, std::string& error);
