// Draws a fixed screen for the driver's png: and dump: steps to read back,
// then waits for Esc. TSCREEN_MODE: graphics (default), text40 or text80.
//
// graphics: "Hi" in colour 14 at row 1; at row 2, column 1 two pixels of two
//           colours, column 2 a single pixel of colour 3, column 3 filled with
//           colour 5; row 3 a quote and a backslash in colour 7; cursor (10, 20).
// text:     "Hi" in colour 14 at row 1; at row 2 "B" in blinking red (20), a
//           quote and a backslash in colour 7, then, put straight into the
//           console as no text service writes them, the block character 219
//           and character 1; cursor (5, 7).
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "platform/program_console.h"
#include "platform/screen.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"TSCREEN ", {}}, argc, argv);
    const char* value = std::getenv("TSCREEN_MODE");
    std::string_view mode = value != nullptr ? value : "graphics";
    if (mode == "graphics") {
        setGraphicsMode();
        setTextColour(14);
        printText("Hi");
        plotPixel(0, 8, 1);
        plotPixel(1, 8, 2);
        plotPixel(8, 8, 3);
        for (int y = 8; y < 16; ++y) {
            for (int x = 16; x < 24; ++x) plotPixel(static_cast<float>(x), static_cast<float>(y), 5);
        }
        locateCursor(3, 1);
        setTextColour(7);
        printText("\"\\");
        locateCursor(10, 20);
    } else {
        setTextWidth(mode == "text40" ? 40 : 80);
        setTextColour(14);
        printText("Hi");
        setTextColour(20);
        printText("B");
        locateCursor(2, 2);
        setTextColour(7);
        printText("\"\\");
        ConsoleMemory& console = programConsole();
        console.text[1][3] = TextCell{0xDB, 7};
        console.text[1][4] = TextCell{0x01, 7};
        noteScreenChange(console);
        locateCursor(5, 7);
    }
    while (!(pollKey() == "\x1b")) {}
    endProgram();
}
