/*
 * Checks the exact text numberText gives for single floats, spaces included. A NumberCase pairs a
 * value with its text, and the instantiated suites feed their cases to one parameterised test. The
 * value alone also names the case, so a suite must not hold the same value twice; 0.0 and -0.0
 * pass as 0 and Minus0.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "platform/screen.h"

namespace {

struct NumberCase {
    float value;
    const char* text;
};

// The value in the fewest digits that read back as it.
std::string shortest(float value) {
    char digits[32];
    // to_chars writes no terminating null, so the string has to end at the returned pointer.
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in NumberCase's namespace;
// otherwise a failing case is shown as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << shortest(c.value) << " as \"" << c.text << '"'; }

// A case is named by its value, in the letters, digits and underscores a
// test's name may hold: Minus1_5e07 for -1.5e+07.
std::string nameOfValue(const ::testing::TestParamInfo<NumberCase>& info) {
    std::string name;
    for (char c : shortest(info.param.value)) {
        // Minus is spelled out and plus dropped, so 1e-07 and 1e+07 stay apart as 1eMinus07 and
        // 1e07.
        if (c == '-')
            name += "Minus";
        else if (c == '.')
            name += '_';
        else if (c != '+')
            name += c;
    }
    return name;
}

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, IsWrittenAsThePlayerReadsIt) {
    EXPECT_EQ(numberText(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

// Seven digits are the limit of plain notation: 1234567 is written out, 12345678 takes an exponent
// and is rounded to 1.234568. 1e7 needs eight places, so it takes one too despite its single
// significant digit.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, NumberText,
                         ::testing::Values(NumberCase{0.0f, " 0 "}, NumberCase{-0.0f, " 0 "},
                                           NumberCase{110.0f, " 110 "}, NumberCase{60.0f, " 60 "},
                                           NumberCase{-5.0f, "-5 "}, NumberCase{1234567.0f, " 1234567 "},
                                           NumberCase{-1000000.0f, "-1000000 "},
                                           NumberCase{12345678.0f, " 1.234568E+07 "}, NumberCase{1e7f, " 1E+07 "},
                                           NumberCase{15000000.0f, " 1.5E+07 "}),
                         nameOfValue);

// A fraction stays plain while seven decimals hold its digits: 1e-7 just fits as .0000001, but
// 1.5e-7 and 0.01234567 would need eight and take an exponent.
INSTANTIATE_TEST_SUITE_P(Fractions, NumberText,
                         ::testing::Values(NumberCase{1.5f, " 1.5 "}, NumberCase{0.05f, " .05 "},
                                           NumberCase{-0.5f, "-.5 "}, NumberCase{0.1f, " .1 "},
                                           NumberCase{1.0f / 3.0f, " .3333333 "}, NumberCase{2.0f / 3.0f, " .6666667 "},
                                           NumberCase{123.25f, " 123.25 "}, NumberCase{1e-7f, " .0000001 "},
                                           NumberCase{1.5e-7f, " 1.5E-07 "}, NumberCase{0.01234567f, " 1.234567E-02 "},
                                           NumberCase{1e-8f, " 1E-08 "}),
                         nameOfValue);

// The 7th digit is rounded half up on the float's exact value, not on a
// nearby double: 1234566.5 is exactly halfway and goes up, not to even.
INSTANTIATE_TEST_SUITE_P(Rounding, NumberText,
                         ::testing::Values(NumberCase{1234567.5f, " 1234568 "}, NumberCase{1234566.5f, " 1234567 "},
                                           NumberCase{8388607.5f, " 8388608 "}, NumberCase{999999.9375f, " 999999.9 "},
                                           NumberCase{99999997952.0f, " 1E+11 "},
                                           NumberCase{16777215.0f, " 1.677722E+07 "}),
                         nameOfValue);

// The smallest subnormal reads back from 1e-45 alone, yet seven digits of its exact value are
// expected. Infinity and NaN keep the sign place and the closing space of a number.
INSTANTIATE_TEST_SUITE_P(Extremes, NumberText,
                         ::testing::Values(NumberCase{3.4e38f, " 3.4E+38 "},
                                           NumberCase{std::numeric_limits<float>::max(), " 3.402823E+38 "},
                                           NumberCase{-std::numeric_limits<float>::max(), "-3.402823E+38 "},
                                           NumberCase{std::numeric_limits<float>::min(), " 1.175494E-38 "},
                                           NumberCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
                                           NumberCase{std::numeric_limits<float>::infinity(), " Inf "},
                                           NumberCase{-std::numeric_limits<float>::infinity(), "-Inf "},
                                           NumberCase{std::numeric_limits<float>::quiet_NaN(), " NaN "}),
                         nameOfValue);

}  // namespace
