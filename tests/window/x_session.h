// Running glt-window in a real X server (Xvfb) and acting as the person at
// it: real key presses (XTEST through xdotool), screenshots (ImageMagick's
// import) and the close button (WM_DELETE_WINDOW).
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/console_run.h"

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

// The smallest box holding every pixel of exactly that colour; nullopt for none.
std::optional<Box> boxOf(const Picture& picture, Rgb colour);

// Entry i of the default palette as the window shows it.
Rgb paletteColour(int index);
// Any PNG (a screenshot, the icon) as the colours it shows.
std::optional<Picture> readRgbPicture(const std::string& path);

// A PNG's pHYs chunk: pixels per unit across and down, and the unit (0 for
// none, the aspect alone); nullopt when the file has none or is no PNG.
struct PixelsPerUnit {
    std::uint32_t x, y;
    int unit;
    friend bool operator==(const PixelsPerUnit&, const PixelsPerUnit&) = default;
};
std::optional<PixelsPerUnit> readPhys(const std::string& path);

// The tools the tests need; empty when all are there, else what is missing.
std::string missingTools();

// A program run in the X server: the test's environment outside any console,
// without GLT_DISPLAY, WAYLAND_DISPLAY and XDG_STATE_HOME, then the given changes.
ProcessSetup windowSetup(std::vector<std::string> arguments, const EnvironmentChanges& changes = {});

// Runs a tool (found on PATH); its standard output, or nullopt when it failed
// or did not end within the limit.
std::optional<std::string> commandOutput(const std::vector<std::string>& arguments,
                                         std::chrono::seconds limit = std::chrono::seconds(60));

// The id of the game's window, named "Glimmerthief" or "Glimmerthief - house N",
// once it is mapped (keys and screenshots need it so), or empty when none appears.
std::string findWindow();
// Whether such a window is there now.
bool windowShown();
std::optional<Picture> screenshot(const std::string& window, const std::string& file);
// Presses keys with XTEST into the focused window (xdotool key syntax).
bool pressKeys(const std::string& window, const std::string& keys);
// Runs xdotool commands ("keydown d sleep 1 keyup d") with the window focused.
bool typeInto(const std::string& window, const std::string& commands);
bool closeWindow(const std::string& window);

// The last of these words that the window's trace (GLT_WINDOW_TRACE) says
// ("focus" or "unfocus", "full" or "windowed"); empty while it said none.
std::string lastWindowWord(const std::string& trace, std::initializer_list<std::string_view> words);
// Whether the window has the keyboard, as its trace says last.
bool tracedKeyboard(const std::string& trace);
