#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "platform/float_text.h"
#include "platform/screen.h"

namespace {

constexpr int significantDigits = 7;
// A float's exact decimal expansion never has more than 112 significant
// digits (the widest is a full mantissa times 2^-149), so this many digits
// after the first leave nothing to round: the text is the exact value.
constexpr int exactDigits = 120;

struct DecimalDigits {
    std::string digits;  // d1 ... dk, no trailing zeros
    int exponent;        // the value is d1...dk times 10^exponent
};

// The magnitude rounded at the 7th significant digit, half up on its exact
// decimal expansion.
DecimalDigits roundedDigits(float magnitude) {
    const std::string scientific = scientificText(magnitude, exactDigits);
    // "d.ddd...e+XX": the leading digit, the point, the rest, the exponent.
    std::string_view text(scientific);
    const std::size_t mark = text.find('e');
    std::string all(1, text[0]);
    all += text.substr(2, mark - 2);
    int pointExponent = 0;
    std::string_view exponentText = text.substr(mark + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), pointExponent);

    std::uint32_t kept = 0;
    for (int i = 0; i < significantDigits; ++i) kept = kept * 10 + static_cast<std::uint32_t>(all[i] - '0');
    if (all[significantDigits] >= '5') ++kept;
    if (kept == 10'000'000) {  // 9999999.5 and the like carry into a new digit
        kept = 1'000'000;
        ++pointExponent;
    }
    int count = significantDigits;
    while (kept % 10 == 0) {
        kept /= 10;
        --count;
    }
    return {std::to_string(kept), pointExponent - (count - 1)};
}

// The texts are built by appending only: g++ 12 at -O3 takes a string put in
// front of another for an overlapping copy and warns (-Wrestrict) falsely.
std::string exponentForm(const DecimalDigits& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1) text.append(1, '.').append(d.digits, 1);
    const int power = d.exponent + static_cast<int>(d.digits.size()) - 1;
    text += power < 0 ? "E-" : "E+";
    const int magnitude = power < 0 ? -power : power;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

std::string plainForm(const DecimalDigits& d) {
    const int k = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    if (e >= 0) return d.digits + std::string(static_cast<std::size_t>(e), '0');
    if (e + k >= 1) {
        std::string text = d.digits.substr(0, static_cast<std::size_t>(k + e));
        text.append(1, '.').append(d.digits, static_cast<std::size_t>(k + e));
        return text;
    }
    std::string text(1, '.');
    text.append(static_cast<std::size_t>(-(e + k)), '0').append(d.digits);
    return text;
}

std::string withSign(float value, const std::string& magnitude) {
    std::string text(1, value < 0 ? '-' : ' ');
    text.append(magnitude).append(1, ' ');
    return text;
}

}  // namespace

std::string numberText(float value) {
    // No number of the game is ever infinite or not a number; should one
    // arise, it still gets a readable text.
    if (std::isnan(value)) return " NaN ";
    if (std::isinf(value)) return withSign(value, "Inf");
    if (value == 0) return " 0 ";
    // Whole numbers of up to 7 digits need no rounding: the score line
    // prints one on every pass of the play loop.
    if (std::fabs(value) < 1e7f && std::trunc(value) == value) {
        return withSign(value, std::to_string(static_cast<std::int32_t>(std::fabs(value))));
    }

    const DecimalDigits d = roundedDigits(std::fabs(value));
    const int k = static_cast<int>(d.digits.size());
    const bool plain = d.exponent >= -7 && d.exponent <= 7 && d.exponent + k <= 7;
    return withSign(value, plain ? plainForm(d) : exponentForm(d));
}
