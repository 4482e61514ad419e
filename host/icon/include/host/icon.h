// The game's icon: the robber picture the level programs draw, as RGBA
// pixels or as a scalable drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A size x size picture, row by row, 4 bytes (R, G, B, A) per pixel: the
// robber enlarged by the largest whole factor that fits, centred on a
// transparent square.
std::vector<std::uint8_t> robberIcon(int size);

// The robber as an SVG drawing of 10 x 10 units: one rectangle per run of
// pixels of one colour in a row, drawn with crisp edges.
std::string robberSvg();
