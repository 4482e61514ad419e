// glt-console itself: its steps, what it saves of the screen, its exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "host/frame.h"
#include "platform/font.h"
#include "process_programs.h"
#include "support/default_palette.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// In seconds, and a string because it goes onto the command line. A run that gets stuck then ends
// with status 124 and fails its test instead of hanging the suite.
const std::string timeout = "10";

// TSCREEN draws its fixed screen in the given mode; the saves run once it
// polls, then Esc ends it.
ProcessOutcome runScreen(const std::string& mode, const std::vector<std::string>& saves) {
    std::vector<std::string> arguments{"--timeout", timeout, processProgram("TSCREEN"), "idle"};
    arguments.insert(arguments.end(), saves.begin(), saves.end());
    // Esc has to follow the saves: it ends TSCREEN, and "exit" then waits for that end, so the
    // status checked by the caller belongs to a finished run. With one save the steps read: idle,
    // dump:FILE, keys:{Esc}, exit.
    arguments.insert(arguments.end(), {"keys:{Esc}", "exit"});
    return runConsole(arguments, {"TSCREEN_MODE=" + mode});
}

// The top bit of a glyph row is its leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01. x is a
// column within the cell, 0 to 7, not a column of the picture.
bool glyphBit(const auto& glyph, int x, int y) { return (glyph[y] & (0x80 >> x)) != 0; }

// A graphics screen holds only pixels, so the driver has to recognise the characters in it. The
// 320 by 200 picture is read as 40 by 25 cells of 8 by 8 pixels.
TEST(DriverDump, GraphicsCellsReadAsGlyphsBlanksOrUnknown) {
    TempFolder folder;
    ProcessOutcome run = runScreen("graphics", {"dump:" + folder.file("screen.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    ScreenDump dump = readDump(folder.file("screen.json"));

    EXPECT_EQ(dump.mode, "graphics");
    EXPECT_EQ(dump.width, 40);
    // The cursor is counted from 1, as the fresh console's 1, 1 shows, while text and colour are
    // indexed from 0. Cursor row 10 is therefore text[9].
    EXPECT_EQ(dump.cursorRow, 10);
    EXPECT_EQ(dump.cursorColumn, 20);
    // These two are assertions because the loop below indexes both vectors up to 24, and reading
    // past the end of a shorter one would be undefined.
    ASSERT_EQ(dump.text.size(), 25u);
    ASSERT_EQ(dump.colour.size(), 25u);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(dump.text[row].size(), 40u) << "row " << row + 1;
        EXPECT_EQ(dump.colour[row].size(), 40u) << "row " << row + 1;
    }
    EXPECT_EQ(dump.text[0].substr(0, 3), "Hi ");
    EXPECT_EQ(dump.colour[0][0], 14);
    EXPECT_EQ(dump.colour[0][1], 14);
    // In graphics mode a blank cell has no foreground pixel to take a colour from, and it is
    // reported as 0 even right after text in colour 14.
    EXPECT_EQ(dump.colour[0][2], 0);
    // Two colours; one pixel of one colour that is no glyph; a filled cell.
    EXPECT_EQ(dump.text[1].substr(0, 4), "??? ");
    // A cell that matches no glyph is "?" in the text and -1 in the colours. Here that is the
    // first three cells, and the other 37 are blanks of colour 0.
    EXPECT_EQ(dump.colour[1], (std::vector<int>{-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A quote and a backslash survive the JSON escapes.
    EXPECT_EQ(dump.text[2].substr(0, 3), "\"\\ ");
    EXPECT_EQ(dump.colour[2][0], 7);
    EXPECT_EQ(dump.text[24], std::string(40, ' '));
}

// The mode is passed on as TSCREEN_MODE and also names the test case. Each cell is 8 pixels wide
// in the PNG, so pngWidth is 8 times width: 80 gives 640 and 40 gives 320.
struct TextScreenCase {
    const char* mode;
    int width;
    int pngWidth;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TextScreenCase& c, std::ostream* out) { *out << c.mode; }

class DriverTextScreen : public ::testing::TestWithParam<TextScreenCase> {};

TEST_P(DriverTextScreen, DumpGivesCellsWithForegroundAndBlink) {
    const TextScreenCase& c = GetParam();
    TempFolder folder;
    ProcessOutcome run = runScreen(c.mode, {"dump:" + folder.file("screen.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    ScreenDump dump = readDump(folder.file("screen.json"));

    EXPECT_EQ(dump.mode, "text");
    EXPECT_EQ(dump.width, c.width);
    EXPECT_EQ(dump.cursorRow, 5);
    EXPECT_EQ(dump.cursorColumn, 7);
    ASSERT_EQ(dump.text.size(), 25u);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(dump.text[row].size(), static_cast<std::size_t>(c.width));
        EXPECT_EQ(dump.colour[row].size(), static_cast<std::size_t>(c.width));
    }
    EXPECT_EQ(dump.text[0].substr(0, 3), "Hi ");
    EXPECT_EQ(dump.colour[0][0], 14);
    // Six characters: B, a quote, a backslash, the bytes DB and 01, and a blank. A hex escape
    // swallows every hex digit that follows it, so a letter from A to F or a digit must not be put
    // directly after one.
    EXPECT_EQ(dump.text[1].substr(0, 6), "B\"\\\xDB\x01 ");
    // Blink is reported as 16 added to the foreground: colour 4 blinking gives 20. The cells after
    // it do not blink and give plain 7.
    EXPECT_EQ(dump.colour[1][0], 4 + 16);
    EXPECT_EQ(dump.colour[1][1], 7);
    EXPECT_EQ(dump.colour[1][3], 7);
    // Bytes outside printable ASCII are written as the code point of the same number.
    const std::string json = readFile(folder.file("screen.json"));
    // This looks at the raw file, because readDump has already turned the escapes back into bytes.
    // The doubled backslashes make the literal search for a backslash, a "u" and four upper-case
    // hex digits.
    EXPECT_NE(json.find("\\u00DB\\u0001"), std::string::npos);
}

TEST_P(DriverTextScreen, PngShowsTheRenderedCellsWithBlinkOn) {
    const TextScreenCase& c = GetParam();
    TempFolder folder;
    ProcessOutcome run = runScreen(c.mode, {"png:" + folder.file("screen.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    PngImage png = readPng(folder.file("screen.png"));

    EXPECT_FALSE(png.indexed);
    EXPECT_EQ(png.bitDepth, 8);
    // Width and height are asserted before any pixel is read, since the loops and the corner check
    // rely on them. 25 rows of 16 pixels give the height of 400.
    ASSERT_EQ(png.width, c.pngWidth);
    ASSERT_EQ(png.height, 400);
    const std::array<std::uint8_t, 3> black{0, 0, 0};
    const std::array<std::uint8_t, 3> yellow{255, 255, 85};
    const std::array<std::uint8_t, 3> red{170, 0, 0};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(png.rgb(x, y), glyphBit(glyph16('H'), x, y) ? yellow : black) << x << "," << y;
            // The second text row begins at y = 16. Its "B" is the blinking cell, so finding it
            // drawn in red shows that the picture is taken with blinking characters visible.
            EXPECT_EQ(png.rgb(x, 16 + y), glyphBit(glyph16('B'), x, y) ? red : black) << x << "," << y;
        }
    }
    EXPECT_EQ(png.rgb(c.pngWidth - 1, 399), black);
}

INSTANTIATE_TEST_SUITE_P(Widths, DriverTextScreen,
                         ::testing::Values(TextScreenCase{"text80", 80, 640}, TextScreenCase{"text40", 40, 320}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST(DriverPng, GraphicsScreenIsIndexedWithTheConsolePalette) {
    TempFolder folder;
    ProcessOutcome run = runScreen("graphics", {"png:" + folder.file("screen.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    PngImage png = readPng(folder.file("screen.png"));

    EXPECT_TRUE(png.indexed);
    EXPECT_EQ(png.bitDepth, 8);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);
    ASSERT_EQ(png.palette.size(), 256u);
    // The expected values go through eightBitIntensity, which scales the palette's own intensities
    // to bytes. Entry 14 is checked again below against written-out numbers, so that a mistake in
    // that function could not hide on both sides.
    for (const PaletteEntry& entry : defaultPaletteEntries) {
        const auto [red, green, blue] = entry.rgb;
        EXPECT_EQ(
            png.palette[static_cast<std::size_t>(entry.index)],
            (std::array<std::uint8_t, 3>{eightBitIntensity(red), eightBitIntensity(green), eightBitIntensity(blue)}))
            << "entry " << entry.index;
    }
    EXPECT_EQ(png.palette[14], (std::array<std::uint8_t, 3>{255, 255, 85}));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Palette indices are compared here, not colours: two entries with the same colour
            // would look alike in RGB. Graphics text uses the 8 by 8 font, where the text modes
            // use the 8 by 16 one.
            EXPECT_EQ(png.index(x, y), glyphBit(glyph8('H'), x, y) ? 14 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(png.index(0, 8), 1);
    EXPECT_EQ(png.index(1, 8), 2);
    EXPECT_EQ(png.index(8, 8), 3);
    EXPECT_EQ(png.index(9, 8), 0);
    EXPECT_EQ(png.index(16, 8), 5);
    EXPECT_EQ(png.index(23, 15), 5);
    EXPECT_EQ(png.index(319, 199), 0);
}

// The expected colour is that of a blank cell, which depends on the mode: 7 in text, 0 in
// graphics. The picture is 25 rows high either way, 16 pixels each in text (400) and 8 in graphics
// (200).
struct FreshCase {
    const char* name;
    std::vector<std::string> options;
    const char* mode;
    int width;
    int colour;
    int pngWidth;
    int pngHeight;
};
void PrintTo(const FreshCase& c, std::ostream* out) { *out << c.name; }

class DriverFreshConsole : public ::testing::TestWithParam<FreshCase> {};

// TECHO draws nothing: what it shows is the console as the driver made it.
TEST_P(DriverFreshConsole, StartsBlankWithTheCursorHome) {
    const FreshCase& c = GetParam();
    TempFolder folder;
    std::vector<std::string> arguments = c.options;
    // The options must already be in the list at this point, because everything after the
    // program's path is taken as a step. "close" ends TECHO without a key, so nothing is typed
    // before the screen is saved.
    arguments.insert(arguments.end(),
                     {"--timeout", timeout, processProgram("TECHO"), "idle", "dump:" + folder.file("screen.json"),
                      "png:" + folder.file("screen.png"), "close"});
    ProcessOutcome run = runConsole(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    ScreenDump dump = readDump(folder.file("screen.json"));
    EXPECT_EQ(dump.mode, c.mode);
    EXPECT_EQ(dump.width, c.width);
    EXPECT_EQ(dump.cursorRow, 1);
    EXPECT_EQ(dump.cursorColumn, 1);
    ASSERT_EQ(dump.text.size(), 25u);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(dump.text[row], std::string(c.width, ' '));
        // The parentheses matter: they make a vector of c.width copies of the colour, where braces
        // would make one of just two numbers.
        EXPECT_EQ(dump.colour[row], std::vector<int>(c.width, c.colour));
    }
    PngImage png = readPng(folder.file("screen.png"));
    ASSERT_EQ(png.width, c.pngWidth);
    ASSERT_EQ(png.height, c.pngHeight);
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            // An assertion, so that the first wrong pixel ends the test; a text picture has
            // 256,000 of them to report. A cursor drawn into the picture would fail here too.
            ASSERT_EQ(png.rgb(x, y), (std::array<std::uint8_t, 3>{0, 0, 0})) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverFreshConsole,
                         ::testing::Values(FreshCase{"Text", {}, "text", 80, 7, 640, 400},
                                           FreshCase{"Graphics", {"--graphics"}, "graphics", 40, 0, 320, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DriverKeys, TextAndNamedKeysArriveInOrderEvenPastAFullRing) {
    // 15 keys and more: the driver waits for room instead of dropping any.
    const std::string keys =
        "keys:a{{Z~ }{Enter}{Tab}{Backspace}{Up}{F1}{F12}{Ctrl-C}"
        "{Ctrl-Break}{Del}{Home}{PgDn}{Esc}";
    // The step holds 18 keys, three more than the ring takes. "{{" types one brace, and a "}" that
    // closes no name types itself.
    ProcessOutcome run = runConsole({"--timeout", timeout, processProgram("TECHO"), keys, "exit"});
    EXPECT_EQ(run.status, 0) << run.err;
    // 17 lines for 18 keys: {Ctrl-Break} has none, while {Ctrl-C} arrives as an ordinary 03. Keys
    // without a character show as 00 and a second code, such as 00 48 for {Up}.
    EXPECT_EQ(run.out,
              "echo key 61\necho key 7B\necho key 5A\necho key 7E\necho key 20\necho key 7D\n"
              "echo key 0D\necho key 09\necho key 08\necho key 00 48\necho key 00 3B\n"
              "echo key 00 86\necho key 03\necho key 00 53\necho key 00 47\necho key 00 51\n"
              "echo key 1B\n");
}

TEST(DriverKeys, ShiftAlonePressesAKeyButLeavesNoEntry) {
    // The pause ends only on a press that comes while it runs: half a second
    // gives TPAUSE ample time to get there after the "p".
    ProcessOutcome run =
        runConsole({"--timeout", timeout, processProgram("TPAUSE"), "keys:p", "sleep:500", "keys:{Shift}", "exit"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Both the "p" and the Shift count as presses. Had Shift put an entry in the ring as well, a
    // key would still be waiting.
    EXPECT_EQ(run.out, "presses 2 waiting 0\n");
}

TEST(DriverSteps, SleepWaitsAndCloseEndsAPollingProgramAtOnce) {
    auto start = Clock::now();
    ProcessOutcome run = runConsole({"--timeout", timeout, processProgram("TECHO"), "sleep:300", "close"});
    auto took = Clock::now() - start;
    EXPECT_EQ(run.status, 0) << run.err;
    // The upper limit is the 300 ms of sleep plus the full second of grace. A program that ignored
    // the request and had to be killed could not finish below it.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 1300ms);  // ended when asked, not killed after the grace second
}

TEST(DriverSteps, IdleAndExitReturnOnceTheProgramHasEnded) {
    // TCHILD draws and ends without ever polling.
    auto start = Clock::now();
    // Each step is given twice so that the second one surely meets a program that has ended. A
    // step still waiting for a poll or an end would last until the 10 second timeout, well past
    // the 5 seconds allowed.
    ProcessOutcome run = runConsole({"--timeout", timeout, processProgram("TCHILD"), "idle", "idle", "exit", "exit"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST(DriverSteps, StepsLeftAfterTheEndStillSaveTheLastScreen) {
    TempFolder folder;
    // After "exit" nobody is left to read "abc". The step must neither block nor fail the run, and
    // the dump after it must still find the screen TCHILD left behind.
    ProcessOutcome run = runConsole({"--graphics", "--timeout", timeout, processProgram("TCHILD"), "exit", "keys:abc",
                                     "dump:" + folder.file("after.json")});
    EXPECT_EQ(run.status, 0) << run.err;
    ScreenDump dump = readDump(folder.file("after.json"));
    EXPECT_EQ(dump.mode, "graphics");
    EXPECT_EQ(dump.text[1].substr(2, 5), "CHILD");
}

TEST(DriverStatus, TimeoutEndsTheProgramAndSaysSo) {
    auto start = Clock::now();
    // No key is sent, so TECHO keeps waiting and only the timeout can end the run. The value also
    // shows that fractions of a second are accepted and repeated in the message as given.
    ProcessOutcome run = runConsole({"--timeout", "0.3", processProgram("TECHO"), "exit"});
    EXPECT_EQ(run.status, 124);
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_EQ(run.err, "glt-console: timed out after 0.3 s; every program was ended\n");
}

TEST(DriverStatus, SignalEndGivesOneHundredTwentyEightPlusTheSignal) {
    ProcessOutcome run = runConsole({"--timeout", timeout, processProgram("TCHILD"), "exit"}, {"TCHILD_ACTION=abort"});
    // The convention of the shells: SIGABRT is 6 on Linux, so the status is 134.
    EXPECT_EQ(run.status, 128 + SIGABRT);
}

TEST(DriverStatus, AProgramThatCannotStartIsOneLine) {
    ProcessOutcome run = runConsole({"/nonexistent/program", "exit"});
    EXPECT_EQ(run.status, 127);
    EXPECT_EQ(run.err, "glt-console: cannot start /nonexistent/program: No such file or directory\n");
}

TEST(DriverStatus, AFileThatCannotBeWrittenFailsTheRun) {
    ProcessOutcome run = runConsole({"--timeout", timeout, processProgram("TECHO"), "idle",
                                     "dump:/nonexistent/folder/screen.json", "keys:{Esc}", "exit"});
    // The failed save stops the remaining steps and sets the status. Had {Esc} still been sent,
    // TECHO would have printed "echo key 1B".
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write /nonexistent/folder/screen.json"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");  // ended before the Esc step
}

// --help and --version on standard output; one line and status 1 when it
// cannot take them.
TEST(DriverStatus, HelpAndVersionAreSaidOrTheWriteErrorIs) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const ProcessOutcome said = runConsole({option});
        EXPECT_EQ(said.status, 0);
        EXPECT_EQ(said.err, "");
        EXPECT_EQ(std::count(said.out.begin(), said.out.end(), '\n'), 1) << said.out;
        // Comparing with a string_view compares the characters; two plain char pointers would be
        // compared by address.
        EXPECT_TRUE(said.out.starts_with(option == std::string_view("--help") ? "usage: glt-console " : "glt-console "))
            << said.out;

        ProcessSetup full;
        full.arguments = {programPath("glt-console"), option};
        // On Linux /dev/full opens normally but every write to it fails with "no space left". The
        // driver therefore has to check that its output was really written before it ends with 0.
        full.outputFile = "/dev/full";
        const ProcessOutcome lost = runProcess(full);
        EXPECT_EQ(lost.status, 1);
        EXPECT_EQ(lost.err, "glt-console: write error: No space left on device\n");
    }
}

struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
};
// Prints the arguments, not the name, since the name is already part of the test's own name.
void PrintTo(const BadArguments& c, std::ostream* out) { *out << testing::PrintToString(c.arguments); }

class DriverBadArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(DriverBadArguments, AreOneUsageLineAndStartNothing) {
    // The program does not exist: had the driver tried to start it, it would
    // have said so with status 127.
    ProcessOutcome run = runConsole(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("glt-console: ")) << run.err;
    EXPECT_NE(
        run.err.find(
            "usage: glt-console [--graphics] [--hold] [--arrows] [--stdin FILE] [--timeout SECONDS] PROGRAM STEP..."),
        std::string::npos);
    // The complaint and the usage text share a single line, so exactly one newline is expected.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

const std::string missing = "/nonexistent/program";
// In UnknownKeyName a valid "exit" stands before the bad step: all steps must be checked before
// the program is started, or the status would be 127. The lone byte E9 is not UTF-8, because it
// opens a sequence of three bytes and nothing follows it. GoogleTest allows only letters, digits
// and underscores in case names, which is why each case has a name of its own.
INSTANTIATE_TEST_SUITE_P(Cases, DriverBadArguments,
                         ::testing::Values(BadArguments{"NoArguments", {}}, BadArguments{"NoProgram", {"--graphics"}},
                                           BadArguments{"UnknownOption", {"--bogus", missing}},
                                           BadArguments{"TimeoutWithoutSeconds", {"--timeout"}},
                                           BadArguments{"TimeoutOfZero", {"--timeout", "0", missing}},
                                           BadArguments{"TimeoutBelowZero", {"--timeout", "-1", missing}},
                                           BadArguments{"TimeoutInWords", {"--timeout", "soon", missing}},
                                           BadArguments{"StdinMissing", {"--stdin", "/nonexistent/input", missing}},
                                           BadArguments{"UnknownKeyName", {missing, "exit", "keys:{Foo}"}},
                                           BadArguments{"KeyNameNotClosed", {missing, "keys:{Esc"}},
                                           BadArguments{"ControlCharacterInKeys", {missing, "keys:tab\there"}},
                                           BadArguments{"KeysNotUtf8", {missing, "keys:\xE9"}},
                                           BadArguments{"SleepInWords", {missing, "sleep:ten"}},
                                           BadArguments{"SleepBelowZero", {missing, "sleep:-5"}},
                                           BadArguments{"PngWithoutFile", {missing, "png:"}},
                                           BadArguments{"DumpWithoutFile", {missing, "dump:"}},
                                           BadArguments{"UnknownStep", {missing, "dance"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
