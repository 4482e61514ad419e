// The game's icon: the robber picture, enlarged, as RGBA pixels.
#pragma once

#include <cstdint>
#include <vector>

// A size x size picture, row by row, 4 bytes (R, G, B, A) per pixel: the
// robber enlarged by the largest whole factor that fits, centred on a
// transparent square.
std::vector<std::uint8_t> robberIcon(int size);
