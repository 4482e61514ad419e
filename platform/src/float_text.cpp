#include "platform/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string portableScientificText(float value, int digits) {
    // A float widens to double exactly, and printf's %e prints the exact
    // decimal expansion, rounded to nearest at the last digit asked for.
    char buffer[160];
    int length = std::snprintf(buffer, sizeof buffer, "%.*e", digits, static_cast<double>(value));
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

FloatRead portableReadFloat(std::string_view text) {
    FloatRead read;
    // strtof would also take blanks, a '+', hexadecimal and "inf": none of
    // them is a decimal number here.
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    if (at >= text.size() ||
        !(isDigit(text[at]) || (text[at] == '.' && at + 1 < text.size() && isDigit(text[at + 1])))) {
        read.error = std::errc::invalid_argument;
        return read;
    }
    const std::string copy(text);  // strtof needs the terminating NUL
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    read.used = static_cast<std::size_t>(end - copy.c_str());
    // strtof reports ERANGE also for a subnormal result, which from_chars
    // gives as a value: only infinity and zero from a number that is neither
    // are out of range.
    bool nonZeroDigits = false;
    for (std::size_t i = 0; i < read.used && !nonZeroDigits; ++i) {
        if (copy[i] == 'e' || copy[i] == 'E') break;
        nonZeroDigits = copy[i] >= '1' && copy[i] <= '9';
    }
    if (std::isinf(value) || (value == 0 && nonZeroDigits)) {
        read.error = std::errc::result_out_of_range;
        return read;
    }
    read.value = value;
    return read;
}
