// Float text for the exact number text and the data reader. The standard
// library's floating-point to_chars and from_chars are used where the library
// has them; where it has not (the browser build's), the portable forms below
// stand in, and they give exactly the same results.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

struct FloatRead {
    float value = 0;
    std::errc error{};     // result_out_of_range or invalid_argument, as from_chars says
    std::size_t used = 0;  // characters read
};

// As to_chars(..., chars_format::scientific, digits): "d.ddd...e+XX", the
// value's exact decimal expansion rounded to `digits` digits after the point.
std::string portableScientificText(float value, int digits);
// As from_chars(..., float&) of a decimal number: correctly rounded;
// out of range when the number is too large for a float or so small that it
// becomes zero (a subnormal result is a value, not an error).
FloatRead portableReadFloat(std::string_view text);

#if defined(__cpp_lib_to_chars)
inline std::string scientificText(float value, int digits) {
    char buffer[160];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits);
    return std::string(buffer, result.ptr);
}
inline FloatRead readFloat(std::string_view text) {
    FloatRead read;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read.value);
    read.error = ec;
    read.used = static_cast<std::size_t>(end - text.data());
    return read;
}
#else
inline std::string scientificText(float value, int digits) { return portableScientificText(value, digits); }
inline FloatRead readFloat(std::string_view text) { return portableReadFloat(text); }
#endif
