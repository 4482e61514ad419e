// One level program at a time under the driver, on the graphics screen (as a
// level started by the one before finds it), checked pixel for pixel.
#include <gtest/gtest.h>

#include "programs.h"
#include "screens.h"

namespace {

const std::vector<std::string> onGraphics{"--graphics", "--timeout", "20"};

// Walks over plain Floor only, so every cell they leave already showed floor.
std::string floorWalk(const LevelDefinition& level, Cell from, Cell to) {
    return walk(codesOf(level), from, to, floorOnly);
}

// The nearest cell of a code.
std::string nearestOnFloor(const LevelDefinition& level, Cell from, TileCode code, Cell& found) {
    const Walk nearest = walkToNearest(codesOf(level), from, code, floorOnly);
    found = nearest.end;
    return nearest.keys;
}

class FreshBoard : public testing::TestWithParam<int> {};

TEST_P(FreshBoard, ShowsEveryPictureAtItsCellTheRobberAndTheTitle) {
    const int n = GetParam();
    const TempFolder folder;
    Steps steps(folder);
    // Level 1 runs the intro first, which waits for the space bar.
    if (n == 1) steps.keys(" ");
    steps.idle().save("board").close();
    const ProcessOutcome run = runSteps(onGraphics, programOf(n), steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(differences(freshLevel(levelNumber(n)), folder, "board"), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, FreshBoard, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return programOf(info.param); });

struct BlockedWalk {
    const char* name;
    int level;
    std::string keys;
    Cell end;
};

void PrintTo(const BlockedWalk& walk, std::ostream* out) { *out << walk.name; }

class BlockedMoves : public testing::TestWithParam<BlockedWalk> {};

// Walls and the cells beyond the grid (off an Entry in the outer wall) stop
// the robber; a refused move draws nothing at all.
TEST_P(BlockedMoves, LeaveTheRobberWhereHeIsAndDrawNothing) {
    const BlockedWalk& walk = GetParam();
    const LevelDefinition& level = levelNumber(walk.level);
    const TempFolder folder;
    Steps steps(folder);
    steps.idle().keys(walk.keys).settle().save("after").close();
    const ProcessOutcome run = runSteps(onGraphics, programOf(walk.level), steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExpectedScreen expected = freshLevel(level);
    moveRobber(expected, startOf(level), walk.end);
    EXPECT_EQ(differences(expected, folder, "after"), "");
    EXPECT_EQ(run.out.find(errorReportMark), std::string::npos) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(Walks, BlockedMoves,
                         testing::Values(BlockedWalk{"BottomEntryThenDownLeftRight", 3, "ssad", {2, 18}},
                                         BlockedWalk{"LeftEntryThenLeftUpDown", 2, "aaws", {0, 1}},
                                         BlockedWalk{"IntoTheLeftWall", 3, "aa", {1, 17}}),
                         [](const testing::TestParamInfo<BlockedWalk>& info) { return info.param.name; });

TEST(Keys, CapitalsArrowsAndControlKeysMoveNothing) {
    // Every way out of level 3's start cell is open, so any move would show.
    const TempFolder folder;
    Steps steps(folder);
    steps.keys("DAWS{Up}{Down}{Left}{Right}{Ctrl-D}{Home}").settle().save("after").close();
    const ProcessOutcome run = runSteps(onGraphics, "GLT3", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(differences(freshLevel(level3), folder, "after"), "");
}

// With standard input a file, each pass takes exactly one byte of it and the
// program ends at the first poll past its end: the bytes count the passes.
TEST(Jewel, ScoresOnThePassAfterTheStepAndShowsOnThePassAfterThat) {
    const Cell start = startOf(level2);
    Cell jewel{};
    const std::string keys = nearestOnFloor(level2, start, TileCode::Jewel, jewel);
    ASSERT_FALSE(keys.empty());
    for (const auto& [morePasses, shown] : {std::pair{0, " 0 "}, {1, " 0 "}, {2, " 10 "}}) {
        SCOPED_TRACE(morePasses);
        const TempFolder folder;
        const std::string input = writeInput(folder, keys + std::string(morePasses, ' '));
        Steps steps(folder);
        steps.exit().save("after");
        const ProcessOutcome run = runSteps({"--graphics", "--stdin", input, "--timeout", "20"}, "GLT2", steps);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ExpectedScreen expected = freshLevel(level2);
        moveRobber(expected, start, jewel);
        setScore(expected, shown);
        EXPECT_EQ(differences(expected, folder, "after"), "");
    }
}

TEST(Jewel, LeavesFloorBehindAndScoresOnce) {
    const Cell start = startOf(level2);
    Cell jewel{};
    const std::string keys = nearestOnFloor(level2, start, TileCode::Jewel, jewel);
    ASSERT_GE(keys.size(), 2u);
    const std::string back = floorWalk(level2, jewel, after(start, keys.substr(0, keys.size() - 1)));
    ASSERT_EQ(back.size(), 1u);
    const std::string there(1, keys.back());
    const TempFolder folder;
    Steps steps(folder);
    steps.keys(keys + back + there + back).settle().save("after").close();
    const ProcessOutcome run = runSteps(onGraphics, "GLT2", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExpectedScreen expected = freshLevel(level2);
    moveRobber(expected, start, after(jewel, back));
    putTile(expected, jewel, TileCode::Floor);
    setScore(expected, " 10 ");
    EXPECT_EQ(differences(expected, folder, "after"), "");
}

TEST(Chair, EndsTheLevelWithItsMessageWhateverKeyFollows) {
    const Cell start = startOf(level3);
    Cell chair{};
    const std::string keys = nearestOnFloor(level3, start, TileCode::Chair, chair);
    ASSERT_FALSE(keys.empty());
    const TempFolder folder;
    Steps steps(folder);
    steps.keys(keys + "d").exit().save("after");
    const ProcessOutcome run = runSteps(onGraphics, "GLT3", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The long text wraps after 40 characters.
    EXPECT_EQ(differences(messageScreen({"You hit a chair! The dog is up. You run ", "away!", "Try again!"}), folder,
                          "after"),
              "");
}

TEST(Window, WithJewelsLeftEndsTheLevelWithItsMessage) {
    const Cell start = startOf(level3);
    Cell jewel{};
    const std::string toJewel = nearestOnFloor(level3, start, TileCode::Jewel, jewel);
    const std::string toWindow = floorWalk(level3, jewel, cellsWith(codesOf(level3), TileCode::Window).at(0));
    ASSERT_FALSE(toJewel.empty());
    ASSERT_FALSE(toWindow.empty());
    const TempFolder folder;
    Steps steps(folder);
    steps.keys(toJewel + toWindow).exit().save("after");
    const ProcessOutcome run = runSteps(onGraphics, "GLT3", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(differences(messageScreen({"Next time take all jewelry!"}), folder, "after"), "");
}

TEST(Escape, EndsTheProgramAfterItsPass) {
    const TempFolder folder;
    Steps steps(folder);
    steps.keys("d{Esc}").exit().save("after");
    const ProcessOutcome run = runSteps(onGraphics, "GLT3", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExpectedScreen expected = freshLevel(level3);
    moveRobber(expected, startOf(level3), {3, 17});
    EXPECT_EQ(differences(expected, folder, "after"), "");
}

}  // namespace
