// A level as the tests and the benchmarks see it: the map read through the
// game's tile codes from the same constant data the level program reads,
// and walks through it found by search.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "levels/levels.h"

struct Cell {
    int column;
    int row;
    friend bool operator==(Cell, Cell) = default;
};

using CodeMap = std::array<std::array<TileCode, mapColumns>, mapRows>;  // [row][column]

std::ostream& operator<<(std::ostream& out, TileCode code);

// The level of that number, from 1 (levels/level_table.h).
const LevelDefinition& levelNumber(int n);

// The whole numbers of one data line, in order; throws std::runtime_error
// for a line that is not numbers separated by commas.
std::vector<int> lineNumbers(std::string_view text);

// Throws std::runtime_error for a map of the wrong size or with a number
// that is no tile code.
CodeMap codesOf(const LevelDefinition& level);
std::vector<Cell> cellsWith(const CodeMap& codes, TileCode code);
Cell startOf(const LevelDefinition& level);
// Where a walk of keys ("wasd") ends.
Cell after(Cell from, std::string_view keys);

// What a walk that risks nothing steps on: never a Chair, never the Window.
inline const std::vector<TileCode> safeCodes{TileCode::Floor, TileCode::Entry, TileCode::Jewel};
// Plain Floor only: every cell such a walk leaves already showed floor.
inline const std::vector<TileCode> floorOnly{TileCode::Floor};

// The keys of a shortest walk from one cell to another that steps only on
// cells whose code is in `over` (the goal itself may hold any code); empty
// when there is none, or when from is to.
std::string walk(const CodeMap& codes, Cell from, Cell to, const std::vector<TileCode>& over);

struct Walk {
    std::string keys;  // empty: no cell with the code can be reached
    Cell end{};
};
// A shortest walk over `over` to the nearest cell that holds the code (the
// first of the map, row by row, of those equally near).
Walk walkToNearest(const CodeMap& codes, Cell from, TileCode goal, const std::vector<TileCode>& over);

// Every jewel, the nearest first and never over a Chair or the Window, then
// the Window. Throws std::runtime_error when a jewel or the Window cannot be
// reached.
std::string winningWalk(const LevelDefinition& level);
// The shortest walk from the start onto a Chair over `over` (by default
// without touching the Window). Throws std::runtime_error when there is none.
std::string chairWalk(const LevelDefinition& level, const std::vector<TileCode>& over = safeCodes);
