// The numeric rules of all game code: single precision, rounded to nearest.
#pragma once

#include <cstdint>

#include "platform/where.h"

// Nearest integer, ties to even; run-time error 6 outside -32768..32767.
std::int16_t roundToInteger(float value, Where where = Where::current());
