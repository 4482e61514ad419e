#include "platform/numbers.h"

#include <cmath>

#include "platform/errors.h"

std::int16_t roundToInteger(float value, Where where) {
    // nearbyint rounds by the current mode, which the game never changes from
    // round-to-nearest-even; NaN fails both comparisons.
    double rounded = std::nearbyint(static_cast<double>(value));
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) raiseRunTimeError(RunTimeError::Overflow, where);
    return static_cast<std::int16_t>(rounded);
}
