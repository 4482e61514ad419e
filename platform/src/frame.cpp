/*
 * Turns the shared console memory into a frame of 32-bit pixels. renderFrame reads the mode, gets
 * the frame's size from frameSize and checks that the caller's buffer can hold it, then draws
 * either the framebuffer through the console's palette or the text cells through glyphs and fixed
 * colours. The two renderers do no bounds checks of their own and rely on that one.
 */
#include "platform/frame.h"

#include <array>

#include "platform/font.h"
#include "platform/palette.h"

namespace {

constexpr int cellWidth = 8;
constexpr int textCellHeight = 16;

// The DAC takes six bits of each intensity; whatever else a byte holds is lost.
constexpr std::uint32_t pixelColour(const std::array<std::uint8_t, 3>& entry) {
    return std::uint32_t{scaleIntensity(entry[0] & 63)} << 16 |
           std::uint32_t{scaleIntensity(entry[1] & 63)} << 8 | scaleIntensity(entry[2] & 63);
}

std::array<std::uint32_t, 16> makeTextColours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = pixelColour(defaultPalette[i]);
    return colours;
}

void renderGraphics(const ConsoleMemory& console, std::span<std::uint32_t> pixels) {
    std::array<std::uint32_t, 256> colours;
    // The palette is converted once per frame, so each pixel costs only a table lookup.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = pixelColour(console.palette[i]);
    for (std::size_t i = 0; i < console.framebuffer.size(); ++i) {
        pixels[i] = colours[console.framebuffer[i]];
    }
}

void renderText(const ConsoleMemory& console, int columns, bool blinkOn,
                std::span<std::uint32_t> pixels) {
    // Text uses the first 16 default colours, built on first use; changes to the console's own
    // palette do not reach it.
    static const std::array<std::uint32_t, 16> textColours = makeTextColours();
    const std::size_t stride = static_cast<std::size_t>(columns) * cellWidth;
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const TextCell cell = console.text[row][column];
            // Attribute 0x9F gives background 1 and foreground 15: the mask with 7 keeps the top
            // bit out of the background.
            const std::uint32_t background = textColours[(cell.attribute >> 4) & 7];
            const std::uint32_t foreground = textColours[cell.attribute & 15];
            const bool hidden = (cell.attribute & blinkBit) != 0 && !blinkOn;
            const Glyph16& glyph = glyph16(hidden ? ' ' : cell.character);
            // At 80 columns the stride is 640 pixels, so row 1, column 2 starts at 1 * 16 * 640 +
            // 2 * 8 = 10256.
            std::uint32_t* out = pixels.data() + static_cast<std::size_t>(row) * textCellHeight * stride +
                                 static_cast<std::size_t>(column) * cellWidth;
            for (int line = 0; line < textCellHeight; ++line, out += stride) {
                const unsigned bits = glyph[line];
                for (int x = 0; x < cellWidth; ++x) {
                    // The highest bit of a glyph line is its leftmost pixel.
                    out[x] = (bits & (0x80u >> x)) != 0 ? foreground : background;
                }
            }
        }
    }
}

}  // namespace

FrameSize frameSize(std::uint32_t value) {
    const std::optional<DisplayMode> mode = displayModeOf(value);
    if (!mode) return {0, 0};
    if (*mode == DisplayMode::Graphics) return {screenWidth, screenHeight};
    return {textWidthOf(*mode) * cellWidth, textRows * textCellHeight};
}

FrameSize renderFrame(const ConsoleMemory& console, bool blinkOn, std::span<std::uint32_t> pixels) {
    // The mode is loaded once, so the size check and the choice of renderer agree even if another
    // program changes it meanwhile.
    const std::uint32_t mode = console.mode.load(std::memory_order_acquire);
    const FrameSize size = frameSize(mode);
    if (size.width == 0 || pixels.size() < static_cast<std::size_t>(size.width) * size.height) {
        return {0, 0};
    }
    if (mode == static_cast<std::uint32_t>(DisplayMode::Graphics)) {
        renderGraphics(console, pixels);
    } else {
        renderText(console, size.width / cellWidth, blinkOn, pixels);
    }
    return size;
}
