#include "platform/shown_text.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

// One piece of shown text: a character as it is, or one escaped byte.
struct Piece {
    std::string_view raw;
    bool escaped;
};

// The length of the valid UTF-8 sequence at the start of `text` and its code
// point, or 0 when the first byte starts none.
std::size_t sequenceAt(std::string_view text, char32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    if (first < 0x80) {
        point = first;
        return 1;
    }
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        point = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        point = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        point = first & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and points past Unicode's last.
    constexpr std::array<char32_t, 5> least{0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
    return length;
}

bool showsAsWritten(char32_t point) {
    if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return false;
    // Soft hyphen, zero widths and joiners, marks and embeddings of
    // direction, line and paragraph separators, invisible operators,
    // isolates, the byte-order mark.
    if (point == 0xAD || (point >= 0x200B && point <= 0x200F) || (point >= 0x2028 && point <= 0x202E) ||
        (point >= 0x2060 && point <= 0x2069) || point == 0xFEFF)
        return false;
    return true;
}

std::vector<Piece> piecesOf(std::string_view text) {
    std::vector<Piece> pieces;
    while (!text.empty()) {
        char32_t point = 0;
        const std::size_t length = sequenceAt(text, point);
        if (length == 0 || !showsAsWritten(point)) {
            // Each byte of it, so that no part of a sequence is left to show.
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) pieces.push_back({text.substr(i, 1), true});
        } else {
            pieces.push_back({text.substr(0, length), false});
        }
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return pieces;
}

// The characters a piece shows as.
std::size_t widthOf(const Piece& piece) { return piece.escaped ? 4 : 1; }

void append(std::string& shown, const Piece& piece) {
    if (!piece.escaped) {
        shown += piece.raw;
        return;
    }
    constexpr std::string_view digits = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(piece.raw[0]);
    shown += "\\x";
    shown += digits[byte >> 4];
    shown += digits[byte & 0x0F];
}

}  // namespace

std::string shownText(std::string_view text) {
    std::string shown;
    for (const Piece& piece : piecesOf(text)) append(shown, piece);
    return shown;
}

void sayShown(std::string_view program, std::string_view message) {
    // Standard error is unbuffered: the line goes out in one write.
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), shownText(message).c_str());
}

std::string shortenedText(std::string_view text, std::size_t longest) {
    const std::vector<Piece> pieces = piecesOf(text);
    std::size_t width = 0;
    for (const Piece& piece : pieces) width += widthOf(piece);
    if (width <= longest) return shownText(text);
    constexpr std::string_view ellipsis = "\u2026";
    const std::size_t room = longest == 0 ? 0 : longest - 1;
    std::size_t headRoom = room / 3;
    std::size_t tailRoom = room - headRoom;
    std::size_t head = 0;
    while (head < pieces.size() && widthOf(pieces[head]) <= headRoom) headRoom -= widthOf(pieces[head++]);
    std::size_t tail = pieces.size();
    while (tail > head && widthOf(pieces[tail - 1]) <= tailRoom) tailRoom -= widthOf(pieces[--tail]);
    std::string shown;
    for (std::size_t i = 0; i < head; ++i) append(shown, pieces[i]);
    if (longest > 0) shown += ellipsis;
    for (std::size_t i = tail; i < pieces.size(); ++i) append(shown, pieces[i]);
    return shown;
}
