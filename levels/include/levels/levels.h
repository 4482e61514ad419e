// The level programs: each is the game core bound to one level of the table
// (levels/level_table.h), its map, and what a win leads to.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/tile_pictures.h"
#include "levels/level_table.h"
#include "levels/maps.h"
#include "platform/data.h"

static_assert(levelMaps.size() == levelTable.size(), "a map for every level of the table");

struct LevelDefinition {
    int number;                                    // 1 up to levelCount
    std::string_view moduleName;                   // the program's: "GLT1"
    std::span<const DataLine> constantData;        // the tile pictures, then the map
    std::span<const DataLine> levelMap;            // the 19 map lines of the program's data
    GridCell startCell;                            // the Floor cell beside the Entry
    float targetScore;                             // 10 for every jewel of the level
    std::optional<std::string_view> nextProgram;   // the next level's; none after the last: the finish screen
    std::optional<std::string_view> introProgram;  // run before anything else
};

// A level program's constant data: the tile pictures, then its map.
using LevelData = std::array<DataLine, tilePictureData.size() + LevelMapLines{}.size()>;

constexpr LevelData levelData(const LevelMapLines& map) {
    LevelData data{};
    std::size_t i = 0;
    for (const DataLine& line : tilePictureData) data[i++] = line;
    for (const DataLine& line : map) data[i++] = line;
    return data;
}

inline constexpr auto levelDataSets = [] {
    std::array<LevelData, levelMaps.size()> sets{};
    for (std::size_t i = 0; i < sets.size(); ++i) sets[i] = levelData(levelMaps[i]);
    return sets;
}();

// The program that the first level runs before anything else.
inline constexpr std::string_view introProgramName = "Intro";

inline constexpr auto levelDefinitions = [] {
    std::array<LevelDefinition, levelTable.size()> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelFacts& facts = levelTable[i];
        const std::span<const DataLine> data(levelDataSets[i]);
        levels[i] = {static_cast<int>(i + 1),
                     facts.program,
                     data,
                     data.last(LevelMapLines{}.size()),
                     facts.startCell,
                     facts.targetScore,
                     i + 1 < levels.size() ? std::optional(levelTable[i + 1].program) : std::nullopt,
                     i == 0 ? std::optional(introProgramName) : std::nullopt};
    }
    return levels;
}();

// The levels by number, for what names one (the tests, the benchmarks).
inline constexpr const LevelDefinition& level1 = levelDefinitions[0];
inline constexpr const LevelDefinition& level2 = levelDefinitions[1];
inline constexpr const LevelDefinition& level3 = levelDefinitions[2];
inline constexpr const LevelDefinition& level4 = levelDefinitions[3];

// The command that starts a program of the game, as the level programs
// give it to the interpreter: "GLT2.exe".
std::string programCommand(std::string_view program);

// The last level's reward: the name written down the screen, one letter a
// row, with the colour set before each letter (none for the blank).
inline constexpr std::string_view finishName = "Velkor Amstrund";
inline constexpr std::array<std::optional<int>, finishName.size()> finishColours{1, 2, 3, 4, 5, 6, std::nullopt, 7, 7,
                                                                                 6, 5, 4, 3, 2, 1};

// Clears the screen, announces the end of the game, writes the name and ends
// the program.
[[noreturn]] void showFinishScreen();

// A level program's whole run: startProgram with its module name and data,
// the intro (level 1), the screen, the pictures, the board, the robber and the
// play loop; ends the program.
[[noreturn]] void runLevelProgram(const LevelDefinition& level, int argc, char** argv);
