// The level programs by number, as the driver runs them.
#pragma once

#include <array>
#include <string>

#include "levels/levels.h"

inline const LevelDefinition& levelNumber(int n) {
    static constexpr std::array<const LevelDefinition*, 4> levels{&level1, &level2, &level3, &level4};
    return *levels.at(static_cast<std::size_t>(n - 1));
}

inline std::string programOf(int n) { return "GLT" + std::to_string(n); }

// What the error report of a program looks like in the driver's output.
inline constexpr const char* errorReportMark = " in module ";
