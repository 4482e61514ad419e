// The program's constant data: numbered lines of comma-separated numbers, read
// one number at a time from a single read position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/errors.h"
#include "platform/where.h"

struct DataLine {
    std::uint16_t number;   // rising from line to line
    std::string_view text;  // e.g. "0, 8, 8, 8"
};

// Where the next number is read: a line of the data and a byte offset into its text.
struct DataPosition {
    std::size_t line = 0;
    std::size_t offset = 0;
};

// One read without the program around it: the number, or the run-time error
// it would raise. The position moves only when a number is read.
struct DataRead {
    float value = 0;
    std::optional<RunTimeError> error;
};
DataRead readDataNumber(std::span<const DataLine> data, DataPosition& position);
// The first number of the first line numbered k or more.
DataPosition dataLinePosition(std::span<const DataLine> data, std::uint16_t k);

// The next number; error 4 after the last, error 2 when a number is followed
// by anything but a comma or the end of its line.
float nextDataNumber(Where where = Where::current());
// Moves to the first number of the first line numbered k or more.
void seekDataLine(std::uint16_t k);
