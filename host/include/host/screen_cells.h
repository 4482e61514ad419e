// The screen's cells read back as characters and colours, for a front end
// that tells what the screen shows in words (the console driver's dump, the page's
// label of its canvas).
#pragma once

#include "console/console.h"

// What one cell of the screen shows (row 0-24, column 0 up to the mode's
// width), read back. A graphics cell reads as a character when its 64 pixels
// are exactly that character's glyph in one colour on colour 0, as a blank
// with colour 0 when it is all black, and as '?' with colour -1 otherwise. A
// text cell's colour is its foreground, plus 16 when it blinks.
struct CellReading {
    unsigned char character;
    int colour;
};
CellReading readScreenCell(const ConsoleMemory& screen, int row, int column);
