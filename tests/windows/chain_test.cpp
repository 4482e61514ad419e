// The game's chain in one process under Wine, through the Windows driver
// (glt-console.exe), each run held up against the model of what the screen
// should show and against this build's driver given the same steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "programs.h"
#include "screens.h"
#include "wine.h"

namespace {

// The Windows driver: PROGRAM by its name, the steps as on Linux (a path
// such as /tmp/x.png is Wine's Z:\tmp\x.png).
ProcessOutcome runWindowsSteps(const std::vector<std::string>& options, const std::string& program,
                               const Steps& steps) {
    std::vector<std::string> arguments = options;
    arguments.push_back(program);
    arguments.insert(arguments.end(), steps.list().begin(), steps.list().end());
    return runProcess(underWine(windowsProgram("glt-console"), arguments));
}

// Empty when the two saved screens are the same, cell for cell and pixel for
// pixel. A level's cursor is not compared: it moves within every pass of the
// play loop, which goes on polling while the driver saves.
std::string sameScreens(const TempFolder& windows, const TempFolder& linux, const std::string& name) {
    const ScreenDump a = readDump(windows.file(name + ".json"));
    const ScreenDump b = readDump(linux.file(name + ".json"));
    const bool sameCursor = a.mode == "graphics" || (a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn);
    if (a.mode != b.mode || a.program != b.program || a.text != b.text || a.colour != b.colour || !sameCursor)
        return name + ": the dumps differ (" + a.program + " " + a.mode + " against " + b.program + " " + b.mode + ")";
    const PngImage p = readPng(windows.file(name + ".png"));
    const PngImage q = readPng(linux.file(name + ".png"));
    if (p.width != q.width || p.height != q.height || p.pixels != q.pixels || p.palette != q.palette)
        return name + ": the pictures differ";
    return {};
}

// The same steps through both drivers: each saved screen the same, and the
// Windows run's status and output as this build's.
struct BothRuns {
    TempFolder windowsFolder;
    TempFolder linuxFolder;
    ProcessOutcome windows;
    ProcessOutcome linux;
};

template <typename MakeSteps>
void runBoth(BothRuns& runs, const std::vector<std::string>& options, const std::string& program,
             const MakeSteps& makeSteps) {
    Steps onWindows(runs.windowsFolder);
    makeSteps(onWindows);
    Steps onLinux(runs.linuxFolder);
    makeSteps(onLinux);
    runs.windows = runWindowsSteps(options, program, onWindows);
    runs.linux = runSteps(options, program, onLinux);
}

Steps& pastTheIntro(Steps& steps) { return steps.idle().save("title").keys(" ").idle(); }

TEST(WindowsChain, House1WonByKeysAndEveryHouseAsOnLinux) {
    BothRuns runs;
    runBoth(runs, {}, "GLT1", [](Steps& steps) {
        pastTheIntro(steps).save("level1");
        for (int n = 1; n <= levelCount; ++n)
            steps.keys(winningWalk(levelNumber(n))).settle().save("after" + std::to_string(n));
        steps.close();
    });
    ASSERT_EQ(runs.windows.status, 0) << runs.windows.out << runs.windows.err;
    ASSERT_EQ(runs.linux.status, 0) << runs.linux.out << runs.linux.err;
    EXPECT_EQ(runs.windows.out, runs.linux.out);
    EXPECT_EQ(runs.windows.err, "");
    EXPECT_EQ(readDump(runs.windowsFolder.file("title.json")).program, "Intro");
    EXPECT_EQ(sameScreens(runs.windowsFolder, runs.linuxFolder, "title"), "");
    EXPECT_EQ(differences(freshLevel(level1), runs.windowsFolder, "level1"), "");
    for (int n = 1; n <= levelCount; ++n) {
        SCOPED_TRACE(n);
        const std::string after = "after" + std::to_string(n);
        EXPECT_EQ(differences(freshLevel(levelNumber(std::min(n + 1, levelCount))), runs.windowsFolder, after), "");
        EXPECT_EQ(sameScreens(runs.windowsFolder, runs.linuxFolder, after), "");
    }
}

TEST(WindowsChain, AChairOrEscStartsTheHouseAfresh) {
    BothRuns runs;
    runBoth(runs, {}, "GLT1", [](Steps& steps) {
        pastTheIntro(steps).keys(winningWalk(level1)).settle();
        steps.keys(chairWalk(level2, floorOnly)).settle().save("afterChair");
        steps.keys("d").settle().save("moved");
        steps.keys("{Esc}").settle().save("afterEsc").close();
    });
    ASSERT_EQ(runs.windows.status, 0) << runs.windows.out << runs.windows.err;
    EXPECT_EQ(differences(freshLevel(level2), runs.windowsFolder, "afterChair"), "");
    ExpectedScreen moved = freshLevel(level2);
    moveRobber(moved, startOf(level2), {2, 1});
    EXPECT_EQ(differences(moved, runs.windowsFolder, "moved"), "");
    EXPECT_EQ(differences(freshLevel(level2), runs.windowsFolder, "afterEsc"), "");
    for (const char* name : {"afterChair", "moved", "afterEsc"})
        EXPECT_EQ(sameScreens(runs.windowsFolder, runs.linuxFolder, name), "");
}

// With the hold the last house's finish screen stays until a key; the house
// before it then starts it again.
TEST(WindowsChain, TheFinishScreen) {
    const LevelDefinition& before = levelNumber(levelCount - 1);
    BothRuns runs;
    runBoth(runs, {"--graphics", "--hold"}, programOf(levelCount - 1), [&](Steps& steps) {
        steps.idle().keys(winningWalk(before)).settle().keys(winningWalk(levelNumber(levelCount)));
        steps.idle().save("held").sleep(700).keys("x").settle().save("after").close();
    });
    ASSERT_EQ(runs.windows.status, 0) << runs.windows.out << runs.windows.err;
    EXPECT_EQ(differences(finishScreen(), runs.windowsFolder, "held"), "");
    EXPECT_EQ(differences(freshLevel(levelNumber(levelCount)), runs.windowsFolder, "after"), "");
    const ScreenDump held = readDump(runs.windowsFolder.file("held.json"));
    ASSERT_TRUE(held.ending.has_value());
    EXPECT_TRUE(held.ending->won);
    EXPECT_EQ(held.ending->house, levelCount);
    for (const char* name : {"held", "after"}) EXPECT_EQ(sameScreens(runs.windowsFolder, runs.linuxFolder, name), "");
}

// Fault meets a run-time error on the graphics screen: its report on
// standard output keeps its own line ends, and the prompt waits for a key
// while the driver goes on, until its own time runs out and it ends the chain.
TEST(WindowsChain, ARunTimeErrorEndsItsProgramNotTheHost) {
    const ProcessOutcome run =
        runProcess(underWine(windowsBuildFile("tests/bin/glt-console-test.exe"), {"--timeout", "3", "Fault", "exit"}));
    EXPECT_EQ(run.status, 124) << run.err;
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex("\r\nIllegal function call in module Fault    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n"
                            "\r\nHit any key to return to system")))
        << testing::PrintToString(run.out);
    EXPECT_EQ(run.err, "glt-console: timed out after 3 s; every program was ended\n");
}

}  // namespace
