// The game's levels, in the order they are played: the one table that
// everything naming a level derives from (its program, its start and its
// target, how many there are), and that needs none of the game's code. A
// house the player plays is a level here.
//
// A level more: its row here, its map (levels/maps.h) and its row in the
// test of the levels (tests/game/level_data_test.cpp). CMake reads the
// programs' names from the rows below, one row a line as they stand, and
// builds, installs and tests a program for each.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

// A cell of the board in the game's numbers: columns and rows from 0.
struct GridCell {
    float column;
    float row;
};

struct LevelFacts {
    std::string_view program;  // the level program's name, as its file is named
    GridCell startCell;        // the Floor cell beside the Entry
    float targetScore;         // 10 for every jewel of the level
};

inline constexpr std::array designedLevels{
    LevelFacts{"GLT1", {2, 17}, 60},
    LevelFacts{"GLT2", {1, 1}, 110},
    LevelFacts{"GLT3", {2, 17}, 80},
    LevelFacts{"GLT4", {1, 1}, 110},
};

// The rows, and the last row once more after them.
template <typename Row, std::size_t count>
constexpr std::array<Row, count + 1> withLastRowAgain(const std::array<Row, count>& rows) {
    std::array<Row, count + 1> longer{};
    std::copy(rows.begin(), rows.end(), longer.begin());
    longer.back() = rows.back();
    return longer;
}

#ifdef GLT_TEST_EXTRA_LEVEL
// A build for the tests alone (cmake -DGLT_TEST_EXTRA_LEVEL=ON) plays one
// level more: the last house again, under the name CMake gives it, so that
// the tests show that nothing else counts the levels.
inline constexpr auto levelTable = [] {
    auto table = withLastRowAgain(designedLevels);
    table.back().program = GLT_TEST_EXTRA_LEVEL;
    return table;
}();
#else
inline constexpr const auto& levelTable = designedLevels;
#endif

// Levels are numbered from 1, as the player counts the houses.
inline constexpr int levelCount = static_cast<int>(levelTable.size());

// The number of the level a program plays; nullopt for a program that plays none.
constexpr std::optional<int> levelPlayedBy(std::string_view program) {
    for (int number = 1; number <= levelCount; ++number) {
        if (levelTable[static_cast<std::size_t>(number - 1)].program == program) return number;
    }
    return std::nullopt;
}

// The console carries a program's name in eight characters.
static_assert([] {
    for (const LevelFacts& level : levelTable) {
        if (level.program.empty() || level.program.size() > 8) return false;
    }
    return true;
}());
