// What the page's JavaScript calls: a console for the chain, the first
// program started in it, the real keyboard typed into it, and the screen
// drawn as canvas pixels. The page is a host like the window; the programs
// never know who watches.
#include <emscripten.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "platform/frame.h"
#include "platform/in_process.h"
#include "web/programs.h"

namespace {

std::optional<HostConsole> console;
KeyFeed keys;
// The largest screen, the 80-column text screen, as canvas pixels (R, G, B, A).
std::array<std::uint32_t, textColumnsMax * 8 * textRows * 16> pixels;

// renderFrame's 0x00RRGGBB as the canvas's bytes R, G, B, A in memory.
constexpr std::uint32_t canvasPixel(std::uint32_t rgb) {
    return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

}  // namespace

extern "C" {

// A fresh console, a blank 80-column text screen as at a command prompt, for
// the next chain, with the player's options (bit 0 hold, 1 arrows, 2 letter
// keys by their place); the page watches every change of it. Null when there
// is no memory for one.
EMSCRIPTEN_KEEPALIVE ConsoleMemory* gltNewConsole(int options) {
    console.reset();
    auto made = HostConsole::create();
    if (!made) return nullptr;
    console.emplace(std::move(*made));
    ConsoleMemory& memory = console->memory();
    memory.changeWatchers.store(1, std::memory_order_relaxed);
    keys = KeyFeed{};
    keys.console = &memory;
    keys.byPosition = (options & 4) != 0;
    setPlayerOptions(memory, {(options & 1) != 0, (options & 2) != 0});
    setChainConsole(memory);
    setCommandInterpreter(interpretCommand);
    return &memory;
}

// The change counter's address: the page draws when that word is woken.
EMSCRIPTEN_KEEPALIVE const void* gltChangesWord() { return &console->memory().changes; }

// Runs the named program in the console and returns its exit status once the
// whole chain has ended (the page awaits it); 127 when no program has the name.
EMSCRIPTEN_KEEPALIVE int gltRun(const char* name) {
    const GameProgram* program = findProgram(name);
    if (program == nullptr || !console) return 127;
    return runInProcess(program->run);
}

// A key going down: its USB HID usage, the modifiers (bit 0 Shift, 1 Ctrl,
// 2 left Alt, 3 Num Lock, 4 Caps Lock) and the layout's letter a-z for it (0
// for none).
EMSCRIPTEN_KEEPALIVE void gltKeyDown(int usage, int modifiers, int letter) {
    if (!console) return;
    KeyDown down;
    down.usage = static_cast<std::uint16_t>(usage);
    down.shift = (modifiers & 1) != 0;
    down.ctrl = (modifiers & 2) != 0;
    down.leftAlt = (modifiers & 4) != 0;
    down.numLock = (modifiers & 8) != 0;
    down.capsLock = (modifiers & 16) != 0;
    down.letter = static_cast<char>(letter);
    feedKeyDown(keys, down);
}

// The character the last key-down typed, 0 when it typed none. Every key-down
// is followed by this call, so a character key's press is counted at once.
EMSCRIPTEN_KEEPALIVE void gltText(int character) {
    if (!console) return;
    // Characters beyond one byte have no PC key and type nothing.
    const char typed = static_cast<char>(character);
    feedText(keys, character > 0 && character < 128 ? std::string_view(&typed, 1) : std::string_view());
}

// A key the page keeps for itself (Alt+Enter): the game never sees it.
EMSCRIPTEN_KEEPALIVE void gltHostKey() {
    if (console) feedHostKey(keys);
}

// Draws the screen as it is now into the pixels; returns width << 16 | height,
// 0 when there is nothing to draw.
EMSCRIPTEN_KEEPALIVE int gltDraw(int blinkOn) {
    if (!console) return 0;
    const FrameSize size = renderFrame(console->memory(), blinkOn != 0, pixels);
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i) pixels[i] = canvasPixel(pixels[i]);
    return size.width << 16 | size.height;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* gltPixels() { return pixels.data(); }

// The page's title, as the window's: it names the house being played.
EMSCRIPTEN_KEEPALIVE const char* gltTitle() {
    static std::string title;
    title = windowTitleFor(console ? innermostProgram(console->memory()) : "");
    return title.c_str();
}

// Whether blinking text is shown: only then does the page redraw on a timer.
EMSCRIPTEN_KEEPALIVE int gltBlinks() { return console && showsBlinkingText(console->memory()) ? 1 : 0; }

// Whether the running program waits for keys with none left to take, as
// glt-console's idle step judges it: for tests and measurements.
EMSCRIPTEN_KEEPALIVE int gltIdle() {
    return console && waitsForKeys(console->memory()) ? 1 : 0;
}

}  // extern "C"
