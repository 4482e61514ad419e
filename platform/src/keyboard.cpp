#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/program.h"
#include "platform/src/state.h"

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

// US-layout scan codes of the printable characters 32-126 (0: none).
constexpr std::array<std::uint8_t, 95> characterScanCodes = [] {
    std::array<std::uint8_t, 95> scans{};
    auto set = [&scans](std::string_view characters, std::uint8_t scan) {
        for (char c : characters) scans[static_cast<std::size_t>(c - 32)] = scan;
    };
    auto row = [&set](std::string_view lower, std::string_view upper, std::uint8_t firstScan) {
        for (std::size_t i = 0; i < lower.size(); ++i) {
            const char pair[] = {lower[i], upper[i]};
            set(std::string_view(pair, 2), static_cast<std::uint8_t>(firstScan + i));
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    set(" ", 0x39);
    return scans;
}();

constexpr std::uint8_t scanOfLetter(char letter) {
    char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    return characterScanCodes[static_cast<std::size_t>(lower - 32)];
}

constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

KeyText oneCharacter(std::uint8_t character) {
    const char text[] = {static_cast<char>(character)};
    return KeyText(std::string_view(text, 1));
}

// With standard input prepared for the program, each poll takes exactly one
// byte of it, so that a program started later finds the rest unread.
KeyText readInputByte(ConsoleMemory& console) {
    for (;;) {
        endProgramIfShutDown(console);
        // A pipe may stay silent: wait in short steps so that closing the
        // window still ends this program.
        pollfd input{0, POLLIN, 0};
        int ready = poll(&input, 1, 50);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        std::uint8_t byte = 0;
        ssize_t count = read(0, &byte, 1);
        if (count == 1) return oneCharacter(byte);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        endProgram();
    }
}

// How many empty polls in a row pass between two looks at the clock, and how
// long such a run lasts before a poll first waits a little for a key.
constexpr std::uint32_t pollsPerClockRead = 256;
constexpr auto idleAfter = std::chrono::milliseconds(2);

void noteEmptyPoll(ProgramState& state) {
    if (state.idle) return;
    std::uint32_t run = state.emptyRun++;
    if (run == 0) {
        state.emptyRunStart = std::chrono::steady_clock::now();
    } else if (run % pollsPerClockRead == 0 &&
               std::chrono::steady_clock::now() - state.emptyRunStart >= idleAfter) {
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
    if (!state.inputIsConsole) return readInputByte(console);
    for (;;) {
        endProgramIfShutDown(console);
        if (state.idle) {
            std::uint32_t head = console.ringHead.load(std::memory_order_acquire);
            if (keysWaiting(console) == 0u) waitForKey(console, head, idleWaitLimit);
        }
        KeyEntry key;
        switch (popKey(console, key)) {
            case PopResult::Corrupt:
                consoleCorrupt("the key ring's positions are out of range");
            case PopResult::Empty:
                noteEmptyPoll(state);
                return KeyText();
            case PopResult::Key:
                restartIdleWatch(state);
                if (auto text = translateKey(key)) return *text;
                break;
        }
    }
}

std::optional<KeyEntry> keyForCharacter(unsigned char character) {
    if (character < 32 || character > 126) return std::nullopt;
    return KeyEntry{characterScanCodes[character - 32u], character};
}

std::optional<KeyEntry> keyForControlLetter(char letter) {
    if (!isLetter(letter)) return std::nullopt;
    auto code = static_cast<std::uint8_t>((letter & 0x1F));
    return KeyEntry{scanOfLetter(letter), code};
}

std::optional<KeyEntry> keyForAltKey(char key) {
    if (isLetter(key)) return KeyEntry{scanOfLetter(key), extendedMark};
    if (key >= '1' && key <= '9') return KeyEntry{static_cast<std::uint8_t>(120 + (key - '1')), extendedMark};
    if (key == '0') return KeyEntry{129, extendedMark};
    return std::nullopt;
}

std::optional<KeyEntry> keyForName(std::string_view name) {
    for (const NamedKey& named : namedKeys) {
        if (named.name == name) return named.entry;
    }
    auto functionKey = [](std::string_view rest, std::uint8_t firstScan) -> std::optional<KeyEntry> {
        for (int k = 1; k <= 10; ++k) {
            // Compared in parts: g++ 12 warns falsely (-Wrestrict) about "F" + text.
            if (rest.starts_with('F') && rest.substr(1) == std::to_string(k)) {
                return KeyEntry{static_cast<std::uint8_t>(firstScan + k - 1), extendedMark};
            }
        }
        return std::nullopt;
    };
    auto single = [](std::string_view rest) { return rest.size() == 1 ? rest[0] : '\0'; };
    if (name.starts_with("Shift-")) return functionKey(name.substr(6), 84);
    if (name.starts_with("Ctrl-")) {
        std::string_view rest = name.substr(5);
        if (auto key = functionKey(rest, 94)) return key;
        return keyForControlLetter(single(rest));
    }
    if (name.starts_with("Alt-")) {
        std::string_view rest = name.substr(4);
        if (auto key = functionKey(rest, 104)) return key;
        return keyForAltKey(single(rest));
    }
    return std::nullopt;
}
