// The console: one screen and one keyboard shared by every program of a chain.
//
// It is an anonymous, sealed shared-memory file. The first program of a chain
// (or glt-window, or glt-console) creates it; every program started in the
// chain inherits its descriptor, named by GLT_CONSOLE, and attaches to it.
// Nothing here is ever a pointer: another process may write any byte, so every
// index is read once into a local and checked before it is used.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

inline constexpr int screenWidth = 320;
inline constexpr int screenHeight = 200;
inline constexpr int textRows = 25;
inline constexpr int textColumnsMax = 80;

// Like the PC keyboard buffer: 16 slots, of which at most 15 hold keys.
inline constexpr std::uint32_t keyRingSlots = 16;
inline constexpr std::uint32_t keyRingCapacity = 15;

inline constexpr std::uint32_t consoleMagic = 0x434C5447;  // "GLTC"
inline constexpr std::uint32_t consoleVersion = 5;
// The environment variable that hands the console's descriptor down the chain.
inline constexpr const char* consoleVariable = "GLT_CONSOLE";
// The process id of the program (or host) that started this one: a program
// whose parent has gone before it could ask to die with it ends at once.
inline constexpr const char* parentVariable = "GLT_PARENT";
// Set by a parent for a start that repeats one which failed (see
// ConsoleMemory::failedStarts): the first start said why, so a failure to
// start is not said again. In the environment, not the console, so that a
// child that cannot attach the console still finds it.
inline constexpr const char* retryVariable = "GLT_START_RETRY";

enum class DisplayMode : std::uint32_t { Text40 = 0, Text80 = 1, Graphics = 2 };

// A mode value read from the console, or nullopt when it names none.
constexpr std::optional<DisplayMode> displayModeOf(std::uint32_t value) {
    if (value > static_cast<std::uint32_t>(DisplayMode::Graphics)) return std::nullopt;
    return static_cast<DisplayMode>(value);
}

// The columns of the text grid: the graphics screen's 8x8 cells make 40.
constexpr int textWidthOf(DisplayMode mode) { return mode == DisplayMode::Text80 ? 80 : 40; }

// One key as the PC keyboard buffer holds it. A character of 0 (or 0xE0, the
// enhanced keyboard's grey keys) marks an extended key; Ctrl-Break is (0, 0).
struct KeyEntry {
    std::uint8_t scan = 0;
    std::uint8_t character = 0;
    friend constexpr bool operator==(KeyEntry, KeyEntry) = default;
};
// The character of an extended key's entry.
inline constexpr std::uint8_t extendedMark = 0;

constexpr std::uint16_t packKey(KeyEntry key) { return static_cast<std::uint16_t>(key.scan << 8 | key.character); }
constexpr KeyEntry unpackKey(std::uint16_t packed) {
    return {static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed & 0xFF)};
}

// A cell of the text screen, as the PC text screen holds it: the attribute's
// bits 0-3 are the foreground colour, 4-6 the background, 7 the blink flag.
struct TextCell {
    std::uint8_t character;
    std::uint8_t attribute;
};
inline constexpr std::uint8_t blinkBit = 0x80;

using Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// What the player asked the host for, as the bits of ConsoleMemory::options:
// set once by the host before the first program starts, read by every
// program. None set is the game exactly as designed.
namespace playerOption {
// A program that ends with a message keeps it on show a while.
inline constexpr std::uint32_t hold = 1;
// The arrow keys and the capitals W A S D walk as w a s d.
inline constexpr std::uint32_t arrows = 2;
}  // namespace playerOption

// A program's module name as the console carries it: its eight characters
// (blank-padded) packed into one word, the first character in the low byte,
// so that one atomic store publishes it whole. 0 before any program started.
using PackedName = std::uint64_t;
inline constexpr std::size_t packedNameLength = 8;
constexpr PackedName packName(std::string_view name) {
    PackedName packed = 0;
    for (std::size_t i = 0; i < packedNameLength; ++i) {
        const auto c = static_cast<unsigned char>(i < name.size() ? name[i] : ' ');
        packed |= static_cast<PackedName>(c) << (8 * i);
    }
    return packed;
}
// The name a word carries, blanks at its end trimmed; empty when it is no
// text (another process may have written any bytes there).
std::string unpackName(PackedName packed);

// The closing message of a round (a chair, the window reached too early, the
// finish screen), as the console keeps the last one: its text in words of
// eight characters, packed as names are.
inline constexpr std::size_t endingTextLongest = 96;
inline constexpr std::size_t endingTextWords = endingTextLongest / packedNameLength;

struct ConsoleMemory {
    // Written once by the creator, checked by every program that attaches.
    std::uint32_t magic;
    std::uint32_t version;
    std::uint64_t size;

    std::atomic<std::uint32_t> mode;  // a DisplayMode
    // The text cursor of the program drawing now (row 1-25, column 1-81).
    std::atomic<std::uint32_t> cursorRow;
    std::atomic<std::uint32_t> cursorColumn;
    // Set by the window or the console driver to end every program of the chain.
    std::atomic<std::uint32_t> shutdown;
    // Moves whenever a byte of the screen (mode, palette, pixels, cells) or
    // the innermost program (a window's title names it) changes, and once
    // when the chain is asked to end; the futex a host sleeps on until there
    // is something to show.
    std::atomic<std::uint32_t> changes;
    // Non-zero while a host sleeps on `changes`: only then does a change wake it.
    std::atomic<std::uint32_t> changeWatchers;
    // playerOption bits, set by the host before the first program starts.
    std::atomic<std::uint32_t> options;
    // The module name of the innermost program, the one that draws and polls
    // now (packName): set when a program starts, its parent's put back when
    // it ends. A window's title names the level by it.
    std::atomic<PackedName> program;
    // Grows at the first poll of every program: a parent whose child ended
    // without it moving knows that the child never got that far.
    std::atomic<std::uint32_t> firstPolls;
    // Set by the innermost program when a child it started ended with a
    // failure before its first poll: how many of its starts in a row did, and
    // the child's name (packName of the command's program, ".exe" left out;
    // stored first). Back to 0 when a program takes over the console, or the
    // one that set it ends. A host tells the player while it is not 0.
    std::atomic<std::uint32_t> failedStarts;
    std::atomic<PackedName> failedProgram;
    // The last round that ended with a message, whatever the options: the
    // program whose round it was and the message's text (packName words,
    // blank-padded). Written only by the innermost program, under a sequence
    // count that is odd while it writes and grows by two with each ending, so
    // a host that reads the same even count before and after has it whole.
    std::atomic<std::uint32_t> endingSequence;
    std::atomic<std::uint32_t> endingWon;  // 1 when the round won the game (the finish screen)
    std::atomic<PackedName> endingProgram;
    std::array<std::atomic<PackedName>, endingTextWords> endingText;

    // The key ring: head counts keys pushed (the producer's, and the futex a
    // polling program waits on), tail counts keys taken (the consumer's).
    alignas(64) std::atomic<std::uint32_t> ringHead;
    alignas(64) std::atomic<std::uint32_t> ringTail;
    // Grows on every key press, modifiers and repeats included (a pause's futex).
    std::atomic<std::uint32_t> keyPresses;
    // Polls in a row that found the ring empty, whichever program polled.
    std::atomic<std::uint32_t> emptyPolls;
    std::array<std::atomic<std::uint16_t>, keyRingSlots> ring;

    alignas(64) Palette palette;  // intensities 0-63
    std::array<std::uint8_t, screenWidth * screenHeight> framebuffer;
    std::array<std::array<TextCell, textColumnsMax>, textRows> text;
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::uint16_t>::is_always_lock_free);
static_assert(std::atomic<PackedName>::is_always_lock_free);

struct Console {
    ConsoleMemory* memory = nullptr;
    int descriptor = -1;
};

// A fresh console: a blank 80-column text screen in colour 7, cursor at row 1,
// column 1, the default palette, a black framebuffer, an empty ring. The
// descriptor is inherited by programs started later (not close-on-exec).
Result<Console> createConsole();

// Builds a fresh console, as createConsole describes it, in storage of
// sizeof(ConsoleMemory) bytes.
ConsoleMemory* buildConsole(void* storage);

// Maps an inherited console and checks magic, version, size and seals.
Result<Console> attachConsole(int descriptor);

// Attaches to the console named by GLT_CONSOLE: nullopt when the variable is
// not set, a failure when it names no valid console.
Result<std::optional<Console>> attachInheritedConsole();

// Unmaps a console and closes its descriptor.
void releaseConsole(Console& console);

// Publishes the console's descriptor in GLT_CONSOLE for the programs started later.
void publishConsole(const Console& console);

// Blanks the whole text screen (80x25 cells) in the given attribute.
void blankTextCells(ConsoleMemory& memory, std::uint8_t attribute);

// The producer's side of the ring (the window or the console driver). False when the
// ring is full: the key is dropped, nothing is overwritten. Wakes a waiting poll.
bool pushKey(ConsoleMemory& memory, KeyEntry key);
// Counts one key press (also a modifier alone) and wakes a waiting pause.
void countKeyPress(ConsoleMemory& memory);

enum class PopResult { Key, Empty, Corrupt };
// The consumer's side: takes the oldest key. Corrupt when the ring positions
// read from the console make no sense. Counts empty polls.
PopResult popKey(ConsoleMemory& memory, KeyEntry& key);
// Number of keys waiting, or nullopt when the positions are corrupt.
std::optional<std::uint32_t> keysWaiting(const ConsoleMemory& memory);
// Drops every waiting key.
void discardKeys(ConsoleMemory& memory);

// Waits until ringHead differs from seenHead, the shutdown flag is set, or the
// timeout has passed.
void waitForKey(ConsoleMemory& memory, std::uint32_t seenHead, std::chrono::nanoseconds timeout);
// Waits until keyPresses differs from seenPresses, shutdown, or the timeout.
void waitForKeyPress(ConsoleMemory& memory, std::uint32_t seenPresses, std::chrono::nanoseconds timeout);

// Asks every program of the chain to end and wakes whatever waits.
void requestShutdown(ConsoleMemory& memory);

inline bool shutdownRequested(const ConsoleMemory& memory) {
    return memory.shutdown.load(std::memory_order_acquire) != 0;
}

// Wakes a host that sleeps on the change counter.
void wakeChangeWatchers(ConsoleMemory& memory);

// Names the innermost program; a new name moves the change counter, so that
// a host that shows it learns of it as of a change of the screen.
void setInnermostProgram(ConsoleMemory& memory, std::string_view moduleName);

// Keeps a round's closing message (cut to endingTextLongest), whether it won
// the game and the program whose round it was, and moves the change counter,
// so that a host that tells the player how each round ended learns of it.
void recordEnding(ConsoleMemory& memory, std::string_view moduleName, std::string_view message, bool won);

// The last ending recorded, as read back: `count` endings so far (0: none),
// the program (blanks trimmed), the message and whether it won the game.
// Empty names and texts when the console holds no text there (another
// process may write any bytes).
struct RecordedEnding {
    std::uint32_t count = 0;
    std::string program;
    std::string message;
    bool won = false;
};
// Nullopt while a program writes it still after a few looks.
std::optional<RecordedEnding> readEnding(const ConsoleMemory& memory);

inline void noteScreenChange(ConsoleMemory& memory) {
    // Sequentially consistent with the watcher's flag and its second look at
    // the counter, so that a change is either seen or wakes it.
    memory.changes.fetch_add(1, std::memory_order_seq_cst);
    if (memory.changeWatchers.load(std::memory_order_seq_cst) != 0) wakeChangeWatchers(memory);
}
