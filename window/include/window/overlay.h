// What the window draws over its picture, never into the console's screen (a
// screenshot saves the console's): a notice along the picture's lower edge,
// or once the game has ended the whole picture dimmed with its words in the
// middle. The text is the game's 8x8 glyphs in white on the picture darkened
// behind it, enlarged by a whole factor that grows with the picture so that it
// reads at every size, each paragraph wrapped to the picture's width.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window/scale.h"

struct Overlay {
    enum class Place : std::uint8_t { None, LowerEdge, Middle };
    Place place = Place::None;
    std::vector<std::string> paragraphs;  // printable ASCII
    friend bool operator==(const Overlay&, const Overlay&) = default;
};

// Where an overlay's text goes in a picture of a size.
struct OverlayLayout {
    int scale = 1;  // a glyph's pixel is scale x scale pixels
    Area band;      // darkened behind the text, the picture's width
    // The paragraphs wrapped at blanks, an empty line between two; as many
    // as the picture's height has room for.
    std::vector<std::string> lines;
    int top = 0;         // of the first line
    int lineHeight = 0;  // from one line's top to the next
};
OverlayLayout layOutOverlay(const Overlay& overlay, int width, int height);

// Draws the overlay over the part `area` of the picture (laid out for its
// size) that was just drawn into the canvas, and over nothing else: a part
// drawn again is darkened once.
void drawOverlay(const Overlay& overlay, const OverlayLayout& layout, Area area, Canvas canvas);
