// Running the game's programs through glt-console and reading back what the
// screen showed. Link with the target glt_test_support.
//
//   TempFolder folder;
//   ProcessOutcome run = runConsole({"--graphics", programPath("GLT2"), "idle", "keys:d", "idle",
//                                    "dump:" + folder.file("screen.json"),
//                                    "png:" + folder.file("screen.png"), "close"});
//   EXPECT_EQ(run.status, 0) << run.err;
//   ScreenDump dump = readDump(folder.file("screen.json"));
//   EXPECT_EQ(dump.text[2].substr(26, 6), "Score:");
//   PngImage png = readPng(folder.file("screen.png"));
//   EXPECT_EQ(png.index(0, 0), 0);
//
// The readers throw std::runtime_error for a file that is missing or not of
// the expected form; GoogleTest reports that as a failure of the test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_owner.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/fresh_console.h"
#include "support/processes.h"

// Runs glt-console from the game's program folder with these arguments
// (its standard input is /dev/null) and collects its output.
ProcessOutcome runConsole(const std::vector<std::string>& arguments, const EnvironmentChanges& environment = {});

// The same in the background, while the test watches it.
Process startConsole(const std::vector<std::string>& arguments, const EnvironmentChanges& environment = {});

// Runs any program with these arguments (argv[0] is the path), standard input
// from the file `input` (/dev/null by default), and collects its output.
ProcessOutcome runProgram(const std::string& path, const std::vector<std::string>& arguments,
                          const EnvironmentChanges& environment = {}, const std::string& input = "/dev/null");

// The game's programs (GLT1, COMMAND.COM, glt-console, ...) and the test programs.
std::string programPath(std::string_view name);
std::string testProgramPath(std::string_view name);
std::string programFolder();
std::string testProgramFolder();

// For a test binary that is itself the first program of a chain on a
// console it made: its own start finds that console, and no parent to wait for.
void becomeProgramOn(const HostConsole& console);

// A dump written by glt-console's dump: step. Characters written as \u00XX
// come back as the byte of that number, so text[r][c] is the cell at row r+1,
// column c+1 and each string is `width` bytes long.
// How the last round ended, as the dump says it (null before the first).
struct DumpedEnding {
    int count = 0;
    int house = 0;
    std::string program;
    std::string message;
    bool won = false;
};
struct ScreenDump {
    std::string mode;  // "graphics" or "text"
    int width = 0;
    int cursorRow = 0;
    int cursorColumn = 0;
    std::string program;  // the innermost program's name, as the window's title takes it
    std::optional<DumpedEnding> ending;
    std::vector<std::string> text;
    std::vector<std::vector<int>> colour;
};
ScreenDump readDump(const std::string& path);

// A PNG as stored: for an indexed picture one palette index per pixel, for
// an RGB picture three bytes per pixel, rows top first.
struct PngImage {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    bool indexed = false;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> pixels;

    std::uint8_t index(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The colour shown at (x, y), through the palette when there is one.
    std::array<std::uint8_t, 3> rgb(int x, int y) const;
};
PngImage readPng(const std::string& path);
