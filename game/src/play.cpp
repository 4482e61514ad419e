// The play loop: one key, the score line, the robber's cell and one move per
// pass, as fast as the machine runs.
#include <initializer_list>
#include <string_view>

#include "game/game.h"
#include "platform/system.h"

float robberX = 0;
float robberY = 0;
float score = 0;
KeyText lastKey;

namespace {

constexpr std::string_view escapeKey{"\x1b", 1};
constexpr int floorPicture = static_cast<int>(TileCode::Floor);

bool standsOn(TileCode code) { return cellAt(robberX, robberY) == codeValue(code); }

bool mayEnter(float column, float row) { return cellAt(column, row) > codeValue(TileCode::Wall); }

[[noreturn]] void endWithMessage(std::initializer_list<std::string_view> texts) {
    clearScreen();
    for (const std::string_view text : texts) printText(text);
    endProgram();
}

}  // namespace

void placeRobber(float startColumn, float startRow) {
    robberX = startColumn;
    robberY = startRow;
    // The start cell shows floor: putting floor again blanks it, so the
    // robber lands on black and shows exactly.
    putImage(cellSize * robberX, cellSize * robberY, tileImages[floorPicture], PutMode::ExclusiveOr);
    putImage(cellSize * robberX, cellSize * robberY, tileImages[robberPicture], PutMode::ExclusiveOr);
}

bool runPlayPass(float targetScore, const WinAction& winAction) {
    lastKey = pollKey();
    locateCursor(3, 27);
    printText("Score:");
    locateCursor(3, 33);
    printNumber(score);

    // The cell he stepped onto in an earlier pass takes effect now.
    if (standsOn(TileCode::Jewel)) {
        score = score + 10;
        setCell(robberX, robberY, codeValue(TileCode::Floor));
    }
    // Levels 1 to 3 come back here when the next level has ended, and
    // the pass goes on with the key polled before it started.
    if (standsOn(TileCode::Window) && score == targetScore) winAction();
    if (standsOn(TileCode::Window) && score < targetScore) endWithMessage({"Next time take all jewelry!"});
    if (standsOn(TileCode::Chair)) {
        endWithMessage({"You hit a chair! The dog is up. You run away!", "Try again!"});
    }

    const float previousX = robberX;
    const float previousY = robberY;
    if (lastKey == "d" && mayEnter(robberX + 1, robberY)) robberX = robberX + 1;
    if (lastKey == "a" && mayEnter(robberX - 1, robberY)) robberX = robberX - 1;
    if (lastKey == "w" && mayEnter(robberX, robberY - 1)) robberY = robberY - 1;
    if (lastKey == "s" && mayEnter(robberX, robberY + 1)) robberY = robberY + 1;
    if (robberX != previousX || robberY != previousY) {
        putImage(cellSize * robberX, cellSize * robberY, tileImages[robberPicture], PutMode::Copy);
        // Whatever he leaves shows floor, an Entry or a Window included.
        putImage(cellSize * previousX, cellSize * previousY, tileImages[floorPicture], PutMode::Copy);
    }
    return lastKey != escapeKey;
}

void runPlayLoop(float targetScore, const WinAction& winAction) {
    while (runPlayPass(targetScore, winAction)) {
    }
}
