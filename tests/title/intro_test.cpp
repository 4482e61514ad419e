// The intro program as a player sees it, run under glt-console and read back
// cell by cell. Times are chosen well clear of the pauses' ends: 18 ticks
// (0.99 s), 36 ticks (1.98 s), and 72 ticks (3.96 s) for the whole title.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen_cells.h"
#include "host/typing.h"
#include "support/console_run.h"
#include "support/processes.h"

namespace {

constexpr int rows = 25;

struct Text {
    int row;
    int column;
    std::string_view text;
    int colour;
};

// Checks every cell: the given texts (wrapping at the right edge as printText
// does), blanks everywhere else, and the colour of each written cell.
void expectScreen(const ScreenDump& dump, int width, const std::vector<Text>& texts, int cursorRow, int cursorColumn) {
    ASSERT_EQ(dump.mode, "text");
    ASSERT_EQ(dump.width, width);
    ASSERT_EQ(dump.text.size(), std::size_t{rows});
    ASSERT_EQ(dump.colour.size(), std::size_t{rows});
    std::vector<std::string> wanted(rows, std::string(static_cast<std::size_t>(width), ' '));
    std::vector<std::vector<int>> colours(rows, std::vector<int>(static_cast<std::size_t>(width), -1));
    for (const Text& t : texts) {
        int row = t.row;
        int column = t.column;
        for (char c : t.text) {
            if (column > width) {
                ++row;
                column = 1;
            }
            wanted[row - 1][column - 1] = c;
            colours[row - 1][column - 1] = t.colour;
            ++column;
        }
    }
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(dump.text[r], wanted[r]) << "row " << r + 1;
        ASSERT_EQ(dump.colour[r].size(), static_cast<std::size_t>(width)) << "row " << r + 1;
        for (int c = 0; c < width; ++c) {
            if (colours[r][c] >= 0) {
                EXPECT_EQ(dump.colour[r][c], colours[r][c]) << "row " << r + 1 << " column " << c + 1;
            }
        }
    }
    EXPECT_EQ(dump.cursorRow, cursorRow);
    EXPECT_EQ(dump.cursorColumn, cursorColumn);
}

constexpr int grey = 7;
constexpr int blue = 1;
constexpr int green = 2;

void expectTitle(const ScreenDump& dump, int nameColour, int cursorRow, int cursorColumn) {
    expectScreen(dump, 40, {{10, 7, "Marrowgate Presents:", grey}, {12, 10, "Glimmerthief", nameColour}}, cursorRow,
                 cursorColumn);
}

void expectCredits(const ScreenDump& dump) {
    expectScreen(dump, 80,
                 {
                     {1, 1, "Glimmerthief", blue},
                     {3, 1,
                      "Glimmerthief is 2D game, you are robber and you must collect all diamonds and run "
                      "away through the window. Ther are obstacles that you can't see because it is dark "
                      "so you will have to avoid them. But if you hit one you will start the game all over.",
                      blue},
                     {7, 1, "All in-game music is home made. Please do not use it for your needs!", blue},
                     {8, 1, "This game was made in 2009 with a simple programming language!", blue},
                     {10, 1, "Special thanks to the people of the Lantern Hill coding forum!", blue},
                     {12, 1, "To continue press SpaceBar", blue},
                 },
                 13, 1);
}

std::string dumpStep(const TempFolder& folder, const std::string& name) { return "dump:" + folder.file(name); }

// glt-console with a timeout well past the longest run, then the program and the steps.
ProcessOutcome runIntro(std::string_view program, std::vector<std::string> steps) {
    steps.insert(steps.begin(), {"--timeout", "15", programPath(program)});
    return runConsole(steps);
}

TEST(Intro, TitleTurnsBlueGreenBlueThenCreditsAfterFourSeconds) {
    TempFolder dir;
    ProcessOutcome run = runIntro("Intro", {"sleep:500", dumpStep(dir, "first"), "sleep:1000", dumpStep(dir, "second"),
                                            "sleep:1000", dumpStep(dir, "third"), "sleep:1200", dumpStep(dir, "late"),
                                            "sleep:600", dumpStep(dir, "credits"), "keys: ", "exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The cursor is put back on the title before the first pause, and stands
    // below it once it has been written again.
    expectTitle(readDump(dir.file("first")), blue, 12, 10);
    expectTitle(readDump(dir.file("second")), green, 13, 1);
    expectTitle(readDump(dir.file("third")), blue, 13, 1);
    expectTitle(readDump(dir.file("late")), blue, 13, 1);
    expectCredits(readDump(dir.file("credits")));
}

// A key pressed in the first pause ends it at once; the second pause begins
// with that key (if it gives one) still waiting and must run its full second.
// The credits then drop it, and drop every other key but the space.
class KeyDuringPause : public testing::TestWithParam<std::string> {};

TEST_P(KeyDuringPause, EndsThatPauseOnly) {
    TempFolder dir;
    ProcessOutcome run = runIntro("Intro", {"sleep:300", "keys:" + GetParam(), "sleep:200", dumpStep(dir, "green"),
                                            "sleep:500", dumpStep(dir, "still-green"), "sleep:600",
                                            dumpStep(dir, "blue"), "sleep:1400", dumpStep(dir, "title"), "sleep:700",
                                            dumpStep(dir, "credits"), "keys:xA{Esc}{Enter}{Up}{F12}{Ctrl-C}{Shift}",
                                            "idle", dumpStep(dir, "credits-after-keys"), "keys: ", "exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectTitle(readDump(dir.file("green")), green, 13, 1);
    expectTitle(readDump(dir.file("still-green")), green, 13, 1);
    expectTitle(readDump(dir.file("blue")), blue, 13, 1);
    expectTitle(readDump(dir.file("title")), blue, 13, 1);
    expectCredits(readDump(dir.file("credits")));
    expectCredits(readDump(dir.file("credits-after-keys")));
}

INSTANTIATE_TEST_SUITE_P(Intro, KeyDuringPause, testing::Values("x", "{Shift}"),
                         [](const auto& info) { return info.param == "x" ? "Letter" : "ShiftAlone"; });

// What the screen shows now, read as glt-console's dump reads it.
ScreenDump shownOn(const ConsoleMemory& memory) {
    ScreenDump dump;
    const std::optional<DisplayMode> mode = displayModeOf(memory.mode.load());
    if (!mode) return dump;
    dump.mode = *mode == DisplayMode::Graphics ? "graphics" : "text";
    dump.width = textWidthOf(*mode);
    dump.cursorRow = static_cast<int>(memory.cursorRow.load());
    dump.cursorColumn = static_cast<int>(memory.cursorColumn.load());
    for (int row = 0; row < rows; ++row) {
        dump.text.emplace_back();
        dump.colour.emplace_back();
        for (int column = 0; column < dump.width; ++column) {
            const CellReading cell = readScreenCell(memory, row, column);
            dump.text.back() += static_cast<char>(cell.character);
            dump.colour.back().push_back(cell.colour);
        }
    }
    return dump;
}

// The credits take every key but the space and drop it: the program is
// still there, polling, with the credits on show; the space ends it.
TEST(Intro, CreditsStayThroughEveryOtherKeyAndEndOnTheSpace) {
    const HostConsole console = freshConsole();
    ConsoleMemory& memory = console.memory();
    ProcessSetup setup;
    setup.arguments = {programPath("Intro")};
    Process intro = startOnConsole(console, setup);
    // A press ends each pause of the title at once (Shift alone gives no
    // key), until the credits poll the empty ring.
    ASSERT_TRUE(waitUntil(
        [&] {
            countKeyPress(memory);
            return waitsForKeys(memory) || !intro.running();
        },
        std::chrono::seconds(10), std::chrono::milliseconds(50)));
    ASSERT_TRUE(intro.running());
    expectCredits(shownOn(memory));

    for (const char* name : {"Esc", "Enter", "Tab", "Backspace", "Up", "F12", "Ctrl-C", "Ctrl-Break", "Alt-X"}) {
        ASSERT_TRUE(typeKey(memory, *keyForName(name))) << name;
    }
    for (const char character : {'x', 'A', '0', '_'}) ASSERT_TRUE(typeKey(memory, *keyForCharacter(character)));
    countKeyPress(memory);
    ASSERT_TRUE(waitUntil([&] { return waitsForKeys(memory) || !intro.running(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(intro.running()) << "the credits ended on a key that is not the space";
    expectCredits(shownOn(memory));

    ASSERT_TRUE(typeKey(memory, *keyForCharacter(' ')));
    EXPECT_EQ(intro.wait(std::chrono::seconds(10)), 0);
}

TEST(Intro, SpaceTypedDuringTitleEndsCreditsOnceWritten) {
    TempFolder dir;
    // The space cuts the first pause short; 1 + 2 s of pauses remain.
    auto start = std::chrono::steady_clock::now();
    ProcessOutcome run = runIntro("Intro", {"sleep:300", "keys: ", "exit", dumpStep(dir, "after")});
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GT(elapsed.count(), 3.1);
    EXPECT_LT(elapsed.count(), 3.8);
    // The program started on an 80-column screen and ends on one, so the
    // credits stay on show.
    expectCredits(readDump(dir.file("after")));
}

TEST(Intro, LevelOneRunsTheIntroFirst) {
    if (!std::filesystem::exists(programPath("GLT1"))) GTEST_SKIP() << "GLT1 is not built";
    TempFolder dir;
    ProcessOutcome run = runIntro("GLT1", {"sleep:500", dumpStep(dir, "title"), "keys: ", "sleep:3500",
                                           dumpStep(dir, "level"), "keys:{Esc}", "exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectTitle(readDump(dir.file("title")), blue, 12, 10);
    ScreenDump level = readDump(dir.file("level"));
    EXPECT_EQ(level.mode, "graphics");
    ASSERT_EQ(level.text.size(), std::size_t{rows});
    EXPECT_EQ(level.text[0].substr(26, 12), "Glimmerthief");
    EXPECT_EQ(level.text[2].substr(26, 6), "Score:");
    // Beside the board (columns 26-40) nothing of the intro is left: black.
    for (int row = 4; row <= rows; ++row) {
        EXPECT_EQ(level.text[row - 1].substr(25), std::string(15, ' ')) << "row " << row;
        for (int column = 26; column <= 40; ++column) EXPECT_EQ(level.colour[row - 1][column - 1], 0);
    }
}

}  // namespace
