// What a front end reads of how the last round ended: the house it was in,
// the message as said, a long one cut, and nothing from bytes that are no
// text; and the words every front end tells it and the game's end in.
#include <gtest/gtest.h>

#include "host/console_owner.h"
#include "host/round_ending.h"

namespace {

TEST(RoundEnding, NamesTheHouseAndKeepsTheMessageAsSaid) {
    auto console = HostConsole::create();
    ASSERT_TRUE(console) << console.error();
    ConsoleMemory& memory = console->memory();
    EXPECT_FALSE(lastRoundEnding(memory).has_value());
    struct Case {
        const char* program;
        std::string message;
        bool won;
        int house;
        std::string read;
    };
    const std::string longest(96, 'x');
    const Case cases[] = {
        {"GLT2    ", "You hit a chair! The dog is up. You run away! Try again!", false, 2,
         "You hit a chair! The dog is up. You run away! Try again!"},
        {"GLT4", "You finished the game!", true, 4, "You finished the game!"},
        {"GLT1", "Next time take all jewelry!   ", false, 1, "Next time take all jewelry!"},
        {"probe", "held", false, 0, "held"},
        {"GLT3", longest + "yz", false, 3, longest},
    };
    std::uint32_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::uint32_t changes = memory.changes.load();
        recordEnding(memory, c.program, c.message, c.won);
        EXPECT_NE(memory.changes.load(), changes) << "a host sleeping on the changes must learn of it";
        const std::optional<RoundEnding> ending = lastRoundEnding(memory);
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(ending->count, ++count);
        EXPECT_EQ(ending->house, c.house);
        EXPECT_EQ(ending->message, c.read);
        EXPECT_EQ(ending->won, c.won);
    }
}

// Another process may write any bytes: a word that is no text, or a count
// left odd by a writer that died while writing, gives no ending, not a crash.
TEST(RoundEnding, BytesThatAreNoTextOrAWriteNeverFinishedGiveNone) {
    auto console = HostConsole::create();
    ASSERT_TRUE(console) << console.error();
    ConsoleMemory& memory = console->memory();
    recordEnding(memory, "GLT2", "Try again!", false);
    memory.endingText[1].store(packName("\x1b]0;x\a"));
    EXPECT_FALSE(lastRoundEnding(memory).has_value());
    recordEnding(memory, "GLT2", "Try again!", false);
    ASSERT_TRUE(lastRoundEnding(memory).has_value());
    memory.endingSequence.fetch_add(1);
    EXPECT_FALSE(lastRoundEnding(memory).has_value());
}

// An ending in a line and in a title with its house; the finish screen's
// says the game is won.
TEST(RoundEnding, IsToldInALineAndInATitleWithItsHouse) {
    struct Case {
        RoundEnding ending;
        const char* line;
        const char* title;
    };
    const Case cases[] = {
        {{1, 2, "You hit a chair! The dog is up. You run away! Try again!", false},
         "You hit a chair! The dog is up. You run away! Try again!",
         "Glimmerthief - house 2 - You hit a chair! The dog is up. You run away! Try again!"},
        {{2, 1, "Next time take all jewelry!", false},
         "Next time take all jewelry!",
         "Glimmerthief - house 1 - Next time take all jewelry!"},
        {{3, 4, "You finished the game!", true},
         "You finished the game! The game is won.",
         "Glimmerthief - house 4 - You finished the game! The game is won."},
        {{1, 0, "held", false}, "held", "Glimmerthief - held"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endingLine(c.ending), c.line);
        EXPECT_EQ(endingTitle(c.ending), c.title);
    }
}

// Once the first program has ended: its own ending is told, one of a house
// it started (and started again since) is old news, and a failed program's
// status is said; Space plays again, and Esc closes where it can.
TEST(GameEnd, TellsTheEndingOfTheProgramThatEndedOrThatTheGameHasEnded) {
    struct Case {
        const char* what;
        const char* recordedBy;  // nullptr: no ending recorded
        const char* message;
        bool won;
        const char* innermost;
        int status;
        const char* how;
        const char* title;
    };
    const std::string chair = "You hit a chair! The dog is up. You run away! Try again!";
    const Case cases[] = {
        {"house 1 lost to a chair", "GLT1", chair.c_str(), false, "GLT1", 0, chair.c_str(),
         "Glimmerthief - house 1 - You hit a chair! The dog is up. You run away! Try again!"},
        {"house 1 left with Esc after house 2's chair", "GLT2", chair.c_str(), false, "GLT1", 0, "The game has ended.",
         "Glimmerthief - The game has ended."},
        {"house 1 left with Esc, no ending before", nullptr, "", false, "GLT1", 0, "The game has ended.",
         "Glimmerthief - The game has ended."},
        {"house 4 started alone and won", "GLT4", "You finished the game!", true, "GLT4", 0,
         "You finished the game! The game is won.", "Glimmerthief - house 4 - You finished the game! The game is won."},
        {"a program that failed", nullptr, "", false, "probe", 3, "The game ended with status 3.",
         "Glimmerthief - The game ended with status 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto console = HostConsole::create();
        ASSERT_TRUE(console) << console.error();
        ConsoleMemory& memory = console->memory();
        if (c.recordedBy != nullptr) recordEnding(memory, c.recordedBy, c.message, c.won);
        setInnermostProgram(memory, c.innermost);
        for (bool escCloses : {true, false}) {
            const GameEnd end = gameEnd(memory, c.status, escCloses);
            EXPECT_EQ(end.how, c.how);
            EXPECT_EQ(end.title, c.title);
            EXPECT_EQ(end.next, escCloses ? "Press Space to play again, Esc to close" : "Press Space to play again");
        }
    }
}

}  // namespace
