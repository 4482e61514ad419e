// The tile pictures as the tests read them, straight from the data lines.
#pragma once

#include <array>
#include <cstdint>

using Picture = std::array<std::uint8_t, 100>;  // row by row

// Picture k (1-7) from the tile picture table: picture k draws tile code k,
// picture 7 is the robber.
Picture tilePicture(int k);
