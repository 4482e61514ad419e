/*
 * Drives a window through command-line tools and reads back what it shows. The X actions go
 * through commandOutput, which turns a timeout or a non-zero exit into nullopt. findWindow comes
 * first, since its id string is what screenshot, typeInto, pressKeys and closeWindow take. A
 * screenshot passes through a PNG file into packed RGB bytes, which boxOf can search for a colour.
 * Focus is read from the trace file instead, without asking the X server.
 */
#include "x_session.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/default_palette.h"

// Grows a half-open box around each match. A first match at (3, 5) gives {3, 5, 4, 6}; another at
// (1, 7) widens it to {1, 5, 4, 8}.
std::optional<Box> boxOf(const Picture& picture, Rgb colour) {
    std::optional<Box> box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!(picture.at(x, y) == colour)) continue;
            if (!box) box = Box{x, y, x + 1, y + 1};
            box->x0 = std::min(box->x0, x);
            box->y0 = std::min(box->y0, y);
            box->x1 = std::max(box->x1, x + 1);
            box->y1 = std::max(box->y1, y + 1);
        }
    }
    return box;
}

Rgb paletteColour(int index) {
    for (const PaletteEntry& entry : defaultPaletteEntries) {
        if (entry.index != index) continue;
        const auto [red, green, blue] = entry.rgb;
        return {eightBitIntensity(red), eightBitIntensity(green), eightBitIntensity(blue)};
    }
    throw std::invalid_argument("entry " + std::to_string(index) + " of the palette is not written out");
}

std::optional<Picture> readRgbPicture(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. A 2 by 2 picture then needs 12 bytes.
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means tightly packed rows, as Picture::at assumes. With no background given,
    // transparent pixels are blended onto the zeroed buffer, so onto black.
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

namespace {

// Reads the chunks before the pixels; false when libpng refuses the file.
bool readPhysInto(std::FILE* file, png_structp png, png_infop info, std::optional<PixelsPerUnit>& found) {
    // libpng reports errors by jumping back here, so this must precede the reading calls. The
    // caller owns the file and the structs and can release them after such a jump.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0) found = PixelsPerUnit{x, y, unit};
    return true;
}

}  // namespace

std::optional<PixelsPerUnit> readPhys(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::optional<PixelsPerUnit> found;
    // A null info also covers a null png, so the reader never gets either. Every outcome then
    // reaches the clean-up below.
    if (info == nullptr || !readPhysInto(file, png, info, found)) found.reset();
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return found;
}

std::string missingTools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool", "import", "xprop", "setxkbmap"}) {
        if (findProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    return missing;
}

ProcessSetup windowSetup(std::vector<std::string> arguments, const EnvironmentChanges& changes) {
    ProcessSetup setup;
    setup.arguments = std::move(arguments);
    // The window keeps its state under $HOME, which each test makes its own.
    setup.environment = outsideAnyConsole({"GLT_DISPLAY", "WAYLAND_DISPLAY", "XDG_STATE_HOME"});
    setup.environment.insert(setup.environment.end(), changes.begin(), changes.end());
    return setup;
}

std::optional<std::string> commandOutput(const std::vector<std::string>& arguments, std::chrono::seconds limit) {
    ProcessSetup setup;
    setup.arguments = arguments;
    setup.timeout = limit;
    const ProcessOutcome outcome = runProcess(setup);
    // Success without output is an empty string, distinct from nullopt.
    if (outcome.timedOut || outcome.status != 0) return std::nullopt;
    return outcome.out;
}

// The game's window: "Glimmerthief", or "Glimmerthief - house N" while a
// house plays.
constexpr const char* gameWindowNames = "^Glimmerthief( - house [0-9]+)?$";

std::string findWindow() {
    // With --sync xdotool waits for a match, so the 30 seconds bound the wait for a window that
    // never appears.
    auto found = commandOutput({"xdotool", "search", "--sync", "--onlyvisible", "--name", gameWindowNames},
                               std::chrono::seconds(30));
    if (!found) return {};
    // Several matches come one id to a line; only the first is kept.
    return found->substr(0, found->find('\n'));
}

bool windowShown() {
    // Without --sync this answers at once, and without --onlyvisible an unmapped window counts
    // too.
    auto found = commandOutput({"xdotool", "search", "--name", gameWindowNames});
    return found && !found->empty();
}

std::optional<Picture> screenshot(const std::string& window, const std::string& file) {
    if (!commandOutput({"import", "-window", window, "png:" + file})) return std::nullopt;
    return readRgbPicture(file);
}

bool typeInto(const std::string& window, const std::string& commands) {
    // Without a window manager the window takes the keyboard only when told;
    // then xdotool's key commands without --window send XTEST events, as a
    // real keyboard would.
    if (!commandOutput({"xdotool", "windowfocus", "--sync", window})) return false;
    std::vector<std::string> arguments{"xdotool"};
    std::istringstream words(commands);
    // Splits on whitespace alone, with no quoting: "keydown d sleep 1 keyup d" becomes six
    // arguments of one xdotool run. Its sleeps count towards commandOutput's default limit.
    for (std::string word; words >> word;) arguments.push_back(word);
    return commandOutput(arguments).has_value();
}

bool pressKeys(const std::string& window, const std::string& keys) {
    return typeInto(window, "key --delay 30 " + keys);
}

bool closeWindow(const std::string& window) {
    return commandOutput({testProgramPath("window-close"), window}).has_value();
}

std::string lastWindowWord(const std::string& trace, std::initializer_list<std::string_view> words) {
    std::string last;
    for (const auto& line : readLines(trace)) {
        if (!line.starts_with("window ")) continue;
        // The text after the last space; the prefix check guarantees there is one. The view lives
        // only as long as this line, so a match is copied into last.
        const std::string_view word = std::string_view(line).substr(line.rfind(' ') + 1);
        for (std::string_view wanted : words)
            if (word == wanted) last = word;
    }
    return last;
}

// Also false while the trace has said neither word.
bool tracedKeyboard(const std::string& trace) { return lastWindowWord(trace, {"focus", "unfocus"}) == "focus"; }
