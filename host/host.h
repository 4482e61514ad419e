// The host side of the console: what a front end (the window, the driver, a
// benchmark, a test) does to run the game. It creates a console, starts a
// program in it, types keys into it, sleeps until the screen changes and ends
// the chain. The game side, what the programs call, is platform/screen.h and
// platform/system.h; both sides meet in the console (platform/console.h).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/options.h"
#include "platform/result.h"

// ---- The console a host owns

// Created, sized and sealed, handed down by its descriptor to the programs
// started in it, unmapped and closed when it goes. Move-only.
class HostConsole {
public:
    // A blank 80-column text screen, as at a command prompt; or the graphics
    // screen, black with the default palette, as a level program finds it when
    // the level before it started it.
    static Result<HostConsole> create(DisplayMode shown = DisplayMode::Text80);

    HostConsole(HostConsole&& other) noexcept;
    HostConsole& operator=(HostConsole&& other) noexcept;
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;
    ~HostConsole();

    ConsoleMemory& memory() const { return *console_.memory; }
    int descriptor() const { return console_.descriptor; }

private:
    explicit HostConsole(Console console) : console_(console) {}
    Console console_;
};

// ---- What the player asked for, and what the programs show

// Every option a front end takes: those it hands to the programs, and how
// its own keyboard is read. None is the game exactly as designed.
struct HostOptions {
    PlayerOptions player;
    // Letter keys by their place on the keyboard, not by the layout's letter:
    // the keys where W A S D sit on a US keyboard walk on every layout.
    bool keysByPosition = false;
};

// One word of a front end's command line: --hold, --arrows, --keys=position
// (or --keys=layout, the default), and --no-hold, --no-arrows. False, with
// the options untouched, for any other word.
bool readOptionWord(std::string_view word, HostOptions& options);
// The words as the command lines spell them, for starting another front end.
std::vector<std::string> optionWords(const HostOptions& options);

// Hands the options to the programs: call it before the first one starts.
void setPlayerOptions(ConsoleMemory& console, const PlayerOptions& options);

// The module name of the program that draws and polls now ("GLT3"), blanks
// trimmed; empty before any program started or when the name is not text.
std::string innermostProgram(const ConsoleMemory& console);
// A window's title for that program: "Glimmerthief - house N" while the
// level program of house N plays, else "Glimmerthief". Plain ASCII, so that
// it reaches the desktop whatever the locale.
std::string windowTitleFor(std::string_view program);
// What a front end says while the innermost program's start of another
// failed (ConsoleMemory::failedStarts): "GLT2 did not start", and once a
// start of it failed again, "GLT2 did not start; trying again". Empty while
// none did. Plain ASCII too.
std::string failedStartNotice(const ConsoleMemory& console);

// Sleeps until the change counter differs from `seen` (a byte of the screen
// changed), the chain is asked to end, or the timeout passes; returns the
// counter then. A front end that draws only after it never spins.
std::uint32_t waitForChange(ConsoleMemory& console, std::uint32_t seen,
                            std::chrono::nanoseconds timeout);

// Whether the text screen shows a blinking cell: only then does blinking
// change the picture without the console changing.
bool showsBlinkingText(const ConsoleMemory& console);

// Whether the program that polls now waits for keys: none is left to take
// and it has polled the empty ring three times in a row since. What
// glt-console's idle step waits for.
bool waitsForKeys(const ConsoleMemory& console);

// ---- Typing

// One key as a keyboard gives it: its entry into the ring first (dropped when
// the ring is full, as the PC's buffer drops it), then the press counted, so
// that a pause or a prompt woken by the press finds the key waiting. False
// when the entry was dropped.
bool typeKey(ConsoleMemory& console, KeyEntry key);
// A press that gives no entry: a modifier alone, or a key the host keeps for
// itself. It still ends a pause.
void pressWithoutEntry(ConsoleMemory& console);

// A key going down on a real keyboard, as plain data: the key's USB HID usage
// (keyboard page, the same numbers as SDL's scancodes and as the page's table
// of KeyboardEvent.code), the modifiers held, and the letter a-z the user's
// layout gives the key (0 for none), which Ctrl and Alt combinations follow.
struct KeyDown {
    std::uint16_t usage = 0;
    bool shift = false;
    bool ctrl = false;
    bool leftAlt = false;  // the right Alt is AltGr on many layouts and types text
    bool numLock = false;
    bool capsLock = false;
    char letter = 0;
};

// USB HID usages of the keys the table names.
namespace keyUsage {
inline constexpr std::uint16_t a = 4, z = 29, digit1 = 30, digit0 = 39;
inline constexpr std::uint16_t digit6 = 35, enter = 40, escape = 41, backspace = 42, tab = 43, space = 44;
inline constexpr std::uint16_t minus = 45, leftBracket = 47, rightBracket = 48, backslash = 49;
inline constexpr std::uint16_t capsLock = 57, f1 = 58, f10 = 67, f12 = 69, printScreen = 70;
inline constexpr std::uint16_t scrollLock = 71, pause = 72, insert = 73, home = 74, pageUp = 75;
inline constexpr std::uint16_t del = 76, end = 77, pageDown = 78, right = 79, left = 80;
inline constexpr std::uint16_t down = 81, up = 82, numLock = 83, keypadEnter = 88;
inline constexpr std::uint16_t keypad1 = 89, keypad2 = 90, keypad3 = 91, keypad4 = 92;
inline constexpr std::uint16_t keypad6 = 94, keypad7 = 95, keypad8 = 96, keypad9 = 97;
inline constexpr std::uint16_t keypad0 = 98, keypadPeriod = 99;
inline constexpr std::uint16_t leftCtrl = 224, leftShift = 225, leftAlt = 226, leftGui = 227;
inline constexpr std::uint16_t rightCtrl = 228, rightShift = 229, rightAlt = 230, rightGui = 231;
}  // namespace keyUsage

// What a key-down is for the game: a ring entry of its own (Esc, Enter, the
// cursor keys, Ctrl or Alt with a letter, ...), the text that the system's
// text input will bring (a character key), or a press that gives no key text.
enum class KeyKind { Entry, Text, Press };
struct KeyMeaning {
    KeyKind kind;
    KeyEntry entry{};
};
KeyMeaning meaningOfKeyDown(const KeyDown& key);

// Feeds a real keyboard's key-downs and text into a console. The press of a
// character key is counted once its text is in the ring, or after a short
// grace when no text comes (an input method may deliver it a little late).
struct KeyFeed {
    ConsoleMemory* console = nullptr;
    // Letter keys by their place: the key's usage gives the US letter, typed
    // at once (capital with Shift or Caps Lock), and the layout's text for it
    // is not typed.
    bool byPosition = false;
    // Told the change counter read just before each entry went into the ring
    // (for a trace of key to picture); may be empty.
    std::function<void(std::uint32_t changesBefore)> entryTyped;
    int pendingPresses = 0;
    std::chrono::steady_clock::time_point pendingSince{};
    // Set after a key-down that was taken as a key of its own (Alt+letter,
    // Ctrl+digit, ...): the text event that may follow it is not typed.
    bool swallowText = false;
};
void feedKeyDown(KeyFeed& feed, const KeyDown& key);
void feedText(KeyFeed& feed, std::string_view text);
// Counts pending presses whose text never came.
void feedTick(KeyFeed& feed, std::chrono::steady_clock::time_point now);
// When feedTick next has a press to count; nullopt while none is pending.
std::optional<std::chrono::steady_clock::time_point> feedTickDue(const KeyFeed& feed);
// A key the host keeps for itself (full screen, a screenshot): its press is
// counted (it ends a pause), but it gives no entry, and the text it may
// bring is not typed.
void feedHostKey(KeyFeed& feed);

// ---- Programs in the console

// How a program is started in a console. Its standard descriptors are the
// host's own unless named; its environment is the host's own unless given
// ("NAME=value" entries). Either way the host puts in the console's
// descriptor and its own process id as the program's parent.
struct ProgramLaunch {
    std::vector<std::string> arguments;  // arguments[0] is the program's path
    std::optional<std::vector<std::string>> environment;
    int input = 0;
    int output = 1;
    int errors = 2;
};

// A program started in a console, in a process group of its own that the
// programs it starts share. Move-only; whatever of it still runs when it
// goes is killed and reaped, so nothing is left behind.
class HostedProgram {
public:
    HostedProgram(HostedProgram&& other) noexcept;
    HostedProgram& operator=(HostedProgram&& other) noexcept;
    HostedProgram(const HostedProgram&) = delete;
    HostedProgram& operator=(const HostedProgram&) = delete;
    ~HostedProgram();

    pid_t pid() const { return pid_; }
    // Readable once the program has ended (a pidfd), for a host's own poll.
    int endDescriptor() const { return end_; }
    // Once reaped: its own exit status, or 128 + the signal that ended it.
    std::optional<int> status() const { return status_; }

private:
    friend Result<HostedProgram> startInConsole(const HostConsole&, const ProgramLaunch&);
    friend int reap(HostedProgram&);
    HostedProgram(pid_t pid, int end) : pid_(pid), end_(end) {}
    pid_t pid_ = -1;
    int end_ = -1;
    std::optional<int> status_;
};

// Starts the program with posix_spawn: its own process group, the signal mask
// cleared and SIGPIPE at its default, the standard descriptors filled.
Result<HostedProgram> startInConsole(const HostConsole& console, const ProgramLaunch& launch);
// Whether the program has ended (been reaped, or is waiting to be), waiting
// until `until` at most.
bool waitForEnd(const HostedProgram& program,
                std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::min());
// The same for any process watched through a pidfd of its own.
bool waitForEnd(int endDescriptor, std::chrono::steady_clock::time_point until);
// Kills whatever of its process group still runs and collects its status
// (waiting for it to end); returns the status. The group is killed while the
// program is a zombie at the latest, so its number cannot be anyone else's.
int reap(HostedProgram& program);

// How the chain ended when asked to: the program's status, and whether it had
// to be killed because it did not end within the grace period.
struct ChainEnd {
    int status;
    bool killed;
};
// As closing the window: every program of the chain is asked to end (they do,
// innermost first), and what still runs after the grace period is killed.
ChainEnd endChain(ConsoleMemory& console, HostedProgram& program,
                  std::chrono::milliseconds grace = std::chrono::seconds(1));

// A wait status as the host's own exit status: the program's, or 128 + signal.
int exitStatusOf(int waitStatus);
