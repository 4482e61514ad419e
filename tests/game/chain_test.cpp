// The chain of level programs, from level 1 as a player starts it: each won
// level runs the next as its child and runs it again whenever it ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "programs.h"
#include "screens.h"

namespace {

constexpr const char* escape = "\x1b";

// The level-1 intro waits for the space bar first (a missing intro leaves the
// space to level 1, where it moves nothing).
Steps& pastTheIntro(Steps& steps) { return steps.keys(" ").idle(); }

// Every level of the table, each won: the next starts; the last ends after
// its finish screen, and the level before it starts it afresh.
TEST(Chain, EachWinShowsTheNextLevelAndTheLastIsStartedAgain) {
    const TempFolder folder;
    Steps steps(folder);
    pastTheIntro(steps).save("level1");
    for (int n = 1; n <= levelCount; ++n)
        steps.keys(winningWalk(levelNumber(n))).settle().save("after" + std::to_string(n));
    steps.close();
    const ProcessOutcome run = runSteps({}, "GLT1", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(differences(freshLevel(level1), folder, "level1"), "");
    for (int n = 1; n <= levelCount; ++n) {
        SCOPED_TRACE(n);
        const int next = std::min(n + 1, levelCount);
        const std::string after = "after" + std::to_string(n);
        EXPECT_EQ(differences(freshLevel(levelNumber(next)), folder, after), "");
        EXPECT_EQ(readDump(folder.file(after + ".json")).program, programOf(next));
    }
    EXPECT_EQ(run.out.find(errorReportMark), std::string::npos) << run.out << run.err;
}

TEST(Chain, AChairOrEscInLevel2StartsLevel2Afresh) {
    const TempFolder folder;
    Steps steps(folder);
    pastTheIntro(steps).keys(winningWalk(level1)).settle();
    steps.keys(chairWalk(level2, floorOnly)).settle().save("afterChair");
    steps.keys("d").settle().save("moved");
    steps.keys("{Esc}").settle().save("afterEsc").close();
    const ProcessOutcome run = runSteps({}, "GLT1", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(differences(freshLevel(level2), folder, "afterChair"), "");
    ExpectedScreen moved = freshLevel(level2);
    moveRobber(moved, startOf(level2), {2, 1});
    EXPECT_EQ(differences(moved, folder, "moved"), "");
    EXPECT_EQ(differences(freshLevel(level2), folder, "afterEsc"), "");
}

// From here on the keys come from standard input, one byte per pass of
// whichever program polls; the parent's poll right after a win takes one
// byte before the child starts. At the end of the file every program ends.
std::string winBytes(int n) { return winningWalk(levelNumber(n)) + " "; }

TEST(Chain, TheChairMessageOfLevel2StaysWhenTheInputEnds) {
    const TempFolder folder;
    const std::string input = writeInput(folder, " " + winBytes(1) + chairWalk(level2, floorOnly) + " ");
    Steps steps(folder);
    steps.exit().save("end");
    const ProcessOutcome run = runSteps({"--graphics", "--stdin", input}, "GLT1", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(
        differences(messageScreen({"You hit a chair! The dog is up. You run ", "away!", "Try again!"}), folder, "end"),
        "");
}

struct ParentMove {
    const char* name;
    int parent;
    char key;
    bool moves;
    Cell to;
};

void PrintTo(const ParentMove& move, std::ostream* out) { *out << move.name; }

class AfterTheChild : public testing::TestWithParam<ParentMove> {};

// The child ends at once (Esc); the parent then applies the byte it polled
// before the child started, from the Window, and ends at the end of input
// (or at once, when that byte was Esc: the child still ran first).
TEST_P(AfterTheChild, TheParentAppliesTheKeyItPolledBeforeTheChild) {
    const ParentMove& move = GetParam();
    const LevelDefinition& parent = levelNumber(move.parent);
    const TempFolder folder;
    const std::string intro = move.parent == 1 ? " " : "";
    const std::string input = writeInput(folder, intro + winningWalk(parent) + move.key + escape);
    Steps steps(folder);
    steps.exit().save("end");
    const ProcessOutcome run = runSteps({"--graphics", "--stdin", input}, programOf(move.parent), steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find(errorReportMark), std::string::npos) << run.out << run.err;
    ExpectedScreen expected = freshLevel(levelNumber(move.parent + 1));
    if (move.moves) moveRobber(expected, cellsWith(codesOf(parent), TileCode::Window).at(0), move.to);
    EXPECT_EQ(differences(expected, folder, "end"), "");
}

INSTANTIATE_TEST_SUITE_P(Moves, AfterTheChild,
                         testing::Values(ParentMove{"Level1Up", 1, 'w', false, {}},
                                         ParentMove{"Level1Down", 1, 's', true, {16, 1}},
                                         ParentMove{"Level2Right", 2, 'd', false, {}},
                                         ParentMove{"Level2Left", 2, 'a', true, {18, 17}},
                                         ParentMove{"Level2Esc", 2, '\x1b', false, {}}),
                         [](const testing::TestParamInfo<ParentMove>& info) { return info.param.name; });

TEST(Chain, AWholeGameFromAFileEndsOnTheFinishScreen) {
    const TempFolder folder;
    std::string bytes = " ";
    for (int n = 1; n <= levelCount; ++n) bytes += winBytes(n);
    const std::string input = writeInput(folder, bytes);
    Steps steps(folder);
    steps.exit().save("end");
    const ProcessOutcome run = runSteps({"--graphics", "--stdin", input}, "GLT1", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find(errorReportMark), std::string::npos) << run.out << run.err;
    EXPECT_EQ(differences(finishScreen(), folder, "end"), "");
}

TEST(FinishScreen, TheLastLevelStartedByHandAndWonShowsTheName) {
    const TempFolder folder;
    Steps steps(folder);
    steps.keys(winningWalk(levelNumber(levelCount))).exit().save("end");
    const ProcessOutcome run = runSteps({"--graphics"}, programOf(levelCount), steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(differences(finishScreen(), folder, "end"), "");
}

}  // namespace
