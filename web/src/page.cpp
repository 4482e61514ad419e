// What the page's JavaScript calls: a console for the chain, the first
// program started in it, the real keyboard typed into it, and the screen
// drawn as canvas pixels. The page is a host like the window; the programs
// never know who watches.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/console_owner.h"
#include "host/frame.h"
#include "host/options.h"
#include "host/round_ending.h"
#include "host/screen_cells.h"
#include "host/typing.h"
#include "levels/level_table.h"
#include "platform/in_process.h"
#include "platform/program.h"
#include "platform/shown_text.h"
#include "web/programs.h"

namespace {

using Clock = KeyFeed::Clock;

std::optional<HostConsole> console;
KeyFeed keys;
// Room for the largest frame, as canvas pixels (R, G, B, A).
std::array<std::uint32_t, largestFramePixels> pixels;

// The name of the first program, as the page hands it over: a name longer
// than any command can carry is no program's, and is never copied.
std::array<char, longestCommand + 1> firstName;

// The text of a row of the screen from one column up to another (0-based,
// the last excluded), blanks at both ends trimmed and unreadable cells blank.
std::string rowText(const ConsoleMemory& screen, int row, int from, int to) {
    std::string text;
    for (int column = from; column < to; ++column) {
        const CellReading cell = readScreenCell(screen, row, column);
        const bool shown = cell.colour != -1 && cell.character >= 33 && cell.character <= 126;
        text += shown ? static_cast<char>(cell.character) : ' ';
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every row of the screen that holds text, one after another.
std::string screenText(const ConsoleMemory& screen, int width) {
    std::string text;
    for (int row = 0; row < textRows; ++row) {
        const std::string line = rowText(screen, row, 0, width);
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

// What the screen shows, in words: the house and its score line, the title,
// the credits, or the text on the screen.
std::string screenLabel(const ConsoleMemory& screen) {
    const std::string program = innermostProgram(screen);
    const auto mode = displayModeOf(screen.mode.load(std::memory_order_acquire));
    if (!mode) return "The screen";
    if (const std::optional<int> level = levelPlayedBy(program); level && *mode == DisplayMode::Graphics) {
        // The score line, right of the board: "Score: 30"; while none is
        // shown, the message on the screen (a chair, the finish), if any.
        const std::string house = "House " + std::to_string(*level);
        const std::string score = rowText(screen, 2, 26, 40);
        if (!score.empty()) return house + ", " + score;
        const std::string text = screenText(screen, textWidthOf(*mode));
        return text.empty() ? house : house + ": " + text.substr(0, 300);
    }
    if (program == "Intro" && *mode == DisplayMode::Text40) return "The title: " + screenText(screen, 40);
    if (program == "Intro" && *mode == DisplayMode::Text80) return "The credits: press Space to play";
    const std::string text = *mode == DisplayMode::Graphics ? std::string() : screenText(screen, textWidthOf(*mode));
    return text.empty() ? "The screen" : "The screen: " + text.substr(0, 300);
}

// The page's controls by their number, as the page's buttons give it.
constexpr std::array<PadControl, 6> pageControls{PadControl::Up,    PadControl::Left,   PadControl::Down,
                                                 PadControl::Right, PadControl::Cancel, PadControl::Confirm};

// The page's number of a control, -1 for none.
int pageControlOf(std::optional<PadControl> control) {
    const auto found = std::find(pageControls.begin(), pageControls.end(), control);
    return control && found != pageControls.end() ? static_cast<int>(found - pageControls.begin()) : -1;
}

std::optional<PadControl> padControlOf(int control) {
    if (control < 0 || control >= static_cast<int>(pageControls.size())) return std::nullopt;
    return pageControls[static_cast<std::size_t>(control)];
}

// Text the page hands over to be shown (UTF-8): the address's words it quotes.
std::array<char, 2048> textIn;

// What the page tells the player in its line and in the tab's title, in the
// host's words, as every front end tells them; and whether Space then plays
// the game again from its start.
struct Told {
    std::string line;
    std::string title;
    bool playsAgain = false;
};
Told told;

// What Space does once the game has ended, and on the page after the finish
// screen too: the same words as the window's, with the page's own button.
std::string spacePlaysAgain(bool touch) { return playAgainLine(false) + (touch ? " (the Space button)." : "."); }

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
    keys = KeyFeed(memory, (options & 4) != 0);
    setPlayerOptions(memory, {(options & 1) != 0, (options & 2) != 0});
    setChainConsole(memory);
    setCommandInterpreter(interpretCommand);
    return &memory;
}

// The change counter's address: the page draws when that word is woken.
EMSCRIPTEN_KEEPALIVE const void* gltChangesWord() { return &console->memory().changes; }

// Where the page writes the first program's name (UTF-8), and how many bytes
// it may write there: the longest command, and its terminating zero.
EMSCRIPTEN_KEEPALIVE char* gltNameBuffer() { return firstName.data(); }
EMSCRIPTEN_KEEPALIVE int gltNameCapacity() { return static_cast<int>(firstName.size()); }

// Runs the program whose name of `length` bytes the page wrote into the name
// buffer, and returns its exit status once the whole chain has ended (the
// page awaits it); 127 when no program has the name, a name longer than the
// longest command included (the page then wrote none of it).
EMSCRIPTEN_KEEPALIVE int gltRun(int length) {
    if (length < 0 || static_cast<std::size_t>(length) > longestCommand || !console) return 127;
    const GameProgram* program = findProgram(std::string_view(firstName.data(), static_cast<std::size_t>(length)));
    if (program == nullptr) return 127;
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
    keys.keyDown(down);
}

// The character the last key-down typed, 0 when it typed none. Every key-down
// is followed by this call, so a character key's press is counted at once.
EMSCRIPTEN_KEEPALIVE void gltText(int character) {
    if (!console) return;
    // Characters beyond one byte have no PC key and type nothing.
    const char typed = static_cast<char>(character);
    keys.textTyped(character > 0 && character < 128 ? std::string_view(&typed, 1) : std::string_view());
}

// The page's own controls, pushed and let go: 0-3 walk up, left, down and
// right (w a s d), 4 is Esc and 5 the space bar. A control held repeats as
// a gamepad's does: the page calls gltTick when gltTickDue says.
EMSCRIPTEN_KEEPALIVE void gltControlDown(int control) {
    if (const std::optional<PadControl> pushed = padControlOf(control); console && pushed)
        keys.controlPushed(*pushed, Clock::now());
}

EMSCRIPTEN_KEEPALIVE void gltControlUp(int control) {
    if (const std::optional<PadControl> released = padControlOf(control); console && released)
        keys.controlReleased(*released);
}

// Where a gamepad's stick points, by the host's rule for every front end:
// its axes as thousandths (-1000 to 1000, left and up negative) and the
// control it held (-1 for none) in, the control it holds now out.
EMSCRIPTEN_KEEPALIVE int gltStick(int x, int y, int held) {
    return pageControlOf(
        stickDirection(static_cast<float>(x) / 1000.0f, static_cast<float>(y) / 1000.0f, padControlOf(held)));
}

// The milliseconds until the key feed has something to do (a held control
// repeats), 0 when it has now, -1 while it has nothing pending.
EMSCRIPTEN_KEEPALIVE int gltTickDue() {
    const std::optional<Clock::time_point> due = console ? keys.tickDue() : std::nullopt;
    if (!due) return -1;
    return static_cast<int>(
        std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count()));
}

EMSCRIPTEN_KEEPALIVE void gltTick() {
    if (console) keys.tick(Clock::now());
}

// A key the page keeps for itself (Alt+Enter): the game never sees it.
EMSCRIPTEN_KEEPALIVE void gltHostKey() {
    if (console) keys.hostKeyPressed();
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

// What the screen shows, in words, for the canvas's label.
EMSCRIPTEN_KEEPALIVE const char* gltScreenLabel() {
    static std::string label;
    label = console ? screenLabel(console->memory()) : "The screen";
    return label.c_str();
}

// The house being played (1 to 4), 0 while none is: its program innermost,
// on the graphics screen (a level program started by hand shows the title
// and the credits first).
EMSCRIPTEN_KEEPALIVE int gltHouse() {
    if (!console) return 0;
    const ConsoleMemory& memory = console->memory();
    if (displayModeOf(memory.mode.load(std::memory_order_acquire)) != DisplayMode::Graphics) return 0;
    return levelPlayedBy(innermostProgram(memory)).value_or(0);
}

// The program that plays a house, "" for a number no house has.
EMSCRIPTEN_KEEPALIVE const char* gltHouseProgram(int house) {
    static std::string name;
    const bool known = house >= 1 && static_cast<std::size_t>(house) <= levelTable.size();
    name = known ? std::string(levelTable[static_cast<std::size_t>(house - 1)].program) : std::string();
    return name.c_str();
}

// Ends the chain that runs: its programs end at their next wait, and gltRun
// returns.
EMSCRIPTEN_KEEPALIVE void gltEndChain() {
    if (console) requestShutdown(console->memory());
}

// Where the page writes text to be shown, and how many bytes it may write.
EMSCRIPTEN_KEEPALIVE char* gltTextBuffer() { return textIn.data(); }
EMSCRIPTEN_KEEPALIVE int gltTextCapacity() { return static_cast<int>(textIn.size()); }

// The `length` bytes of the text buffer as the native programs show a
// player's text: what would not show as written escaped, at most `longest`
// characters with the middle left out.
EMSCRIPTEN_KEEPALIVE const char* gltShownText(int length, int longest) {
    static std::string shown;
    const auto size = static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(textIn.size())));
    shown = shortenedText(std::string_view(textIn.data(), size), static_cast<std::size_t>(std::max(longest, 1)));
    return shown.c_str();
}

// How the last round ended: its count, the endings so far in this console,
// 0 before the first; its words are then gltToldLine's and gltToldTitle's.
// After the finish screen the next house plays on at once, so the line adds
// that Space plays again: the page starts the game afresh on Space while it
// says so (gltToldPlaysAgain). `touch`: the page shows its own buttons.
EMSCRIPTEN_KEEPALIVE int gltEnding(int touch) {
    const std::optional<RoundEnding> ending = console ? lastRoundEnding(console->memory()) : std::nullopt;
    if (!ending) return 0;
    const std::string line = endingLine(*ending);
    told = {ending->won ? line + " " + spacePlaysAgain(touch != 0) : line, endingTitle(*ending), ending->won};
    return static_cast<int>(ending->count);
}

// How the game ended, once the chain's first program has ended with this
// status, in gltToldLine and gltToldTitle: as the window says it, and that
// Space plays again.
EMSCRIPTEN_KEEPALIVE void gltGameEnd(int status, int touch) {
    if (!console) return;
    const GameEnd end = gameEnd(console->memory(), status, false);
    told = {end.how + " " + spacePlaysAgain(touch != 0), end.title, true};
}

EMSCRIPTEN_KEEPALIVE const char* gltToldLine() { return told.line.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* gltToldTitle() { return told.title.c_str(); }
EMSCRIPTEN_KEEPALIVE int gltToldPlaysAgain() { return told.playsAgain ? 1 : 0; }

// How long a round's ending is told when no later one comes first, in milliseconds.
EMSCRIPTEN_KEEPALIVE int gltEndingToldFor() {
    return static_cast<int>(std::chrono::milliseconds(endingToldFor).count());
}

// Whether blinking text is shown: only then does the page redraw on a timer.
EMSCRIPTEN_KEEPALIVE int gltBlinks() { return console && showsBlinkingText(console->memory()) ? 1 : 0; }

// Whether the running program waits for keys with none left to take, as
// glt-console's idle step judges it: for tests and measurements.
EMSCRIPTEN_KEEPALIVE int gltIdle() { return console && waitsForKeys(console->memory()) ? 1 : 0; }

}  // extern "C"
