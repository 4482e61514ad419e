// What the window draws over its picture: text that fits and reads at every
// size of the picture, and the pixels of a picture drawn in pieces (as the
// renderer's texture is, a changed part at a time) exactly as a whole draw
// gives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "window/overlay.h"

namespace {

const std::string chair = "You hit a chair! The dog is up. You run away! Try again!";
const std::string next = "Press Space to play again, Esc to close";

// The lines joined again, the empty ones between paragraphs as a bar.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + (line.empty() ? "|" : line);
    return text;
}

TEST(Overlay, FitsTheWidthAndGrowsWithThePicture) {
    struct Case {
        int width, height;
        int scale;  // a glyph's pixel, as many screen pixels each way
    };
    const Case cases[] = {{320, 240, 1}, {400, 300, 1}, {640, 480, 2}, {960, 720, 3}, {1000, 750, 3}, {3840, 2880, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        for (const Overlay::Place place : {Overlay::Place::LowerEdge, Overlay::Place::Middle}) {
            const Overlay overlay{place, {chair, next}};
            const OverlayLayout layout = layOutOverlay(overlay, c.width, c.height);
            EXPECT_EQ(layout.scale, c.scale);
            EXPECT_EQ(joined(layout.lines), chair + " | " + next);
            for (const std::string& line : layout.lines) {
                // Half a glyph free at each side at least.
                EXPECT_LE(static_cast<int>(line.size()) * 8 * c.scale, c.width - 8 * c.scale) << line;
                EXPECT_FALSE(line.starts_with(' ') || line.ends_with(' ')) << line;
            }
            const Area band = layout.band;
            EXPECT_EQ(band.x, 0);
            EXPECT_EQ(band.width, c.width);
            EXPECT_GE(band.y, 0);
            EXPECT_LE(layout.top + static_cast<int>(layout.lines.size()) * layout.lineHeight, band.y + band.height);
            if (place == Overlay::Place::LowerEdge) {
                EXPECT_EQ(band.y + band.height, c.height);
            } else {
                EXPECT_LE(std::abs(band.y - (c.height - band.y - band.height)), 1);
            }
        }
    }
    // A word longer than a line is broken where the line ends.
    const OverlayLayout layout = layOutOverlay({Overlay::Place::LowerEdge, {std::string(50, 'x')}}, 320, 240);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{std::string(39, 'x'), std::string(11, 'x')}));
}

// A picture of one grey (128 in each channel): half of it where the end
// screen dims it, a quarter behind the text, white text; a notice leaves
// everything above its band as it was. Drawn in four pieces, each through a
// canvas of its own, it is the same picture.
TEST(Overlay, DimsAndWritesWhatWasDrawnOnceAndTheSameInPieces) {
    constexpr int width = 640;
    constexpr int height = 480;
    constexpr std::uint32_t grey = 0x808080;
    for (const Overlay::Place place : {Overlay::Place::LowerEdge, Overlay::Place::Middle}) {
        SCOPED_TRACE(place == Overlay::Place::Middle ? "middle" : "lower edge");
        const Overlay overlay{place, {chair, next}};
        const OverlayLayout layout = layOutOverlay(overlay, width, height);
        std::vector<std::uint32_t> whole(width * height, grey);
        drawOverlay(overlay, layout, {0, 0, width, height}, Canvas{whole.data(), width});
        int text = 0;
        for (int y = 0; y < height; ++y) {
            const bool inBand = y >= layout.band.y && y < layout.band.y + layout.band.height;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = whole[static_cast<std::size_t>(y * width + x)];
                if (!inBand) {
                    ASSERT_EQ(p, place == Overlay::Place::Middle ? 0x404040u : grey) << x << "," << y;
                } else if (p == 0xFFFFFFu) {
                    ++text;
                } else {
                    ASSERT_EQ(p, 0x202020u) << x << "," << y;
                }
            }
        }
        EXPECT_GT(text, 0);

        std::vector<std::uint32_t> pieces(width * height, grey);
        for (const Area piece :
             {Area{0, 0, 200, 300}, Area{200, 0, 440, 300}, Area{0, 300, 333, 180}, Area{333, 300, 307, 180}}) {
            std::vector<std::uint32_t> own(static_cast<std::size_t>(piece.width * piece.height), grey);
            drawOverlay(overlay, layout, piece, Canvas{own.data(), piece.width, piece.x, piece.y});
            for (int y = 0; y < piece.height; ++y) {
                for (int x = 0; x < piece.width; ++x)
                    pieces[static_cast<std::size_t>((piece.y + y) * width + piece.x + x)] =
                        own[static_cast<std::size_t>(y * piece.width + x)];
            }
        }
        EXPECT_TRUE(pieces == whole);
    }
}

}  // namespace
