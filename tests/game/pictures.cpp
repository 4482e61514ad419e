/*
 * Turns ten lines of the tile picture table into one 10 by 10 picture, throwing when a line has
 * another length.
 */
#include "pictures.h"

#include <stdexcept>
#include <vector>

#include "game/tile_pictures.h"
#include "support/level_walks.h"

Picture tilePicture(int k) {
    Picture picture{};
    for (int row = 0; row < 10; ++row) {
        // Picture 3 takes table entries 20 to 29.
        const std::vector<int> numbers = lineNumbers(tilePictureData[(k - 1) * 10 + row].text);
        if (numbers.size() != 10) throw std::runtime_error("a picture line is not 10 pixels");
        for (int x = 0; x < 10; ++x) picture[row * 10 + x] = static_cast<std::uint8_t>(numbers[x]);
    }
    return picture;
}
