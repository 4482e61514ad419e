// The keyboard: key texts, the PC key table, and how named keys become ring
// entries (one table for the window and the driver alike).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console.h"

// What pollKey returns: empty, one character, or code 0 and a scan code.
class KeyText {
public:
    constexpr KeyText() = default;
    constexpr explicit KeyText(std::string_view text) : length_(static_cast<std::uint8_t>(text.size() > 2 ? 2 : text.size())) {
        for (std::size_t i = 0; i < length_; ++i) bytes_[i] = text[i];
    }
    constexpr std::string_view view() const { return {bytes_.data(), length_}; }
    constexpr bool empty() const { return length_ == 0; }
    constexpr std::size_t size() const { return length_; }
    friend constexpr bool operator==(const KeyText& a, std::string_view b) { return a.view() == b; }
    friend constexpr bool operator==(const KeyText& a, const KeyText& b) { return a.view() == b.view(); }

private:
    std::array<char, 2> bytes_{};
    std::uint8_t length_ = 0;
};

// Takes at most one key and never waits for one (but see the idle wait).
// When standard input is not the console, it reads one byte from it instead,
// and ends the program at the end of the input.
KeyText pollKey();

// The key table: the key text of a ring entry, or nullopt for a key that gives
// none (Ctrl-Break, extended keys outside the table).
std::optional<KeyText> translateKey(KeyEntry key);

// A key that glt-console can name in {braces} and the window can send.
struct NamedKey {
    std::string_view name;
    KeyEntry entry;
};

inline constexpr std::uint8_t extendedMark = 0;  // the character of an extended key

inline constexpr auto namedKeys = std::to_array<NamedKey>({
    {"Esc", {0x01, 27}},      {"Enter", {0x1C, 13}},   {"Tab", {0x0F, 9}},
    {"Backspace", {0x0E, 8}}, {"Up", {72, 0}},         {"Down", {80, 0}},
    {"Left", {75, 0}},        {"Right", {77, 0}},      {"Home", {71, 0}},
    {"End", {79, 0}},         {"PgUp", {73, 0}},       {"PgDn", {81, 0}},
    {"Ins", {82, 0}},         {"Del", {83, 0}},        {"F1", {59, 0}},
    {"F2", {60, 0}},          {"F3", {61, 0}},         {"F4", {62, 0}},
    {"F5", {63, 0}},          {"F6", {64, 0}},         {"F7", {65, 0}},
    {"F8", {66, 0}},          {"F9", {67, 0}},         {"F10", {68, 0}},
    {"F11", {133, 0}},        {"F12", {134, 0}},       {"Shift-Tab", {0x0F, 0}},
    {"Ctrl-Left", {115, 0}},  {"Ctrl-Right", {116, 0}}, {"Ctrl-End", {117, 0}},
    {"Ctrl-PgDn", {118, 0}},  {"Ctrl-Home", {119, 0}}, {"Ctrl-PgUp", {132, 0}},
    {"Ctrl-Break", {0, 0}},
});

// The PC (US layout) scan code of the key that types a printable character
// 32-126, so that typed text becomes ring entries like a real keyboard's.
std::optional<KeyEntry> keyForCharacter(unsigned char character);
// Ctrl with a letter (a-z or A-Z): the letter's scan code and code 1-26.
std::optional<KeyEntry> keyForControlLetter(char letter);
// Alt with a letter or a top-row digit: (scan code, 0).
std::optional<KeyEntry> keyForAltKey(char key);
// Named keys: the table above, "Ctrl-A".."Ctrl-Z", "Alt-A".."Alt-Z",
// "Alt-0".."Alt-9", "Shift-F1".."Shift-F10", "Ctrl-F1".., "Alt-F1"...
// "Shift" is a press without an entry and is not found here.
std::optional<KeyEntry> keyForName(std::string_view name);
