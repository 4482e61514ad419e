// The number text of any single-precision value: its form, its length, and
// that it reads back as the value rounded at the 7th significant digit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size != sizeof(float)) return 0;
    float value = 0;
    std::memcpy(&value, bytes, sizeof value);
    const std::string text = numberText(value);
    if (std::isnan(value)) return text == " NaN " ? 0 : (std::abort(), 0);
    if (std::isinf(value)) return text == (value < 0 ? "-Inf " : " Inf ") ? 0 : (std::abort(), 0);

    // A sign or blank, up to 7 digits with a point or an exponent E+dd, a blank.
    if (text.size() < 3 || text.size() > 14) std::abort();
    if (text.front() != (value < 0 ? '-' : ' ') || text.back() != ' ') std::abort();
    const std::string body = text.substr(1, text.size() - 2);
    const std::size_t exponent = body.find('E');
    const std::string mantissa = body.substr(0, exponent);
    int digits = 0;
    for (char c : mantissa) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c != '.') {
            std::abort();
        }
    }
    if (digits < 1 || mantissa.find('.') != mantissa.rfind('.')) std::abort();
    if (exponent != std::string::npos) {
        const std::string power = body.substr(exponent + 1);
        if (power.size() != 3 || (power[0] != '+' && power[0] != '-')) std::abort();
        if (mantissa.size() > 1 && mantissa[1] != '.') std::abort();
    }
    // Leading zeros only in the plain form of a fraction (".05"), never before a point.
    if (mantissa.size() > 1 && mantissa[0] == '0') std::abort();
    // Plain digits of a fraction count from the first non-zero one.
    int significant = 0;
    bool started = false;
    for (char c : mantissa) {
        if (c == '.') continue;
        started = started || c != '0';
        if (started) ++significant;
    }
    if (value != 0 && significant > 7) std::abort();

    const double shown = std::strtod(body.c_str(), nullptr);
    const double magnitude = std::fabs(static_cast<double>(value));
    if (std::fabs(shown - magnitude) > magnitude * 5.000001e-7) std::abort();
    return 0;
}
