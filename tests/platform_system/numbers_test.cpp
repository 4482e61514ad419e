/*
 * Checks the number and error helpers by calling them directly in the test's own process: rounding
 * to 16 bits, seconds to clock ticks, and the wording of run-time error reports. Tables of cases
 * concentrate on halves and range limits. The report tests build locations from source positions
 * and compare the finished text exactly.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string_view>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/numbers.h"

namespace {

TEST(RoundToInteger, RoundsHalfwayValuesToEven) {
    struct Case {
        float value;
        std::int16_t expected;
    };
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. This also settles the
    // limits, since -32768.5 rounds to -32768 and still fits.
    for (Case c : {Case{2.5f, 2},
                   {3.5f, 4},
                   {-2.5f, -2},
                   {-0.5f, 0},
                   {0.5f, 0},
                   {1.5f, 2},
                   {2.4999998f, 2},
                   {-3.5f, -4},
                   {32767.4f, 32767},
                   {32766.5f, 32766},
                   {-32768.0f, -32768},
                   {-32768.5f, -32768},
                   {1e-30f, 0}}) {
        EXPECT_EQ(roundToInteger(c.value), c.expected) << c.value;
    }
}

// Here a run-time error throws (support/run_time_errors.h), so a case above
// that meets one fails instead of ending this binary with the game's status 0.
TEST(RoundToInteger, AnOverflowInThisProcessFailsTheTest) {
    try {
        roundToInteger(32767.5f);
        ADD_FAILURE() << "no run-time error";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string_view(error.what()).starts_with("the game's run-time error: Overflow in module "))
            << error.what();
    }
}

TEST(PauseTicks, EighteenTicksASecondAndTheFifthsRounded) {
    struct Case {
        std::int32_t seconds;
        std::int64_t ticks;
    };
    // The product with 18.2 is rounded to the nearest tick: 3 seconds are 54.6, so 55, and 7 are
    // 127.4, so 127. Zero, negative values and 131072 or more give 0.
    for (Case c : {Case{1, 18},
                   {2, 36},
                   {3, 55},
                   {4, 73},
                   {5, 91},
                   {7, 127},
                   {8, 146},
                   {131071, 2385492},
                   {0, 0},
                   {-1, 0},
                   {131072, 0},
                   {INT32_MIN, 0},
                   {INT32_MAX, 0}}) {
        EXPECT_EQ(pauseTicks(c.seconds), c.ticks) << c.seconds;
    }
}

TEST(ErrorReport, MessagesOfTheKnownNumbersAndNoneForTheOthers) {
    EXPECT_EQ(errorMessage(2), "Syntax error");
    EXPECT_EQ(errorMessage(4), "Out of DATA");
    EXPECT_EQ(errorMessage(5), "Illegal function call");
    EXPECT_EQ(errorMessage(6), "Overflow");
    EXPECT_EQ(errorMessage(7), "Out of memory");
    EXPECT_EQ(errorMessage(9), "Subscript out of range");
    // These include the gaps between the known numbers, not only values beyond them.
    for (int number : {0, 1, 3, 8, 10, 255, 32767, -1}) EXPECT_EQ(errorMessage(number), "Unprintable error");
}

TEST(ErrorReport, OneLineInTheFixedForm) {
    // The two positions must stay on separate lines, because the comparisons below need locations
    // that differ only in their last four digits.
    Where first = Where::current();
    Where second = Where::current();
    std::string location = errorLocation(first);
    EXPECT_TRUE(std::regex_match(location, std::regex("[0-9A-F]{4}:[0-9A-F]{4}"))) << location;
    char line[5];
    std::snprintf(line, sizeof line, "%04X", first.line());
    EXPECT_EQ(location.substr(5), line);
    EXPECT_EQ(location, errorLocation(first));
    EXPECT_NE(location, errorLocation(second));
    EXPECT_EQ(location.substr(0, 4), errorLocation(second).substr(0, 4));

    // The module name fills eight columns: "GLT2    " already does, while "Intro" gains three
    // blanks before the one that precedes "at".
    EXPECT_EQ(errorReport(RunTimeError::IllegalFunctionCall, "GLT2    ", first),
              "\r\nIllegal function call in module GLT2     at address " + location + "\r\n");
    EXPECT_EQ(errorReport(RunTimeError::Overflow, "Intro", first),
              "\r\nOverflow in module Intro    at address " + location + "\r\n");
}

}  // namespace
