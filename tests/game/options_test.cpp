// The player's options through the real programs under the driver, each next
// to the exact game that plays without it: hold keeps the closing messages on
// show, arrows walks with the cursor keys and the capitals.
#include <gtest/gtest.h>

#include <chrono>

#include "programs.h"
#include "screens.h"

namespace {

const std::vector<std::string> chairTexts{"You hit a chair! The dog is up. You run ", "away!", "Try again!"};

std::vector<std::string> withOption(std::vector<std::string> options, bool asked, const std::string& option) {
    if (asked) options.push_back(option);
    return options;
}

// With the hold the message is still there once the program waits for a key;
// a key after the hold's first half second ends it, and the parent starts
// the level again as it always does. Without it the parent has already
// started the level again when the driver looks.
Steps& heldThenEnded(Steps& steps) {
    return steps.idle().save("held").sleep(700).keys("x").settle().save("after").close();
}

// The console names the program that plays, for the window's title: the
// intro, then level 1 once the intro has ended, then level 2.
TEST(Hold, KeepsTheChairMessageUntilAKeyAndThenLevel1StartsLevel2Again) {
    for (bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "--hold" : "no option");
        const TempFolder folder;
        Steps steps(folder);
        steps.idle().save("intro").keys(" ").idle().save("level1");
        steps.keys(winningWalk(level1)).settle().keys(chairWalk(level2, floorOnly));
        heldThenEnded(steps);
        const ProcessOutcome run = runSteps(withOption({}, hold, "--hold"), "GLT1", steps);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(differences(hold ? messageScreen(chairTexts) : freshLevel(level2), folder, "held"), "");
        EXPECT_EQ(differences(freshLevel(level2), folder, "after"), "");
        EXPECT_EQ(readDump(folder.file("intro.json")).program, "Intro");
        EXPECT_EQ(readDump(folder.file("level1.json")).program, "GLT1");
        EXPECT_EQ(readDump(folder.file("held.json")).program, "GLT2");
        EXPECT_EQ(readDump(folder.file("after.json")).program, "GLT2");
    }
}

TEST(Hold, KeepsTheFinishScreenUntilAKeyAndThenTheLevelBeforeStartsTheLastAgain) {
    const LevelDefinition& last = levelNumber(levelCount);
    const LevelDefinition& before = levelNumber(levelCount - 1);
    for (bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "--hold" : "no option");
        const TempFolder folder;
        Steps steps(folder);
        steps.idle().keys(winningWalk(before)).settle().keys(winningWalk(last));
        heldThenEnded(steps);
        const ProcessOutcome run =
            runSteps(withOption({"--graphics"}, hold, "--hold"), programOf(levelCount - 1), steps);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(differences(hold ? finishScreen() : freshLevel(last), folder, "held"), "");
        EXPECT_EQ(differences(freshLevel(last), folder, "after"), "");
        EXPECT_EQ(readDump(folder.file("after.json")).program, programOf(levelCount));
    }
}

TEST(Hold, EndsByItselfAfterThreeSeconds) {
    // The Window with jewels left (the shortest way takes few of them): level
    // 2 started by hand on the graphics screen leaves its message when it ends.
    const CodeMap codes = codesOf(level2);
    const std::string early =
        walk(codes, startOf(level2), cellsWith(codes, TileCode::Window).at(0), {TileCode::Floor, TileCode::Jewel});
    ASSERT_FALSE(early.empty());
    const TempFolder folder;
    Steps steps(folder);
    steps.idle().keys(early).idle().save("held").exit();
    const auto started = std::chrono::steady_clock::now();
    const ProcessOutcome run = runSteps({"--graphics", "--hold"}, "GLT2", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2900));
    EXPECT_EQ(differences(messageScreen({"Next time take all jewelry!"}), folder, "held"), "");
}

// Keys from a file: the hold reads none of it. Level 2's pass onto the chair
// takes a blank, level 1 then polls the x and starts level 2 again, which
// takes the last byte, a step right, held message or not.
TEST(Hold, LeavesPreparedInputToTheProgramsThatPoll) {
    for (bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "--hold" : "no option");
        const TempFolder folder;
        const std::string input =
            writeInput(folder, " " + winningWalk(level1) + " " + chairWalk(level2, floorOnly) + " xd");
        Steps steps(folder);
        steps.exit().save("end");
        const ProcessOutcome run =
            runSteps(withOption({"--graphics", "--stdin", input}, hold, "--hold"), "GLT1", steps);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ExpectedScreen moved = freshLevel(level2);
        moveRobber(moved, startOf(level2), {2, 1});
        EXPECT_EQ(differences(moved, folder, "end"), "");
    }
}

TEST(Arrows, TheCursorKeysAndTheCapitalsWalkAsWasd) {
    // Every way out of level 3's start cell is open, so any move would show.
    struct Step {
        const char* keys;
        const char* walks;  // with the option
    };
    const Step walks[] = {{"{Up}", "w"},    {"D", "d"}, {"{Left}", "a"}, {"S", "s"},
                          {"{Right}", "d"}, {"A", "a"}, {"W", "w"},      {"{Down}", "s"}};
    for (bool arrows : {true, false}) {
        SCOPED_TRACE(arrows ? "--arrows" : "no option");
        const TempFolder folder;
        Steps steps(folder);
        steps.idle();
        for (std::size_t i = 0; i < std::size(walks); ++i) steps.keys(walks[i].keys).settle().save(std::to_string(i));
        steps.close();
        const ProcessOutcome run = runSteps(withOption({"--graphics"}, arrows, "--arrows"), "GLT3", steps);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        Cell at = startOf(level3);
        for (std::size_t i = 0; i < std::size(walks); ++i) {
            SCOPED_TRACE(walks[i].keys);
            if (arrows) at = after(at, walks[i].walks);
            ExpectedScreen expected = freshLevel(level3);
            if (at != startOf(level3)) moveRobber(expected, startOf(level3), at);
            EXPECT_EQ(differences(expected, folder, std::to_string(i)), "");
        }
    }
}

}  // namespace
