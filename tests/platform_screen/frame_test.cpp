/*
 * Checks how renderFrame turns the console's memory into 32-bit pixels. Each test gets a console
 * of its own, writes a mode, palette entries, framebuffer bytes or text cells straight into its
 * memory, renders into a buffer it supplies and compares single pixels or whole character cells.
 * The returned size tells whether anything was drawn: a width of 0 means nothing was.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/palette.h"
#include "host/console_owner.h"
#include "host/frame.h"
#include "platform/font.h"

namespace {

class Frame : public ::testing::Test {
protected:
    // A console that cannot be made is a fatal failure here, so the test body does not run with
    // memory_ still null.
    void SetUp() override {
        auto made = HostConsole::create();
        ASSERT_TRUE(made) << made.error();
        owned_.emplace(std::move(*made));
        memory_ = &owned_->memory();
    }
    // Owns the memory that memory_ points into, so it has to stay in place as long as a test uses
    // the pointer.
    std::optional<HostConsole> owned_;
    ConsoleMemory* memory_ = nullptr;
};

// Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7: rgb(170, 85, 0) is 0xAA5500.
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }

TEST_F(Frame, SizesFollowTheMode) {
    EXPECT_EQ(frameSize(static_cast<std::uint32_t>(DisplayMode::Graphics)).width, 320);
    EXPECT_EQ(frameSize(static_cast<std::uint32_t>(DisplayMode::Graphics)).height, 200);
    EXPECT_EQ(frameSize(static_cast<std::uint32_t>(DisplayMode::Text40)).width, 320);
    EXPECT_EQ(frameSize(static_cast<std::uint32_t>(DisplayMode::Text40)).height, 400);
    EXPECT_EQ(frameSize(static_cast<std::uint32_t>(DisplayMode::Text80)).width, 640);
    EXPECT_EQ(frameSize(static_cast<std::uint32_t>(DisplayMode::Text80)).height, 400);
    // 3 is no display mode.
    EXPECT_EQ(frameSize(3).width, 0);
}

TEST_F(Frame, GraphicsGoThroughTheConsolesPalette) {
    memory_->mode = static_cast<std::uint32_t>(DisplayMode::Graphics);
    // Six-bit levels widen to eight by repeating their top bits: 63 gives 255, and 32 gives 32 * 4
    // + (32 >> 4) = 130.
    memory_->palette[200] = {63, 0, 32};
    // Only the low six bits count: 127 becomes 63 and shows as 255, 128 becomes 0, and 1 shows as
    // 4.
    memory_->palette[201] = {64 + 63, 128, 1};  // the DAC keeps six bits
    memory_->framebuffer[0] = 200;
    memory_->framebuffer[319] = 201;
    memory_->framebuffer[199 * 320 + 5] = 6;
    // Filled with a value no palette colour gives, so the 0 expected of pixels[1] proves that
    // black was written.
    std::vector<std::uint32_t> pixels(320 * 200, 0xDEADBEEF);
    const FrameSize size = renderFrame(*memory_, true, pixels);
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 200);
    EXPECT_EQ(pixels[0], rgb(255, 0, 130));
    EXPECT_EQ(pixels[319], rgb(255, 0, 4));
    EXPECT_EQ(pixels[199 * 320 + 5], rgb(170, 85, 0));  // brown
    EXPECT_EQ(pixels[1], 0u);
}

// Cell (row 2, column 3) of the text screen starts at pixel (16, 16).
void expectCell(const std::vector<std::uint32_t>& pixels, int width, int row, int column, unsigned char character,
                std::uint32_t ink, std::uint32_t paper) {
    const Glyph16& glyph = glyph16(character);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The top bit of a glyph row is its leftmost pixel.
            const std::uint32_t wanted = (glyph[y] & (0x80 >> x)) != 0 ? ink : paper;
            ASSERT_EQ(pixels[((row - 1) * 16 + y) * width + (column - 1) * 8 + x], wanted)
                << "cell " << row << "," << column << " pixel " << x << "," << y;
        }
    }
}

// Sets no mode, so it also relies on a new console starting with 80 columns.
TEST_F(Frame, TextCellsShowTheirGlyphInForegroundOnBackground) {
    // The array counts from 0 and expectCell from 1, so text[1][2] is row 2, column 3. The low
    // half of 0x1E is the ink, 14, and the next bits are the paper, 1.
    memory_->text[1][2] = TextCell{'A', 0x1E};  // yellow on blue
    memory_->text[24][79] = TextCell{'z', 0x07};
    std::vector<std::uint32_t> pixels(640 * 400);
    const FrameSize size = renderFrame(*memory_, true, pixels);
    EXPECT_EQ(size.width, 640);
    expectCell(pixels, 640, 2, 3, 'A', rgb(255, 255, 85), rgb(0, 0, 170));
    expectCell(pixels, 640, 25, 80, 'z', rgb(170, 170, 170), 0);
    expectCell(pixels, 640, 1, 1, ' ', 0, 0);
}

TEST_F(Frame, BlinkingCellsShowOnlyTheirBackgroundWhileBlinkIsOff) {
    memory_->text[0][0] = TextCell{'B', blinkBit | 0x2C};  // light red on green, blinking
    memory_->text[0][1] = TextCell{'B', 0x2C};
    std::vector<std::uint32_t> pixels(640 * 400);
    renderFrame(*memory_, true, pixels);
    expectCell(pixels, 640, 1, 1, 'B', rgb(255, 85, 85), rgb(0, 170, 0));
    renderFrame(*memory_, false, pixels);
    // The space's glyph has no bits set, so this demands the paper colour in all 128 pixels,
    // whatever the ink.
    expectCell(pixels, 640, 1, 1, ' ', 0, rgb(0, 170, 0));
    expectCell(pixels, 640, 1, 2, 'B', rgb(255, 85, 85), rgb(0, 170, 0));
}

TEST_F(Frame, FortyColumnsShowTheFirstFortyCellsOfEachRow) {
    memory_->mode = static_cast<std::uint32_t>(DisplayMode::Text40);
    memory_->text[3][39] = TextCell{'#', 0x0F};
    // Column 41 lies just outside the picture. A row keeps its 80 cells in memory, so reading them
    // packed by 40 would bring this one up in row 5, column 1, which is checked to be blank.
    memory_->text[3][40] = TextCell{'%', 0x0F};
    std::vector<std::uint32_t> pixels(320 * 400);
    const FrameSize size = renderFrame(*memory_, true, pixels);
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 400);
    expectCell(pixels, 320, 4, 40, '#', rgb(255, 255, 255), 0);
    expectCell(pixels, 320, 5, 1, ' ', 0, 0);
}

TEST_F(Frame, NothingIsDrawnForABadModeOrAShortBuffer) {
    memory_->mode = 7;
    std::vector<std::uint32_t> pixels(640 * 400, 1);
    EXPECT_EQ(renderFrame(*memory_, true, pixels).width, 0);
    memory_->mode = static_cast<std::uint32_t>(DisplayMode::Text80);
    // One pixel short of 640 x 400, which must draw nothing rather than a part.
    EXPECT_EQ(renderFrame(*memory_, true, std::span(pixels).first(640 * 400 - 1)).width, 0);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(640 * 400, 1));
}

}  // namespace
