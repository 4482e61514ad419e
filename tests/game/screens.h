// The screen a level program should show: the board, the robber, the title
// and the score, pixel for pixel, built from the same constant data the
// program reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver_steps.h"
#include "levels/levels.h"
#include "pictures.h"
#include "support/level_walks.h"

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
// The picture of a tile code at the cell.
void putTile(ExpectedScreen& screen, Cell cell, TileCode code);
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
