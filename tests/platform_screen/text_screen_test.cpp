// The operations on the text screen, in a program started at a command prompt.

#include <string>

#include "console/palette.h"
#include "screen_test_support.h"
#include "support/default_palette.h"

namespace {

// Rows and columns count from 1 here, as in locateCursor, while the cell array counts from 0. The
// byte comes straight from the console memory, so it is what the screen holds and not what the
// program believes it wrote.
std::uint8_t attributeAt(int row, int column) { return console().text[row - 1][column - 1].attribute; }

// Tests in one run share a single console and the program's own cursor and colour, so each starts
// by rebuilding the whole state.
class TextScreen : public ::testing::Test {
protected:
    // A blank 80-column screen in light grey, cursor home.
    void SetUp() override {
        // Asking for the width already in force changes nothing, so going through graphics first
        // makes the next call a real switch, whatever the previous test left.
        setGraphicsMode();
        setTextWidth(80);
        // Must come after the switch, because text and graphics keep separate colours, and before
        // clearScreen, which fills the blanks with the colour in force.
        setTextColour(7);
        clearScreen();
    }
};

// SetUp has already wiped the screen when this runs. The values were recorded by runScreenTests
// right after startProgram, so they still describe the prompt: nine characters, hence column 10.
TEST_F(TextScreen, AProgramTakesOverTheCommandPromptAsItIs) {
    EXPECT_EQ(startState().width, 80);
    EXPECT_EQ(startState().row, 5);
    EXPECT_EQ(startState().column, 10);  // just after "C:\GAMES>"
    EXPECT_EQ(startState().colour, 7);
    EXPECT_TRUE(startState().screenKept);
}

TEST_F(TextScreen, TextTakesTheTextColourAndBlinkingColoursSetTheBlinkFlag) {
    setTextColour(14);
    printText("Hi");
    // Colours 16 to 31 are the blinking ones: 20 is 16 + 4, stored as the blink flag with colour
    // 4.
    setTextColour(20);  // 4 blinking
    printText("Yo");
    EXPECT_EQ(textRow(1, 1, 3), "Hi ");
    EXPECT_EQ(attributeAt(1, 1), 14);
    EXPECT_EQ(attributeAt(1, 2), 14);
    EXPECT_EQ(textRow(2, 1, 2), "Yo");
    EXPECT_EQ(attributeAt(2, 2), blinkBit | 4);
    EXPECT_EQ(cursorRow(), 3);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(TextScreen, ALongTextWrapsAtTheRightEdgeAndTheNextTextStartsBelowIt) {
    setTextWidth(40);
    // 26 capitals and 19 small letters. On 40 columns the first row takes the capitals and "a" to
    // "n", which leaves the five letters "opqrs" for row 2.
    const std::string text45 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
    printText(text45);
    printText("next");
    EXPECT_EQ(textRow(1, 1, 40), text45.substr(0, 40));
    EXPECT_EQ(textRow(2, 1, 6), "opqrs ");
    EXPECT_EQ(textRow(2, 6, 40), std::string(35, ' '));
    EXPECT_EQ(textRow(3, 1, 4), "next");
}

TEST_F(TextScreen, ATextEndingInTheLastColumnIsFollowedByOneLineEndOnly) {
    for (int width : {40, 80}) {
        setTextWidth(width);
        const std::string full(static_cast<std::size_t>(width), 'x');
        printText(full);
        // Row 2 and not 3: filling the last column must not wrap once by itself and then once more
        // for the line end.
        EXPECT_EQ(cursorRow(), 2) << width << " columns";
        EXPECT_EQ(cursorColumn(), 1);
        printText("y");
        EXPECT_EQ(textRow(1, 1, width), full);
        EXPECT_EQ(textRow(2, 1, 1), "y");
        setGraphicsMode();
    }
}

TEST_F(TextScreen, AnEmptyTextOnlyEndsTheLine) {
    locateCursor(7, 12);
    const ScreenSnapshot before = takeSnapshot();
    printText("");
    EXPECT_EQ(cursorRow(), 8);
    EXPECT_EQ(cursorColumn(), 1);
    const ScreenSnapshot after = takeSnapshot();
    // Text and counter are compared singly because the whole snapshots differ: the cursor went
    // from 7,12 to 8,1.
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.changes, before.changes);
}

// A text that fits in the rest of the row stays on it; one that does not
// starts on the next row, unless the cursor is already at column 1.
TEST_F(TextScreen, ATextThatDoesNotFitTheRestOfTheRowStartsANewOne) {
    setTextWidth(40);
    locateCursor(3, 30);
    printText("ElevenChars");  // columns 30-40
    EXPECT_EQ(textRow(3, 30, 40), "ElevenChars");
    locateCursor(5, 30);
    // Twelve characters from column 30 would need column 41, so the line ends first and the eleven
    // cells from column 30 stay blank.
    printText("TwelveChars!");
    EXPECT_EQ(textRow(5, 30, 40), std::string(11, ' '));
    EXPECT_EQ(textRow(6, 1, 12), "TwelveChars!");
    EXPECT_EQ(cursorRow(), 7);
}

TEST_F(TextScreen, EndingALineOnRow24ScrollsRowsOneTo24AndLeavesRow25) {
    setTextColour(3);
    // Each text ends its own line, so only the one on row 24 scrolls. One scroll in all moves "row
    // 2" to row 1 and "row 24" to row 23.
    for (int row = 1; row <= 24; ++row) {
        locateCursor(row, 1);
        printText("row " + std::to_string(row));
    }
    // The sixth cell is compared too, since the blank there tells "row 2" from "row 20" to "row
    // 24".
    EXPECT_EQ(textRow(1, 1, 6), "row 2 ");
    EXPECT_EQ(textRow(23, 1, 6), "row 24");
    EXPECT_EQ(textRow(24, 1, 80), std::string(80, ' '));
    EXPECT_EQ(attributeAt(24, 1), 3);
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);

    // Row 25 is written, then the window scrolls above it.
    setTextColour(17);
    // Ending a line on row 25 scrolls rows 1 to 24 as well and puts the cursor on row 24, so the
    // earlier rows move up a second time.
    locateCursor(25, 1);
    printText("row 25");
    EXPECT_EQ(textRow(1, 1, 6), "row 3 ");
    EXPECT_EQ(textRow(22, 1, 6), "row 24");
    EXPECT_EQ(attributeAt(24, 80), blinkBit | 1);  // the new row 24: blanks in the text colour
    EXPECT_EQ(textRow(25, 1, 6), "row 25");
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(console().cursorRow.load(), 24u);

    // Written on row 24 and then scrolled to row 23 by its own line end. "row 24" rises from row
    // 22 to 21, and row 25 stays.
    printText("last");
    EXPECT_EQ(textRow(21, 1, 6), "row 24");
    EXPECT_EQ(textRow(23, 1, 4), "last");
    EXPECT_EQ(textRow(25, 1, 6), "row 25");
}

TEST_F(TextScreen, LocateCursorMovesTheCursorAndDrawsNothing) {
    const std::uint32_t changes = console().changes.load();
    locateCursor(25, 80);
    EXPECT_EQ(cursorRow(), 25);
    EXPECT_EQ(cursorColumn(), 80);
    EXPECT_EQ(console().cursorRow.load(), 25u);
    EXPECT_EQ(console().cursorColumn.load(), 80u);
    EXPECT_EQ(console().changes.load(), changes);
}

TEST_F(TextScreen, TheLastCellOfRow25TakesOneCharacterAndTheWindowScrollsAbove) {
    locateCursor(25, 80);
    printText("ab");  // no room: the line ends first, from row 25 to row 24
    EXPECT_EQ(textRow(25, 80, 80), " ");
    // The first line end puts the cursor at 24,1, where "ab" is written. The line end after it
    // scrolls the text up to row 23, and the later "c" moves it to row 22.
    EXPECT_EQ(textRow(23, 1, 2), "ab");
    locateCursor(25, 80);
    printText("c");
    EXPECT_EQ(textRow(25, 80, 80), "c");
    EXPECT_EQ(textRow(22, 1, 2), "ab");
    EXPECT_EQ(cursorRow(), 24);
}

TEST_F(TextScreen, ClearScreenBlanksEveryCellInTheTextColour) {
    printText("something");
    // Scrolling leaves row 25 alone, so this text is still there for clearScreen to remove.
    locateCursor(25, 3);
    printText("more");
    setTextColour(9);
    clearScreen();
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 1);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(textRow(row, 1, 80), std::string(80, ' '));
        EXPECT_EQ(attributeAt(row, 80), 9);
    }
}

TEST_F(TextScreen, TheWidthInForceChangesNothingNotEvenTheCursor) {
    printText("keep");
    locateCursor(9, 17);
    const ScreenSnapshot before = takeSnapshot();
    setTextWidth(80);
    // The snapshot holds the change counter as well, so even redrawing the same blank cells would
    // show up here.
    EXPECT_EQ(takeSnapshot(), before);
    EXPECT_EQ(cursorRow(), 9);
    EXPECT_EQ(cursorColumn(), 17);
}

TEST_F(TextScreen, TheOtherWidthStartsABlankScreenAndKeepsTheTextColour) {
    setTextColour(2);
    printText("gone");
    locateCursor(9, 17);
    // The screen starts at 80 columns, so 40 and then 80 are both real switches.
    for (int width : {40, 80}) {
        const std::uint32_t changes = console().changes.load();
        setTextWidth(width);
        EXPECT_EQ(textWidth(), width);
        EXPECT_EQ(console().mode.load(),
                  static_cast<std::uint32_t>(width == 40 ? DisplayMode::Text40 : DisplayMode::Text80));
        EXPECT_EQ(textRow(1, 1, 4), "    ");
        EXPECT_EQ(cursorRow(), 1);
        EXPECT_EQ(cursorColumn(), 1);
        EXPECT_EQ(textColour(), 2);
        EXPECT_NE(console().changes.load(), changes);
        // Moves the cursor away from home again, so that the second pass can tell whether the
        // switch resets it.
        locateCursor(9, 17);
    }
}

TEST_F(TextScreen, SetGraphicsModeGivesABlackScreenWithTheDefaultPalette) {
    printText("text");
    setTextColour(4);
    console().palette[6] = {1, 2, 3};  // whatever a text screen's palette was
    // A stray pixel, so that the check for zeros below proves the framebuffer was cleared and not
    // just black already.
    console().framebuffer[1234] = 77;
    setGraphicsMode();
    EXPECT_EQ(console().mode.load(), static_cast<std::uint32_t>(DisplayMode::Graphics));
    // The picture is 320 pixels wide and a character cell 8, which gives 40 columns.
    EXPECT_EQ(textWidth(), 40);
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(textColour(), 15);
    EXPECT_EQ(console().palette, defaultPalette);
    for (const PaletteEntry& entry : defaultPaletteEntries) {
        EXPECT_EQ(console().palette[static_cast<std::size_t>(entry.index)], entry.rgb) << "entry " << entry.index;
    }
    // ASSERT leaves the test at the first pixel that is not black, where EXPECT would report each
    // one.
    for (std::uint8_t p : console().framebuffer) ASSERT_EQ(p, 0);
    // The text screen keeps its own colour through the stay on graphics.
    setTextWidth(80);
    EXPECT_EQ(textColour(), 4);
}

TEST_F(TextScreen, RewritingTheSameTextChangesNothing) {
    locateCursor(3, 27);
    printText("Score:");
    locateCursor(3, 33);
    printNumber(0);
    // Taken after the first writing. Its change counter must come out equal too, so writing a cell
    // with what it already holds may not count as a change.
    const ScreenSnapshot before = takeSnapshot();
    locateCursor(3, 27);
    printText("Score:");
    locateCursor(3, 33);
    printNumber(0);
    EXPECT_EQ(takeSnapshot(), before);
}

TEST_F(TextScreen, PixelOperationsAreIllegalOnTheTextScreen) {
    PictureStore store{};
    store[0] = 8;
    store[2] = 1;
    EXPECT_ILLEGAL_FUNCTION_CALL(plotPixel(1, 1, 4));
    // The store is watched along with the screen, since captureImage must fail before it writes
    // there. The check keeps a span into the store itself, not only a copy, so the store has to
    // outlive the failing call.
    EXPECT_ILLEGAL_FUNCTION_CALL_WITH(expectNothingChangedAtExit(store), captureImage(0, 0, 1, 1, store));
    EXPECT_ILLEGAL_FUNCTION_CALL(putImage(0, 0, store, PutMode::Copy));
}

TEST_F(TextScreen, ArgumentsOutsideTheirLimitsAreIllegalAndChangeNothing) {
    printText("state");
    locateCursor(6, 7);
    // The first four cases lie one step outside rows 1 to 25 or columns 1 to 80, each with the
    // other argument valid, so each limit is tested alone.
    for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}}) {
        EXPECT_ILLEGAL_FUNCTION_CALL(locateCursor(row, column)) << row << "," << column;
    }
    for (int colour : {32, -1, 255}) EXPECT_ILLEGAL_FUNCTION_CALL(setTextColour(colour)) << colour;
    for (int columns : {0, 39, 41, 50, 79, 81, -80}) EXPECT_ILLEGAL_FUNCTION_CALL(setTextWidth(columns)) << columns;
    // The highest legal colour, next to the refused 32, is accepted.
    setTextColour(31);
    EXPECT_EQ(textColour(), 31);
}

// On 40 columns the error ends the program back on the 80 columns it was
// started on, so only the report is checked here.
TEST_F(TextScreen, ColumnsBeyondFortyAreIllegalOnFortyColumns) {
    setTextWidth(40);
    // Column 40 is the last legal one and must pass here, in the test itself, before 41 is refused
    // in the child.
    locateCursor(1, 40);
    EXPECT_ILLEGAL_FUNCTION_CALL_WITH((void)0, locateCursor(1, 41));
}

// The cursor is the one index a program takes from the console at start.
TEST(TextScreenStart, AProgramTakesTheCursorOnlyWhenItLiesOnTheScreen) {
    struct StartCase {
        DisplayMode mode;
        std::uint32_t row;
        std::uint32_t column;
        // 0 when the child accepted the cursor, 1 when it refused the console. runOnConsole gives
        // -1 for a child that did not end in time.
        int status;
        const char* said;
    };
    // The column may be one past the width, 81 or 41, as after a filled row, but no further: 42 is
    // refused on 40 columns. On a graphics screen the stored cursor is ignored and the program
    // starts at 1,1.
    for (const StartCase& c :
         {StartCase{DisplayMode::Text80, 25, 81, 0, "started at 25,81"},
          StartCase{DisplayMode::Text40, 3, 41, 0, "started at 3,41"},
          StartCase{DisplayMode::Graphics, 99, 99, 0, "started at 1,1"},
          StartCase{DisplayMode::Text40, 3, 42, 1, "corrupt: the cursor at row 3, column 42"},
          StartCase{DisplayMode::Text80, 26, 1, 1, "corrupt: the cursor at row 26, column 1"},
          StartCase{DisplayMode::Text80, 0, 5, 1, "corrupt"}, StartCase{DisplayMode::Text80, 5, 0, 1, "corrupt"}}) {
        auto made = HostConsole::create();
        ASSERT_TRUE(made) << made.error();
        made->memory().mode = static_cast<std::uint32_t>(c.mode);
        made->memory().cursorRow = c.row;
        made->memory().cursorColumn = c.column;
        const StartOutcome outcome = runOnConsole(*made, ChildRun::Start);
        EXPECT_EQ(outcome.status, c.status) << c.row << "," << c.column << ": " << outcome.output;
        EXPECT_NE(outcome.output.find(c.said), std::string::npos) << outcome.output;
    }
}

// A level started from a prompt leaves a cleared text screen of the width it
// found; one started on a parent's picture leaves its own picture for it.
TEST(TextScreenStart, AProgramEndsOnTheScreenItFound) {
    for (DisplayMode mode : {DisplayMode::Text80, DisplayMode::Text40, DisplayMode::Graphics}) {
        auto made = HostConsole::create();
        ASSERT_TRUE(made) << made.error();
        ConsoleMemory& shared = made->memory();
        shared.mode = static_cast<std::uint32_t>(mode);
        shared.text[4][0] = TextCell{'>', 7};
        shared.framebuffer[320 * 100] = 44;
        shared.cursorRow = 5;
        shared.cursorColumn = 2;
        const StartOutcome outcome = runOnConsole(*made, ChildRun::DrawAndEnd);
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_EQ(shared.mode.load(), static_cast<std::uint32_t>(mode));
        if (mode == DisplayMode::Graphics) {
            // The child calls setGraphicsMode too, but with that mode already in force the picture
            // must survive it.
            EXPECT_EQ(shared.framebuffer[320 * 100], 44);
            // The child's plotPixel(0, 150, 9).
            EXPECT_EQ(shared.framebuffer[320 * 150], 9);
            EXPECT_EQ(shared.framebuffer[0], 15);  // the corner of its "b"
        } else {
            for (const auto& row : shared.text) {
                for (const TextCell& cell : row) ASSERT_EQ(cell.character, ' ');
            }
            EXPECT_EQ(shared.text[4][0].attribute, 7);
            EXPECT_EQ(shared.cursorRow.load(), 1u);
            EXPECT_EQ(shared.cursorColumn.load(), 1u);
        }
    }
}

// With a person at the console the report is written on the screen from the
// cursor, character by character: it wraps at the edge without looking for
// room first, and the key prompt follows after an empty row.
TEST(TextScreenStart, AnErrorReportOnTheConsoleIsWrittenFromTheCursor) {
    for (DisplayMode mode : {DisplayMode::Text80, DisplayMode::Text40}) {
        const int width = textWidthOf(mode);
        auto made = HostConsole::create();
        ASSERT_TRUE(made) << made.error();
        ConsoleMemory& shared = made->memory();
        shared.mode = static_cast<std::uint32_t>(mode);
        shared.text[4][0] = TextCell{'>', 7};
        shared.cursorRow = 5;
        shared.cursorColumn = 2;
        const StartOutcome outcome = runOnConsole(*made, ChildRun::FailOnTerminal);
        EXPECT_EQ(outcome.status, 0) << outcome.output;

        // A whole row with its trailing blanks, which matter where the report runs on into the
        // next row.
        auto cells = [&](int r) {
            std::string text;
            for (int c = 0; c < width; ++c) text += static_cast<char>(shared.text[r - 1][c].character);
            return text;
        };
        // Trailing blanks are cut. For an empty row find_last_not_of returns npos, and npos + 1
        // wraps to 0, which gives an empty string.
        auto row = [&](int r) {
            const std::string text = cells(r);
            return text.substr(0, text.find_last_not_of(' ') + 1);
        };
        // On 40 columns the first row ends exactly after the padded module name, so cutting its
        // blanks would lose four characters of the report.
        const std::string report = width == 40 ? cells(6) + row(7) : row(6);
        EXPECT_TRUE(report.starts_with("Illegal function call in module TEST     at address ")) << report;
        // 52 characters up to the address and 9 for the address itself; on 40 columns that is 40
        // on row 6 and 21 on row 7.
        EXPECT_EQ(report.size(), 61u) << report;
        // The report ends on row 6 or 7, one empty row follows, then the prompt.
        const int promptRow = width == 40 ? 9 : 8;
        EXPECT_EQ(row(5), ">");
        EXPECT_EQ(row(promptRow - 1), "");
        EXPECT_EQ(row(promptRow), "Hit any key to return to system");
        EXPECT_EQ(shared.cursorRow.load(), static_cast<std::uint32_t>(promptRow + 1));
        EXPECT_EQ(shared.cursorColumn.load(), 1u);
    }
}

// Another program of the chain may switch screens while this one waits for
// it; the next text must still land on this screen's grid.
TEST_F(TextScreen, AWidthChangedBehindTheProgramsBackNeverDrawsOffTheGrid) {
    locateCursor(25, 80);
    // Written straight into the console, so the program gets no call that would reset its cursor:
    // column 80 now lies beyond the 40 columns of the graphics grid.
    console().mode = static_cast<std::uint32_t>(DisplayMode::Graphics);
    const ScreenSnapshot before = takeSnapshot();
    printText("ab");
    // The line ends first, to row 24, then "ab" is drawn there and scrolled up to row 23.
    EXPECT_EQ(graphicsRow(23, 1, 3), "ab ");
    EXPECT_EQ(takeSnapshot().text, before.text);
    EXPECT_EQ(cursorRow(), 24);
}

}  // namespace

// The same entry serves the child runs: with the start-only variable set, runScreenTests acts as
// the started program and runs no tests.
int main(int argc, char** argv) { return runScreenTests(argc, argv, StartScreen::Text); }
