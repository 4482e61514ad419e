/*
 * Turns a console's memory into files: a JSON listing of the text cells or a PNG picture. Callers
 * take a copy with snapshotScreen and hand it to writeScreenDump or writeScreenPng; the writers
 * take no copy themselves, so memory that is still being drawn could change under them. Both
 * refuse a mode that has no text width, write to the path plus ".tmp" and leave the rename to
 * replaceFile. Failures come back as false with a message in error.
 */
#include "tools/screen_capture.h"

#include <png.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/font.h"
#include "platform/frame.h"
#include "platform/palette.h"

namespace {

// The mode is a raw number out of console memory, so it is checked here before other functions
// cast it to DisplayMode. An empty result is their sign to refuse the screen.
std::optional<int> widthOfMode(std::uint32_t value) {
    const std::optional<DisplayMode> mode = displayModeOf(value);
    if (!mode) return std::nullopt;
    return textWidthOf(*mode);
}

struct CellReading {
    unsigned char character;
    int colour;
};

// Tries the glyphs in code order, and the first exact match wins. Space is left out because
// readGraphicsCell settles a cell without lit pixels before it asks.
std::optional<unsigned char> characterOfGlyph(const Glyph8& shape) {
    for (int c = 33; c <= 126; ++c) {
        if (glyph8(static_cast<unsigned char>(c)) == shape) return static_cast<unsigned char>(c);
    }
    return std::nullopt;
}

// Rebuilds a glyph's bit pattern from 64 pixels and looks it up. With a screen 320 pixels wide,
// row 2, column 5 starts at pixel 16 * 320 + 40 = 5160.
CellReading readGraphicsCell(const ConsoleMemory& screen, int row, int column) {
    constexpr CellReading unreadable{'?', -1};
    std::uint8_t colour = 0;
    Glyph8 shape{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint8_t pixel = screen.framebuffer[(row * 8 + y) * screenWidth + column * 8 + x];
            if (pixel == 0) continue;
            // Zero can mean "no colour seen yet" because pixels of colour 0 were skipped just
            // above. The first lit pixel sets the colour, and a second colour makes the cell
            // unreadable.
            if (colour == 0) colour = pixel;
            if (pixel != colour) return unreadable;
            // The leftmost pixel is the highest bit: x = 0 sets 0x80, x = 3 sets 0x10. The order
            // must agree with glyph8, or no shape would match.
            shape[y] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    }
    if (colour == 0) return {' ', 0};
    auto character = characterOfGlyph(shape);
    if (!character) return unreadable;
    return {*character, colour};
}

CellReading readTextCell(const ConsoleMemory& screen, int row, int column) {
    TextCell cell = screen.text[row][column];
    // Foreground 14 reads as 14 when steady and as 30 when blinking. The other attribute bits, the
    // background among them, are dropped.
    int colour = (cell.attribute & 0x0F) + ((cell.attribute & blinkBit) != 0 ? 16 : 0);
    return {cell.character, colour};
}

void appendJsonCharacter(std::string& out, unsigned char c) {
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
        out += static_cast<char>(c);
    } else {
        // The byte as the code point of the same number, so that every cell
        // stays one character of the string.
        std::array<char, 8> escaped{};
        std::snprintf(escaped.data(), escaped.size(), "\\u%04X", c);
        out += escaped.data();
    }
}

// Writes through a temporary file and renames it, so the file appears whole.
bool replaceFile(const std::string& path, const std::string& temporary, bool written,
                 std::string& error) {
    // The caller has already filled in error in this case, so only the temporary file is left to
    // clear away.
    if (!written) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is built before the remove, which could overwrite errno.
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Expects rows packed without padding: one palette index per pixel when indexed, otherwise three
// bytes in the order red, green, blue. The palette is used only when indexed.
bool writePng(const std::string& path, int width, int height, bool indexed,
              const std::vector<png_color>& palette, std::vector<std::uint8_t>& pixels,
              std::string& error) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wbe");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const int rowBytes = indexed ? width : width * 3;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // The rows point into pixels rather than copying it. An RGB row of 640 pixels takes 1920
    // bytes, so row 2 would start at byte 3840.
    for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * rowBytes;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Volatile because it changes after setjmp and is read after a possible longjmp; an ordinary
    // local could then hold an indeterminate value.
    volatile bool encoded = false;
    if (png != nullptr && info != nullptr) {
        // An error inside libpng jumps back here with a nonzero value, which skips the block and
        // leaves encoded false.
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            if (indexed) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
            png_set_rows(png, info, rows.data());
            png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
            encoded = true;
        }
    }
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result counts as much as the
    // encoding. It also has to precede the rename.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) error = "cannot write " + path + ": the PNG could not be written";
    return replaceFile(path, temporary, encoded && closed, error);
}

}  // namespace

std::unique_ptr<ConsoleMemory> snapshotScreen(const ConsoleMemory& live) {
    auto copy = std::make_unique<ConsoleMemory>();
    // A program may be drawing right now: copy again until nothing changed
    // during the copy (it settles at once unless the program draws without end).
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::uint32_t before = live.changes.load(std::memory_order_acquire);
        copy->mode.store(live.mode.load(std::memory_order_acquire));
        copy->cursorRow.store(live.cursorRow.load(std::memory_order_acquire));
        copy->cursorColumn.store(live.cursorColumn.load(std::memory_order_acquire));
        copy->palette = live.palette;
        copy->framebuffer = live.framebuffer;
        copy->text = live.text;
        // Keeps the plain copies above from being reordered after the second read of the counter,
        // which would make the comparison prove nothing.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (live.changes.load(std::memory_order_acquire) == before) break;
    }
    return copy;
}

std::string dumpScreen(const ConsoleMemory& screen) {
    const std::uint32_t mode = screen.mode.load();
    const auto width = widthOfMode(mode);
    // writeScreenDump takes the empty string as the sign of a bad mode; a valid mode gives at
    // least the braces.
    if (!width) return {};
    const bool graphics = static_cast<DisplayMode>(mode) == DisplayMode::Graphics;

    std::string out = "{\n  \"mode\": \"";
    out += graphics ? "graphics" : "text";
    out += "\",\n  \"width\": " + std::to_string(*width);
    out += ",\n  \"cursor\": [" + std::to_string(screen.cursorRow.load()) + ", " +
           std::to_string(screen.cursorColumn.load()) + "]";
    // Text and colours grow side by side so that each cell is read once, though the JSON lists
    // them one after the other.
    std::string text = ",\n  \"text\": [\n";
    std::string colours = ",\n  \"colour\": [\n";
    for (int row = 0; row < textRows; ++row) {
        text += "    \"";
        colours += "    [";
        for (int column = 0; column < *width; ++column) {
            CellReading cell =
                graphics ? readGraphicsCell(screen, row, column) : readTextCell(screen, row, column);
            appendJsonCharacter(text, cell.character);
            if (column > 0) colours += ", ";
            colours += std::to_string(cell.colour);
        }
        // JSON allows no comma after the last element, so the final row closes the array instead.
        const bool last = row == textRows - 1;
        text += last ? "\"\n  ]" : "\",\n";
        colours += last ? "]\n  ]" : "],\n";
    }
    out += text;
    out += colours;
    out += "\n}\n";
    return out;
}

bool writeScreenDump(const ConsoleMemory& screen, const std::string& path, std::string& error) {
    const std::string json = dumpScreen(screen);
    if (json.empty()) {
        error = "the console's screen mode " + std::to_string(screen.mode.load()) + " makes no sense";
        return false;
    }
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "we");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(json.data(), 1, json.size(), file) == json.size();
    // fclose stands first so that the file is closed even when the write fell short.
    written = std::fclose(file) == 0 && written;
    if (!written) error = "cannot write " + path + ": " + std::strerror(errno);
    return replaceFile(path, temporary, written, error);
}

bool writeScreenPng(const ConsoleMemory& screen, const std::string& path, std::string& error) {
    const std::uint32_t mode = screen.mode.load();
    if (!widthOfMode(mode)) {
        error = "the console's screen mode " + std::to_string(mode) + " makes no sense";
        return false;
    }
    if (static_cast<DisplayMode>(mode) == DisplayMode::Graphics) {
        std::vector<png_color> palette(screen.palette.size());
        for (std::size_t i = 0; i < palette.size(); ++i) {
            // Intensities above 63 cannot come from the game; clamp rather than wrap.
            auto channel = [](std::uint8_t v) { return scaleIntensity(v > 63 ? 63 : v); };
            palette[i] = {channel(screen.palette[i][0]), channel(screen.palette[i][1]),
                          channel(screen.palette[i][2])};
        }
        // Framebuffer bytes already are palette indices and go out unchanged. The copy is needed
        // because writePng takes a vector it may modify, while screen is const.
        std::vector<std::uint8_t> pixels(screen.framebuffer.begin(), screen.framebuffer.end());
        return writePng(path, screenWidth, screenHeight, true, palette, pixels, error);
    }
    const FrameSize size = frameSize(mode);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width) * size.height);
    renderFrame(screen, true, frame);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(frame.size() * 3);
    for (std::uint32_t pixel : frame) {
        // Splits each pixel into red, green and blue and drops the top byte: 0x00AA5500 gives AA,
        // 55, 00.
        pixels.push_back(static_cast<std::uint8_t>(pixel >> 16));
        pixels.push_back(static_cast<std::uint8_t>(pixel >> 8));
        pixels.push_back(static_cast<std::uint8_t>(pixel));
    }
    return writePng(path, size.width, size.height, false, {}, pixels, error);
}
