// The portable float text, which the browser build uses, against the standard
// library's to_chars and from_chars, which the native build uses.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/float_text.h"

namespace {

std::string standardScientific(float value, int digits) {
    char buffer[160];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits);
    return std::string(buffer, result.ptr);
}

// Every exponent with its edge mantissas, the subnormals among them, and
// random bit patterns of every finite float.
std::vector<float> sampleFloats() {
    std::vector<float> values;
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (std::uint32_t mantissa : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
            values.push_back(std::bit_cast<float>(exponent << 23 | mantissa));
        }
    }
    std::mt19937 random(14);
    while (values.size() < 200'000) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0x7FFFFFFFu);
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

TEST(FloatText, ScientificTextIsTheStandardOne) {
    for (float value : sampleFloats()) {
        for (int digits : {120, 6, 0}) {
            ASSERT_EQ(portableScientificText(value, digits), standardScientific(value, digits))
                << std::bit_cast<std::uint32_t>(value) << " with " << digits << " digits";
        }
    }
}

void expectSameRead(const std::string& text) {
    float expected = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
    FloatRead read = portableReadFloat(text);
    ASSERT_EQ(read.error, ec) << text;
    ASSERT_EQ(read.used, static_cast<std::size_t>(end - text.data())) << text;
    if (ec == std::errc{}) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.value), std::bit_cast<std::uint32_t>(expected)) << text;
    }
}

TEST(FloatText, ReadFloatIsTheStandardOne) {
    std::mt19937 random(41);
    for (float value : sampleFloats()) {
        // The shortest text, a longer one, and one cut just past a float's
        // precision, which lands between two floats.
        char buffer[64];
        auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
        expectSameRead(std::string(buffer, shortest.ptr));
        expectSameRead(standardScientific(value, 12));
        expectSameRead("-" + standardScientific(value, 9));
        // Halfway between this float and the next, exactly: rounds to even.
        const float next = std::nextafter(value, INFINITY);
        if (std::isfinite(next)) {
            const double middle = (static_cast<double>(value) + static_cast<double>(next)) / 2;
            char exact[800];
            int length = std::snprintf(exact, sizeof exact, "%.760f", middle);
            expectSameRead(std::string(exact, static_cast<std::size_t>(length)));
        }
    }
    // Numbers past both ends of the range, the data's own forms, and no number.
    for (int i = 0; i < 20'000; ++i) {
        std::string text = std::to_string(random() % 100000) + "." + std::to_string(random() % 1000) + "e" +
                           std::to_string(static_cast<int>(random() % 120) - 60);
        expectSameRead(text);
    }
    for (const char* text : {"0",
                             "-0",
                             "000.000",
                             "10",
                             "255",
                             "1e39",
                             "3.4028235e38",
                             "3.4028236e38",
                             "1.4e-45",
                             "7e-46",
                             "7.1e-46",
                             "1e-50",
                             "0e-999",
                             ".5",
                             "5.",
                             "-",
                             "-.",
                             ".",
                             "e5",
                             "1e",
                             "1e+",
                             "12abc",
                             "99999999999999999999999999999999999999999"}) {
        expectSameRead(text);
    }
}

}  // namespace
