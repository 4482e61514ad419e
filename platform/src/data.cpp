#include "platform/data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/errors.h"
#include "platform/src/state.h"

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
    if (digits == 0) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        std::size_t end = skipDigits(text, exponent);
        if (end > exponent && isDigit(text[exponent])) at = end;
    }
    return at;
}

}  // namespace

float nextDataNumber(Where where) {
    ProgramState& state = programState();
    if (state.dataLine >= state.data.size()) raiseRunTimeError(4, where);
    std::string_view text = state.data[state.dataLine].text;
    std::size_t at = std::min(state.dataOffset, text.size());
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;

    std::string_view rest = text.substr(at);
    std::size_t length = numberLength(rest);
    if (length == 0) raiseRunTimeError(2, where);
    // from_chars takes no leading '+'.
    std::string_view number = rest.substr(0, length);
    if (number.front() == '+') number.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) raiseRunTimeError(6, where);
    if (ec != std::errc{} || end != number.data() + number.size()) raiseRunTimeError(2, where);

    at += length;
    if (at == text.size()) {
        ++state.dataLine;
        state.dataOffset = 0;
    } else if (text[at] == ',') {
        state.dataOffset = at + 1;
    } else {
        raiseRunTimeError(2, where);
    }
    return value;
}

void seekDataLine(std::uint16_t k) {
    ProgramState& state = programState();
    auto line = std::find_if(state.data.begin(), state.data.end(),
                             [k](const DataLine& candidate) { return candidate.number >= k; });
    state.dataLine = static_cast<std::size_t>(line - state.data.begin());
    state.dataOffset = 0;
}
