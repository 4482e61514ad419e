/*
 * Draws what a console's memory holds as 0x00RRGGBB pixels. renderFrame reads the mode, takes the
 * frame's size from frameSize and passes the work to renderGraphics or renderText. Text glyphs and
 * text colours are built once, on first use, and kept; the graphics palette is converted anew for
 * each frame, so a program's palette changes show in the next one.
 */
#include "host/frame.h"

#include "console/palette.h"

namespace {

// A glyph for every character code (glyph8 gives those without a shape blank).
constexpr int glyphCount = 256;

std::array<Glyph16, glyphCount> makeGlyphs16() {
    std::array<Glyph16, glyphCount> glyphs{};
    for (int c = 0; c < glyphCount; ++c) {
        const Glyph8& small = glyph8(static_cast<unsigned char>(c));
        for (int row = 0; row < textGlyphHeight; ++row) {
            glyphs[static_cast<std::size_t>(c)][static_cast<std::size_t>(row)] =
                small[static_cast<std::size_t>(row / 2)];
        }
    }
    return glyphs;
}

constexpr std::uint32_t pixelColour(const std::array<std::uint8_t, 3>& entry) {
    return std::uint32_t{scaleIntensity(entry[0])} << 16 | std::uint32_t{scaleIntensity(entry[1])} << 8 |
           scaleIntensity(entry[2]);
}

// Text takes the first 16 default colours, so what a program writes to the console's palette does
// not alter it.
std::array<std::uint32_t, 16> makeTextColours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = pixelColour(defaultPalette[i]);
    return colours;
}

void renderGraphics(const ConsoleMemory& console, std::span<std::uint32_t> pixels) {
    std::array<std::uint32_t, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = pixelColour(console.palette[i]);
    // No bounds check here: renderFrame turns away a span smaller than the frame before it calls.
    for (std::size_t i = 0; i < console.framebuffer.size(); ++i) {
        pixels[i] = colours[console.framebuffer[i]];
    }
}

void renderText(const ConsoleMemory& console, int columns, bool blinkOn, std::span<std::uint32_t> pixels) {
    static const std::array<std::uint32_t, 16> textColours = makeTextColours();
    const std::size_t stride = static_cast<std::size_t>(columns) * glyphSize;
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const TextCell cell = console.text[row][column];
            // Attribute 0x1E gives background 1 and foreground 14. The mask of 7 drops the top
            // bit, so a background is one of the first eight colours.
            const std::uint32_t background = textColours[(cell.attribute >> 4) & 7];
            const std::uint32_t foreground = textColours[cell.attribute & 15];
            // In the off phase a blinking cell is drawn as a space, which keeps its background.
            const bool hidden = (cell.attribute & blinkBit) != 0 && !blinkOn;
            const Glyph16& glyph = glyph16(hidden ? ' ' : cell.character);
            std::uint32_t* out = pixels.data() + static_cast<std::size_t>(row) * textGlyphHeight * stride +
                                 static_cast<std::size_t>(column) * glyphSize;
            for (int line = 0; line < textGlyphHeight; ++line, out += stride) {
                const unsigned bits = glyph[line];
                for (int x = 0; x < glyphSize; ++x) {
                    // The highest bit is the leftmost pixel: 0x80 lights x = 0 alone.
                    out[x] = (bits & (0x80u >> x)) != 0 ? foreground : background;
                }
            }
        }
    }
}

}  // namespace

const Glyph16& glyph16(unsigned char character) {
    static const std::array<Glyph16, glyphCount> glyphs = makeGlyphs16();
    return glyphs[character];
}

FrameSize frameSize(std::uint32_t value) {
    const std::optional<DisplayMode> mode = displayModeOf(value);
    if (!mode) return {0, 0};
    if (*mode == DisplayMode::Graphics) return {screenWidth, screenHeight};
    return {textWidthOf(*mode) * glyphSize, textRows * textGlyphHeight};
}

FrameSize renderFrame(const ConsoleMemory& console, bool blinkOn, std::span<std::uint32_t> pixels) {
    // Read once, so that the size and the choice of renderer agree even if the program switches
    // mode meanwhile.
    const std::uint32_t mode = console.mode.load(std::memory_order_acquire);
    const FrameSize size = frameSize(mode);
    // An unknown mode or too small a span gives 0 by 0 and leaves the pixels untouched; a larger
    // span is filled from its front only.
    if (size.width == 0 || pixels.size() < static_cast<std::size_t>(size.width) * size.height) {
        return {0, 0};
    }
    if (mode == static_cast<std::uint32_t>(DisplayMode::Graphics)) {
        renderGraphics(console, pixels);
    } else {
        renderText(console, size.width / glyphSize, blinkOn, pixels);
    }
    return size;
}
