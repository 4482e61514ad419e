#include "screen_capture.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "host/host.h"
#include "platform/frame.h"
#include "platform/palette.h"

namespace {

std::optional<int> widthOfMode(std::uint32_t value) {
    const std::optional<DisplayMode> mode = displayModeOf(value);
    if (!mode) return std::nullopt;
    return textWidthOf(*mode);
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

// Writes the file under a fresh name of its own in the target's folder and
// renames it over the target, so that a reader only ever finds the old file
// or the whole new one. The fresh name is made with O_EXCL: a file or a
// symlink planted under any name is never written through, and drivers
// writing one target at once never share a file.
bool replaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write,
                 std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::atomic<unsigned> made{0};
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        temporary = folder + "." + name + "." + std::to_string(getpid()) + "-" +
                    std::to_string(made.fetch_add(1)) + "-" + std::to_string(stamp % 1000000007);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::FILE* file = fdopen(descriptor, "w");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    bool written = write(file);
    // On disk before the name: after a crash the target is the old file or the whole new one.
    written = std::fflush(file) == 0 && fsync(descriptor) == 0 && written;
    if (std::fclose(file) != 0) written = false;
    if (!written && error.empty()) error = "cannot write " + path + ": " + std::strerror(errno);
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        written = false;
    }
    if (!written) unlink(temporary.c_str());
    return written;
}

bool writePng(const std::string& path, int width, int height, bool indexed,
              const std::vector<png_color>& palette, std::vector<std::uint8_t>& pixels,
              std::string& error) {
    const int rowBytes = indexed ? width : width * 3;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * rowBytes;

    return replaceFile(path, [&](std::FILE* file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
        volatile bool encoded = false;
        if (png != nullptr && info != nullptr) {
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
        if (!encoded) error = "cannot write " + path + ": the PNG could not be written";
        return encoded;
    }, error);
}

}  // namespace

std::unique_ptr<ConsoleMemory> snapshotScreen(const ConsoleMemory& live) {
    auto copy = std::make_unique<ConsoleMemory>();
    // A program may be drawing right now: copy again until nothing changed
    // during the copy (it settles at once unless the program draws without end).
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::uint32_t before = live.changes.load(std::memory_order_acquire);
        copy->mode.store(live.mode.load(std::memory_order_acquire));
        copy->program.store(live.program.load(std::memory_order_acquire));
        copy->cursorRow.store(live.cursorRow.load(std::memory_order_acquire));
        copy->cursorColumn.store(live.cursorColumn.load(std::memory_order_acquire));
        copy->palette = live.palette;
        copy->framebuffer = live.framebuffer;
        copy->text = live.text;
        std::atomic_thread_fence(std::memory_order_acquire);
        if (live.changes.load(std::memory_order_acquire) == before) break;
    }
    return copy;
}

std::string dumpScreen(const ConsoleMemory& screen) {
    const std::uint32_t mode = screen.mode.load();
    const auto width = widthOfMode(mode);
    if (!width) return {};
    const bool graphics = static_cast<DisplayMode>(mode) == DisplayMode::Graphics;

    std::string out = "{\n  \"mode\": \"";
    out += graphics ? "graphics" : "text";
    out += "\",\n  \"width\": " + std::to_string(*width);
    out += ",\n  \"cursor\": [" + std::to_string(screen.cursorRow.load()) + ", " +
           std::to_string(screen.cursorColumn.load()) + "]";
    // What the window's title names: the program that draws and polls now.
    out += ",\n  \"program\": \"";
    for (const char c : innermostProgram(screen)) appendJsonCharacter(out, static_cast<unsigned char>(c));
    out += "\"";
    std::string text = ",\n  \"text\": [\n";
    std::string colours = ",\n  \"colour\": [\n";
    for (int row = 0; row < textRows; ++row) {
        text += "    \"";
        colours += "    [";
        for (int column = 0; column < *width; ++column) {
            const CellReading cell = readScreenCell(screen, row, column);
            appendJsonCharacter(text, cell.character);
            if (column > 0) colours += ", ";
            colours += std::to_string(cell.colour);
        }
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
    return replaceFile(path, [&](std::FILE* file) {
        return std::fwrite(json.data(), 1, json.size(), file) == json.size();
    }, error);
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
        std::vector<std::uint8_t> pixels(screen.framebuffer.begin(), screen.framebuffer.end());
        return writePng(path, screenWidth, screenHeight, true, palette, pixels, error);
    }
    const FrameSize size = frameSize(mode);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width) * size.height);
    renderFrame(screen, true, frame);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(frame.size() * 3);
    for (std::uint32_t pixel : frame) {
        pixels.push_back(static_cast<std::uint8_t>(pixel >> 16));
        pixels.push_back(static_cast<std::uint8_t>(pixel >> 8));
        pixels.push_back(static_cast<std::uint8_t>(pixel));
    }
    return writePng(path, size.width, size.height, false, {}, pixels, error);
}
