// A test program for the window: draws a known screen and waits until the
// window ends it. "graphics": eight blocks of colour, in two rows of four,
// on the graphics screen; each key moves the top row's colours one block to
// the left, redrawing that row only; "graphics ends N": the first key ends
// it with status N, its screen left as drawn. "text": rows of letters in
// colours on the 80-column text screen, one row of them blinking; "text40"
// the same on the 40-column one.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/screen.h"
#include "platform/system.h"

namespace {

// Colours of the blocks, top row then bottom row, 80x100 pixels each.
int blocks[2][4] = {{1, 4, 14, 15}, {2, 9, 12, 7}};

void drawRows(int first, int last) {
    for (int y = first * 100; y < (last + 1) * 100; ++y) {
        for (int x = 0; x < 320; ++x) plotPixel(static_cast<float>(x), static_cast<float>(y), blocks[y / 100][x / 80]);
    }
}

void drawGraphics() {
    setGraphicsMode();
    drawRows(0, 1);
}

// Row 1 yellow, row 2 blank, row 3 light red blinking, row 4 blank.
void drawText(int columns) {
    setTextWidth(columns);
    std::string_view letters = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    setTextColour(14);
    printText(letters);
    printText("");
    setTextColour(12 + 16);
    printText(letters);
}

}  // namespace

int main(int argc, char** argv) {
    startProgram({"SCREEN  ", {}}, argc, argv);
    std::string_view what = argc >= 2 ? argv[1] : "";
    const bool ends = argc == 4 && std::string_view(argv[2]) == "ends";
    if (what == "text" || what == "text40")
        drawText(what == "text" ? 80 : 40);
    else
        drawGraphics();
    for (;;) {
        if (pollKey().empty() || what != "graphics") continue;
        // Not through endProgram, which would bring back the text screen.
        if (ends) std::exit(std::atoi(argv[3]));
        std::rotate(blocks[0], blocks[0] + 1, blocks[0] + 4);
        drawRows(0, 0);
    }
}
