// Compiled into each binary that links glt_test_core (an interface
// source), so that the end is set before any test runs, whether or not the
// binary names anything of this file.
#include "support/run_time_errors.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace {

// The report's one line, without the line breaks around it.
void throwTheReport(std::string_view report) {
    const std::size_t first = std::min(report.find_first_not_of("\r\n"), report.size());
    const std::size_t last = report.find_last_not_of("\r\n");
    throw std::runtime_error("the game's run-time error: " + std::string(report.substr(first, last + 1 - first)));
}

struct ErrorsFailTheTest {
    ErrorsFailTheTest() { setRunTimeErrorEnd(throwTheReport); }
} const errorsFailTheTest;

}  // namespace

void endRunTimeErrorsAsTheGameDoes() { setRunTimeErrorEnd(nullptr); }
