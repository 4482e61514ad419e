/*
 * Makes an icon of the game's robber picture, as RGBA bytes for a square of a given size or as SVG
 * text. Both forms read the same ten by ten palette indexes from the tile data and colour them
 * with the default palette, so no console is needed.
 */
#include "host/icon.h"

#include <array>
#include <cstdio>

#include "console/palette.h"
#include "game/tile_pictures.h"
#include "host/frame.h"

namespace {

constexpr int side = 10;
// The robber is the seventh picture of the game's data, from this line on.
constexpr std::uint16_t robberFirstLine = 1600;

using Picture = std::array<std::array<std::uint8_t, side>, side>;

Picture robberPicture() {
    Picture picture{};
    DataPosition position = dataLinePosition(tilePictureData, robberFirstLine);
    for (auto& row : picture) {
        for (auto& index : row) index = static_cast<std::uint8_t>(readDataNumber(tilePictureData, position).value);
    }
    return picture;
}

std::array<std::uint8_t, 3> colour(std::uint8_t index) {
    const auto& rgb = defaultPalette[index];
    return {scaleIntensity(rgb[0]), scaleIntensity(rgb[1]), scaleIntensity(rgb[2])};
}

}  // namespace

std::vector<std::uint8_t> robberIcon(int size) {
    // Zeroed, so whatever the picture does not cover stays transparent.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    // Whole-number scaling keeps the picture's pixels equally large: size 64 gives factor 6 and
    // margin 2, so it covers 2 to 61 each way. Below 10 the factor is 0 and the icon is returned
    // fully transparent.
    int factor = size / side;
    if (factor < 1) return pixels;
    Picture robber = robberPicture();
    int margin = (size - side * factor) / 2;
    for (int y = 0; y < side * factor; ++y) {
        for (int x = 0; x < side * factor; ++x) {
            auto rgb = colour(robber[y / factor][x / factor]);
            std::size_t at = (static_cast<std::size_t>(y + margin) * size + x + margin) * 4;
            for (int c = 0; c < 3; ++c) pixels[at + c] = rgb[c];
            pixels[at + 3] = 255;
        }
    }
    return pixels;
}

std::string robberSvg() {
    Picture robber = robberPicture();
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 10 10\" "
        "shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side;) {
            // Equal neighbours in a row share one rectangle; a run is at least 1, so x always
            // moves on.
            int run = 1;
            while (x + run < side && robber[y][x + run] == robber[y][x]) ++run;
            auto rgb = colour(robber[y][x]);
            char rect[96];
            // x and y have one digit and the width at most two, so a line is at most 57 characters
            // and fits.
            std::snprintf(rect, sizeof rect,
                          "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x, y, run,
                          rgb[0], rgb[1], rgb[2]);
            svg += rect;
            x += run;
        }
    }
    svg += "</svg>\n";
    return svg;
}
