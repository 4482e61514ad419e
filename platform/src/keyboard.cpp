#include "platform/keyboard.h"

#include <string>

#include "platform/key_table.h"
#include "platform/program.h"
#include "state.h"

namespace {

// The extended keys that give a key text: F1-F12, the cursor and editing
// keys, Shift-Tab, Alt with a letter or a top-row digit, Shift/Ctrl/Alt with
// F1-F10 and Ctrl with the cursor keys. Everything else (Ctrl-Break's 0
// among them) is skipped.
constexpr std::array<bool, 256> extendedKeysWithText = [] {
    std::array<bool, 256> keys{};
    auto range = [&keys](int first, int last) {
        for (int scan = first; scan <= last; ++scan) keys[static_cast<std::size_t>(scan)] = true;
    };
    range(15, 15);    // Shift-Tab
    range(16, 25);    // Alt Q-P
    range(30, 38);    // Alt A-L
    range(44, 50);    // Alt Z-M
    range(59, 68);    // F1-F10
    range(71, 73);    // Home, Up, PgUp
    range(75, 75);    // Left
    range(77, 77);    // Right
    range(79, 83);    // End, Down, PgDn, Ins, Del
    range(84, 113);   // Shift, Ctrl and Alt with F1-F10
    range(115, 119);  // Ctrl Left, Right, End, PgDn, Home
    range(120, 129);  // Alt 1-0
    range(132, 132);  // Ctrl-PgUp
    range(133, 134);  // F11, F12
    return keys;
}();

KeyText oneCharacter(std::uint8_t character) {
    const char text[] = {static_cast<char>(character)};
    return KeyText(std::string_view(text, 1));
}

// How many empty polls in a row pass between two looks at the clock (and so
// before a poll may first wait a little for a key, after idleAfter).
constexpr std::uint32_t pollsPerClockRead = 256;

void noteEmptyPoll(ProgramState& state) {
    if (state.idle) return;
    std::uint32_t run = state.emptyRun++;
    if (run == 0) {
        state.emptyRunStart = std::chrono::steady_clock::now();
    } else if (run % pollsPerClockRead == 0 && std::chrono::steady_clock::now() - state.emptyRunStart >= idleAfter) {
        state.idle = true;
    }
}

}  // namespace

void restartIdleWatch(ProgramState& state) {
    state.emptyRun = 0;
    state.idle = false;
}

std::optional<KeyText> translateKey(KeyEntry key) {
    bool extended = key.character == extendedMark || (key.character == 0xE0 && key.scan != 0);
    if (!extended) return oneCharacter(key.character);
    if (!extendedKeysWithText[key.scan]) return std::nullopt;
    const char text[] = {'\0', static_cast<char>(key.scan)};
    return KeyText(std::string_view(text, 2));
}

KeyText pollKey() {
    ProgramState& state = programState();
    ConsoleMemory& console = programConsole();
    notePoll(state, console);
    if (auto byte = standardInputByte(console)) return oneCharacter(*byte);
    for (;;) {
        endProgramIfShutDown(console);
        if (state.idle) {
            std::uint32_t head = console.ringHead.load(std::memory_order_acquire);
            if (keysWaiting(console) == 0u) waitForKey(console, head, idleWaitLimit);
        }
        KeyEntry key;
        switch (popKey(console, key)) {
            case PopResult::Corrupt: consoleCorrupt("the key ring's positions are out of range");
            case PopResult::Empty: noteEmptyPoll(state); return KeyText();
            case PopResult::Key:
                restartIdleWatch(state);
                if (auto text = translateKey(key)) return *text;
                break;
        }
    }
}
