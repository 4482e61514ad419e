// What a front end reads of how the last round ended: the house it was in,
// the message as said, a long one cut, and nothing from bytes that are no text.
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

}  // namespace
