// The four level programs: each is the game core bound to one house, its
// start cell, its target and what a win leads to.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "game/tile_pictures.h"
#include "levels/maps.h"
#include "platform/data.h"

struct GridCell {
    float column;
    float row;
};

struct LevelDefinition {
    std::string_view moduleName;             // padded with blanks to 8: "GLT1    "
    std::span<const DataLine> constantData;  // the tile pictures, then the map
    std::span<const DataLine> levelMap;      // the 19 map lines of the program's data
    GridCell startCell;                  // the Floor cell beside the Entry
    float targetScore;                   // 10 for every jewel of the house
    std::optional<std::string_view> nextProgram;   // none: the finish screen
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

inline constexpr LevelData level1Data = levelData(level1Map);
inline constexpr LevelData level2Data = levelData(level2Map);
inline constexpr LevelData level3Data = levelData(level3Map);
inline constexpr LevelData level4Data = levelData(level4Map);

// The map as the program reads it: the tail of its own constant data.
constexpr std::span<const DataLine> mapLinesOf(const LevelData& data) {
    return std::span<const DataLine>(data).last(LevelMapLines{}.size());
}

inline constexpr LevelDefinition level1{"GLT1    ", level1Data, mapLinesOf(level1Data), {2, 17}, 60, "GLT2.exe", "Intro.exe"};
inline constexpr LevelDefinition level2{"GLT2    ", level2Data, mapLinesOf(level2Data), {1, 1}, 110, "GLT3.exe", std::nullopt};
inline constexpr LevelDefinition level3{"GLT3    ", level3Data, mapLinesOf(level3Data), {2, 17}, 80, "GLT4.exe", std::nullopt};
inline constexpr LevelDefinition level4{"GLT4    ", level4Data, mapLinesOf(level4Data), {1, 1}, 110, std::nullopt, std::nullopt};

// The last house's reward: the name written down the screen, one letter a
// row, with the colour set before each letter (none for the blank).
inline constexpr std::string_view finishName = "Velkor Amstrund";
inline constexpr std::array<std::optional<int>, finishName.size()> finishColours{
    1, 2, 3, 4, 5, 6, std::nullopt, 7, 7, 6, 5, 4, 3, 2, 1};

// Clears the screen, announces the end of the game, writes the name and ends
// the program.
[[noreturn]] void showFinishScreen();

// A level program's whole run: startProgram with its module name and data,
// the intro (level 1), the screen, the pictures, the board, the robber and the
// play loop; ends the program.
[[noreturn]] void runLevelProgram(const LevelDefinition& level, int argc, char** argv);
