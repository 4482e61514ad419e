// Start-up and the win of a level program, and the finish screen of the last.
#include "game/game.h"
#include "levels/levels.h"
#include "platform/system.h"

// CMake builds a program for every level it read from the table.
static_assert(GLT_LEVEL_COUNT == levelCount, "CMake read as many levels from the table as it holds");

std::string programCommand(std::string_view program) { return std::string(program) + ".exe"; }

void showFinishScreen() {
    constexpr std::string_view finished = "You finished the game!";
    clearScreen();
    printText(finished);
    for (std::size_t i = 0; i < finishName.size(); ++i) {
        if (finishColours[i]) setTextColour(*finishColours[i]);
        printText(finishName.substr(i, 1));
    }
    setTextColour(7);
    holdMessage(finished, RoundResult::Won);
    endProgram();
}

void runLevelProgram(const LevelDefinition& level, int argc, char** argv) {
    startProgram({level.moduleName, level.constantData}, argc, argv);
    // Its own pictures, grid and robber; a caller's come back when it ends.
    const OwnGameState own;
    // Before the screen mode changes, so the intro starts on the screen as
    // this program found it.
    if (level.introProgram) runProgramAndWait(programCommand(*level.introProgram));
    setGraphicsMode();
    buildTileImages();
    clearScreen();
    loadLevelGrid(level.levelMap);
    drawBoard();
    drawTitle();
    placeRobber(level.startCell.column, level.startCell.row);
    runPlayLoop(level.targetScore, [&level] {
        // The next level runs as a child; when it ends, this pass goes on and
        // the next one, still on the Window, starts it again.
        if (level.nextProgram) {
            runProgramAndWait(programCommand(*level.nextProgram));
        } else {
            showFinishScreen();
        }
    });
    endProgram();
}
