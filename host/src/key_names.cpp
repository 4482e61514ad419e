// The keys of characters and of names, as a PC keyboard with the US layout
// gives them.
#include <array>
#include <string>

#include "host/typing.h"
#include "platform/keyboard.h"

namespace {

// US-layout scan codes of the printable characters 32-126 (0: none).
constexpr std::array<std::uint8_t, 95> characterScanCodes = [] {
    std::array<std::uint8_t, 95> scans{};
    // Both characters of a key share its scan code, so this can write several table slots at once.
    // Slot 0 is the blank, character 32.
    auto set = [&scans](std::string_view characters, std::uint8_t scan) {
        for (char c : characters) scans[static_cast<std::size_t>(c - 32)] = scan;
    };
    // Walks two strings in step, so `upper` must be at least as long as `lower`. The row from 0x02
    // gives '1' and '!' 0x02 and, eleven places on, '=' and '+' 0x0D.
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

// Callers check isLetter first; a character below 32 would index outside the table.
constexpr std::uint8_t scanOfLetter(char letter) {
    char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    return characterScanCodes[static_cast<std::size_t>(lower - 32)];
}

constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<KeyEntry> keyForCharacter(unsigned char character) {
    if (character < 32 || character > 126) return std::nullopt;
    return KeyEntry{characterScanCodes[character - 32u], character};
}

std::optional<KeyEntry> keyForControlLetter(char letter) {
    if (!isLetter(letter)) return std::nullopt;
    // The low five bits are the letter's place in the alphabet in either case: 'c' (0x63) and 'C'
    // (0x43) both give 3.
    auto code = static_cast<std::uint8_t>((letter & 0x1F));
    return KeyEntry{scanOfLetter(letter), code};
}

std::optional<KeyEntry> keyForAltKey(char key) {
    if (isLetter(key)) return KeyEntry{scanOfLetter(key), extendedMark};
    // Digits count up in the order of their keys, with 0 after 9: '1' gives 120, '9' gives 128 and
    // '0' 129.
    if (key >= '1' && key <= '9') return KeyEntry{static_cast<std::uint8_t>(120 + (key - '1')), extendedMark};
    if (key == '0') return KeyEntry{129, extendedMark};
    return std::nullopt;
}

// The table is searched before any prefix is taken apart, so an entry there wins. A name without a
// prefix can come only from the table.
std::optional<KeyEntry> keyForName(std::string_view name) {
    for (const NamedKey& named : namedKeys) {
        if (named.name == name) return named.entry;
    }
    // The number is compared as text, so "F05" and "F11" match nothing. "Shift-F3" gives 84 + 3 -
    // 1 = 86.
    auto functionKey = [](std::string_view rest, std::uint8_t firstScan) -> std::optional<KeyEntry> {
        for (int k = 1; k <= 10; ++k) {
            // Compared in parts: g++ 12 warns falsely (-Wrestrict) about "F" + text.
            if (rest.starts_with('F') && rest.substr(1) == std::to_string(k)) {
                return KeyEntry{static_cast<std::uint8_t>(firstScan + k - 1), extendedMark};
            }
        }
        return std::nullopt;
    };
    // Anything but one character becomes '\0', which is neither letter nor digit, so "Ctrl-ab"
    // ends as no key.
    auto single = [](std::string_view rest) { return rest.size() == 1 ? rest[0] : '\0'; };
    if (name.starts_with("Shift-")) return functionKey(name.substr(6), 84);
    if (name.starts_with("Ctrl-")) {
        std::string_view rest = name.substr(5);
        // "Ctrl-F" has no number after its F, so it falls through to the control letter and gives
        // code 6.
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
