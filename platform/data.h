// The program's constant data: numbered lines of comma-separated numbers, read
// one number at a time from a single read position.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/where.h"

struct DataLine {
    std::uint16_t number;   // rising from line to line
    std::string_view text;  // e.g. "0, 8, 8, 8"
};

// The next number; error 4 after the last, error 2 when a number is followed
// by anything but a comma or the end of its line.
float nextDataNumber(Where where = Where::current());
// Moves to the first number of the first line numbered k or more.
void seekDataLine(std::uint16_t k);
