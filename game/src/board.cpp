// The board: the grid of cell codes, drawing it, and the title beside it.
#include "game/game.h"
#include "platform/system.h"

namespace {

bool onGrid(int column, int row) { return column >= 0 && column < gridColumns && row >= 0 && row < gridRows; }

}  // namespace

void loadLevelGrid(std::span<const DataLine> levelMap) {
    seekDataLine(levelMap.front().number);
    for (float row = 0; row < mapRows; ++row) {
        for (float column = 0; column < mapColumns; ++column) {
            game.levelGrid.cells[roundToInteger(row)][roundToInteger(column)] = nextDataNumber();
        }
    }
}

float cellAt(float column, float row) {
    const int c = roundToInteger(column);
    const int r = roundToInteger(row);
    // The robber on an Entry or Window in the outer wall looks one cell
    // beyond the grid: that cell is Outside and blocks him.
    if (!onGrid(c, r)) return codeValue(TileCode::Outside);
    return game.levelGrid.cells[r][c];
}

void setCell(float column, float row, float code) {
    const int c = roundToInteger(column);
    const int r = roundToInteger(row);
    if (onGrid(c, r)) game.levelGrid.cells[r][c] = code;
}

void drawBoard() {
    for (float row = 0; row < mapRows; ++row) {
        for (float column = 0; column < mapColumns; ++column) {
            const float code = cellAt(column, row);
            // Each picture code on its own test; any other code stays black.
            for (int k = 1; k < robberPicture; ++k) {
                if (code == static_cast<float>(k)) {
                    putImage(cellSize * column, cellSize * row, game.tileImages[k], PutMode::ExclusiveOr);
                }
            }
        }
    }
}

void drawTitle() {
    locateCursor(1, 27);
    printText("Glimmerthief");
}
