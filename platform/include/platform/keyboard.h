// The keyboard as a program reads it: key texts. The PC key table that turns
// a ring entry into one is platform/key_table.h; what puts entries into the
// ring is the host's (host/typing.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What pollKey returns: empty, one character, or code 0 and a scan code.
class KeyText {
public:
    constexpr KeyText() = default;
    constexpr explicit KeyText(std::string_view text)
        : length_(static_cast<std::uint8_t>(text.size() > 2 ? 2 : text.size())) {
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
