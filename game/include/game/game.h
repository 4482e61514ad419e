// The game core every level program carries: the tile pictures, the board and
// the play loop.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "game/tile_pictures.h"
#include "platform/data.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

// What a cell holds. The robber may enter a cell whose code is greater than 1.
enum class TileCode { Outside = 0, Wall = 1, Floor = 2, Entry = 3, Window = 4, Jewel = 5, Chair = 6 };

// Cells hold game numbers (single precision), compared exactly with the codes.
constexpr float codeValue(TileCode code) { return static_cast<float>(code); }

// Picture k (1-6) draws cell code k; picture 7 is the robber.
inline constexpr int robberPicture = 7;

inline constexpr int gridColumns = 21;  // column 20 is a border of Outside
inline constexpr int gridRows = 20;     // row 19 is a border of Outside
inline constexpr int mapColumns = 20;
inline constexpr int mapRows = 19;
inline constexpr int cellSize = 10;  // pixels

struct LevelGrid {
    std::array<std::array<float, gridColumns>, gridRows> cells{};  // [row][column]
};

// What happens when the robber stands on the Window with every jewel.
using WinAction = std::function<void()>;

// The program-wide state of a level program, all in one place: a program that
// runs another as a nested call (in the browser, where one module holds the
// whole chain) sets its own aside for the call and finds it untouched after.
struct GameState {
    std::array<PictureStore, 8> tileImages{};  // 1-7; 0 is never used
    LevelGrid levelGrid{};
    float robberX = 0;
    float robberY = 0;
    float score = 0;
    KeyText lastKey;
};
extern GameState game;

// For the life of a level program: a fresh game state, and the one it found
// (its caller's, in a nested call) put back when the program ends.
class OwnGameState {
public:
    OwnGameState();
    ~OwnGameState();
    OwnGameState(const OwnGameState&) = delete;
    OwnGameState& operator=(const OwnGameState&) = delete;

private:
    GameState caller_;
};

// Plots each picture at (1, 1)-(10, 10) from the constant data and captures it.
void buildTileImages();

// Moves the constant data's read position to the first line of the map (the
// map's lines are the tail of the program's data) and reads its 380 numbers,
// each with nextDataNumber, into columns 0-19 of rows 0-18, row by row.
void loadLevelGrid(std::span<const DataLine> levelMap);
// Puts every loaded cell's picture in exclusive-or mode on the cleared screen.
void drawBoard();
void drawTitle();
// The code of a cell; Outside for any position beyond the grid.
float cellAt(float column, float row);
void setCell(float column, float row, float code);

// Puts the robber on his first cell.
void placeRobber(float startColumn, float startRow);
// One pass: a key, the score line, the robber's cell, at most one move. False
// when the pass polled Esc. Losing ends the program from inside.
bool runPlayPass(float targetScore, const WinAction& winAction);
// Runs passes until one polls Esc.
void runPlayLoop(float targetScore, const WinAction& winAction);
