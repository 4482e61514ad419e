// How each round ended, as the console keeps it for the front ends: the
// closing messages the exact game covers at once stay readable in the dump,
// with the house they were said in, whatever the options.
#include <gtest/gtest.h>

#include "programs.h"
#include "screens.h"

namespace {

const std::string chairMessage = "You hit a chair! The dog is up. You run away! Try again!";
const std::string earlyMessage = "Next time take all jewelry!";
const std::string finishMessage = "You finished the game!";

// The Window reached with the fewest jewels the shortest way takes.
std::string earlyWalk(const LevelDefinition& level) {
    const CodeMap codes = codesOf(level);
    return walk(codes, startOf(level), cellsWith(codes, TileCode::Window).at(0), {TileCode::Floor, TileCode::Jewel});
}

void expectEnding(const ScreenDump& dump, int count, int house, const std::string& message, bool won) {
    ASSERT_TRUE(dump.ending.has_value()) << "no ending in the dump";
    EXPECT_EQ(dump.ending->count, count);
    EXPECT_EQ(dump.ending->house, house);
    EXPECT_EQ(dump.ending->program, "GLT" + std::to_string(house));
    EXPECT_EQ(dump.ending->message, message);
    EXPECT_EQ(dump.ending->won, won);
}

// The exact game (no option): level 2's chair, its window reached early and
// an Esc, each covered at once by level 1 starting level 2 again; the dump
// keeps each ending and the Esc adds none.
TEST(Ending, EachClosingMessageIsKeptWithItsHouseThoughTheScreenIsCovered) {
    const TempFolder folder;
    Steps steps(folder);
    steps.keys(" ").idle().save("fresh").keys(winningWalk(level1)).settle().save("level2");
    steps.keys(chairWalk(level2, floorOnly)).settle().save("chair");
    steps.keys(earlyWalk(level2)).settle().save("early");
    steps.keys("{Esc}").settle().save("escape").close();
    const ProcessOutcome run = runSteps({}, "GLT1", steps);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(readDump(folder.file("fresh.json")).ending.has_value());
    EXPECT_FALSE(readDump(folder.file("level2.json")).ending.has_value());
    EXPECT_EQ(differences(freshLevel(level2), folder, "chair"), "");
    expectEnding(readDump(folder.file("chair.json")), 1, 2, chairMessage, false);
    expectEnding(readDump(folder.file("early.json")), 2, 2, earlyMessage, false);
    expectEnding(readDump(folder.file("escape.json")), 2, 2, earlyMessage, false);
}

// The finish screen is the one ending that wins the game; with --hold the
// message is kept on show and recorded alike.
TEST(Ending, TheFinishScreenWinsTheGameWithOrWithoutTheHold) {
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "--hold" : "no option");
        const TempFolder folder;
        Steps steps(folder);
        steps.keys(winningWalk(level4)).exit().save("end");
        std::vector<std::string> options{"--graphics"};
        if (hold) options.emplace_back("--hold");
        const ProcessOutcome run = runSteps(options, "GLT4", steps);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        expectEnding(readDump(folder.file("end.json")), 1, 4, finishMessage, true);
    }
}

}  // namespace
