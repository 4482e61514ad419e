// What the screen tests share: a test program started on a chosen screen,
// a look at the console, and the check that a failing call changed nothing.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "console/console.h"
#include "host/console_owner.h"
#include "platform/screen.h"
#include "support/run_time_errors.h"

enum class StartScreen { Text, Graphics };

// What the test program found right after startProgram.
struct StartState {
    int width;
    int row;
    int column;
    int colour;
    bool screenKept;  // the content left before the start was still there
};
const StartState& startState();

// Before the start: a command prompt's text screen with the cursor after the
// prompt, or a picture and a changed palette as a level would leave them.
int runScreenTests(int argc, char** argv, StartScreen screen);

ConsoleMemory& console();

// Runs this test program as a program of the chain started on the given
// console: it starts and says on standard error where it found the cursor;
// then it ends at once, or draws on the graphics screen and ends as a level
// does, or fails with its standard output on a terminal, so that its report
// comes on the screen and a key (pressed here) answers it.
enum class ChildRun { Start, DrawAndEnd, FailOnTerminal };
struct StartOutcome {
    int status;
    std::string output;  // the child's standard error
};
StartOutcome runOnConsole(const HostConsole& shared, ChildRun run);

// The screen's bytes and the cursor in the console, the change counter too.
struct ScreenSnapshot {
    std::uint32_t mode;
    std::uint32_t row;
    std::uint32_t column;
    std::uint32_t changes;
    Palette palette;
    std::array<std::uint8_t, screenWidth * screenHeight> framebuffer;
    std::array<std::uint8_t, textRows * textColumnsMax * 2> text;
    friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};
ScreenSnapshot takeSnapshot();

std::uint8_t pixel(int x, int y);
// A graphics cell read as the driver reads it: the character whose glyph it
// shows in one colour on colour 0, ' ' when black, '?' otherwise.
char graphicsCell(int row, int column);
// Colour of a graphics cell's lit pixels (0 for a black cell).
int graphicsCellColour(int row, int column);
std::string graphicsRow(int row, int firstColumn, int lastColumn);
std::string textRow(int row, int firstColumn, int lastColumn);

// Armed in the death test's child just before the failing call: when the
// program ends, the screen, the text colour and the watched bytes must be as
// they were, else the child ends with status 3 instead of 0.
void expectNothingChangedAtExit(std::span<const std::uint8_t> watched = {});

// The report goes to standard output; the death test reads standard error.
// The child ends the error as the game does; `arming` runs in it just before
// the failing statement.
#define EXPECT_ILLEGAL_FUNCTION_CALL_WITH(arming, statement) \
    EXPECT_EXIT(                                             \
        {                                                    \
            dup2(2, 1);                                      \
            endRunTimeErrorsAsTheGameDoes();                 \
            arming;                                          \
            statement;                                       \
        },                                                   \
        ::testing::ExitedWithCode(0), "Illegal function call in module TEST     at address")

#define EXPECT_ILLEGAL_FUNCTION_CALL(statement) \
    EXPECT_ILLEGAL_FUNCTION_CALL_WITH(expectNothingChangedAtExit(), statement)
