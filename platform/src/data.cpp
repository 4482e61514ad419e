/*
 * Reads comma-separated decimal numbers one at a time from a list of numbered text lines. A
 * position, made of a line index and an offset into its text, says where the next read starts; a
 * read returns a value or an error and moves the position only on success. The running program's
 * position lives in ProgramState, where nextDataNumber and seekDataLine load and store it.
 */
#include "platform/data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/errors.h"
#include "platform/float_text.h"
#include "state.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// The length of the decimal number at the start of text (sign, digits, an
// optional fraction and exponent), or 0 when none starts there.
std::size_t numberLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t digitsStart = at;
    at = skipDigits(text, at);
    std::size_t digits = at - digitsStart;
    if (at < text.size() && text[at] == '.') {
        std::size_t fractionStart = at + 1;
        at = skipDigits(text, fractionStart);
        digits += at - fractionStart;
    }
    // A sign or a point alone is no number, but digits on either side of the point are enough:
    // "5." and ".5" both pass.
    if (digits == 0) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        std::size_t end = skipDigits(text, exponent);
        // An exponent counts only if digits follow it. For "2e," the length is 1, and the caller
        // then fails on the leftover e.
        if (end > exponent && isDigit(text[exponent])) at = end;
    }
    return at;
}

}  // namespace

DataRead readDataNumber(std::span<const DataLine> data, DataPosition& position) {
    if (position.line >= data.size()) return {0, RunTimeError::OutOfData};
    std::string_view text = data[position.line].text;
    // The offset may equal the text's size after a trailing comma; the field is then empty and
    // reads as a syntax error.
    std::size_t at = std::min(position.offset, text.size());
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;

    std::string_view rest = text.substr(at);
    std::size_t length = numberLength(rest);
    if (length == 0) return {0, RunTimeError::SyntaxError};
    // The float reader takes no leading '+'.
    std::string_view number = rest.substr(0, length);
    if (number.front() == '+') number.remove_prefix(1);
    const FloatRead read = readFloat(number);
    if (read.error == std::errc::result_out_of_range) return {0, RunTimeError::Overflow};
    if (read.error != std::errc{} || read.used != number.size()) return {0, RunTimeError::SyntaxError};

    at += length;
    // With "12, 7" the first read stops at the comma and sets offset 3; the second skips the
    // blank, reaches the end and moves to the next line. Blanks are skipped only before a number,
    // so "12 ,7" is a syntax error.
    if (at == text.size()) {
        position = {position.line + 1, 0};
    } else if (text[at] == ',') {
        position.offset = at + 1;
    } else {
        return {0, RunTimeError::SyntaxError};
    }
    return {read.value, std::nullopt};
}

// Takes the first line numbered k or higher, so k need not exist. If there is none, the index
// equals the size and the next read reports OutOfData.
DataPosition dataLinePosition(std::span<const DataLine> data, std::uint16_t k) {
    auto line =
        std::find_if(data.begin(), data.end(), [k](const DataLine& candidate) { return candidate.number >= k; });
    return {static_cast<std::size_t>(line - data.begin()), 0};
}

float nextDataNumber(Where where) {
    ProgramState& state = programState();
    DataPosition position{state.dataLine, state.dataOffset};
    const DataRead read = readDataNumber(state.data, position);
    if (read.error) raiseRunTimeError(*read.error, where);
    state.dataLine = position.line;
    state.dataOffset = position.offset;
    return read.value;
}

void seekDataLine(std::uint16_t k) {
    ProgramState& state = programState();
    const DataPosition position = dataLinePosition(state.data, k);
    state.dataLine = position.line;
    state.dataOffset = position.offset;
}
