// A house as the tests see it: the cell codes and pictures read from the same
// constant data the level program reads, walks through it found by search,
// and the screen the program should show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver_steps.h"
#include "levels/levels.h"

struct Cell {
    int column;
    int row;
    friend bool operator==(Cell, Cell) = default;
};

using CodeMap = std::array<std::array<int, 20>, 19>;  // [row][column]
using Picture = std::array<std::uint8_t, 100>;       // row by row

// The whole numbers of one data line, in order.
std::vector<int> lineNumbers(std::string_view text);

CodeMap codesOf(const LevelDefinition& level);
std::vector<Cell> cellsWith(const CodeMap& codes, int code);
// Picture k (1-7) from the tile picture table.
Picture tilePicture(int k);

// The keys ("wasd") of a shortest walk from one cell to another that steps
// only on cells whose code is in `over` (the goal itself may have any code);
// empty when there is none, or when from is to.
std::string walk(const CodeMap& codes, Cell from, Cell to, std::vector<int> over);
// Takes every jewel (nearest first, never touching a Chair or the Window)
// and steps onto the Window.
std::string winningKeys(const LevelDefinition& level);
// The shortest walk over floor from the start onto a chair.
std::string chairKeys(const LevelDefinition& level);
Cell startOf(const LevelDefinition& level);
// Where a walk of keys ends.
Cell after(Cell from, std::string_view keys);

// What the screen should show: pixels exactly, except the cells of the text
// runs, which are checked in the dump (glyph and colour).
struct TextRun {
    int row;
    int column;
    std::string text;
    int colour;
};
struct ExpectedScreen {
    Framebuffer pixels{};
    std::vector<TextRun> texts;
};

// The board as set up, with the robber on the start cell and the title and
// the score line (score 0).
ExpectedScreen freshLevel(const LevelDefinition& level);
void putPicture(ExpectedScreen& screen, Cell cell, int picture);
// The robber has walked from one cell to another: floor where he was.
void moveRobber(ExpectedScreen& screen, Cell from, Cell to);
void setScore(ExpectedScreen& screen, std::string_view numberText);
// A cleared graphics screen with the texts written from row 1 in colour 15.
ExpectedScreen messageScreen(const std::vector<std::string>& rows);

// "You finished the game!" and the name down the screen in its colours.
ExpectedScreen finishScreen();

// Empty when the png and dump show the expected screen, else what differs.
std::string differences(const ExpectedScreen& expected, const Framebuffer& png, const ScreenDump& dump);
// The same for a screen saved by Steps::save.
std::string differences(const ExpectedScreen& expected, const TempFolder& folder, const std::string& name);
