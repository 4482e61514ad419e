// What a front end does with the player's options: the words of its command
// line, what the console carries to the programs, the title it shows, and
// the letters it types when keys count by their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/console_owner.h"
#include "host/options.h"
#include "host/typing.h"
#include "levels/level_table.h"
#include "platform/key_table.h"
#include "platform/keyboard.h"

namespace {

TEST(OptionWords, SetAndClearTheirOptionAndNothingElse) {
    struct Case {
        std::vector<std::string> words;
        bool hold, arrows, byPosition;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{"--hold"}, true, false, false},
        {{"--arrows"}, false, true, false},
        {{"--keys=position"}, false, false, true},
        {{"--hold", "--arrows", "--keys=position"}, true, true, true},
        {{"--hold", "--no-hold"}, false, false, false},
        {{"--arrows", "--no-arrows", "--arrows"}, false, true, false},
        {{"--keys=position", "--keys=layout"}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        HostOptions options;
        for (const std::string& word : c.words) EXPECT_TRUE(readOptionWord(word, options));
        EXPECT_EQ(options.player.hold, c.hold);
        EXPECT_EQ(options.player.arrows, c.arrows);
        EXPECT_EQ(options.keysByPosition, c.byPosition);
        // Spelled out again, they give the same options.
        HostOptions again;
        for (const std::string& word : optionWords(options)) EXPECT_TRUE(readOptionWord(word, again));
        EXPECT_EQ(optionWords(again), optionWords(options));
    }
    for (const char* word : {"--Hold", "--hold=yes", "--keys", "--keys=", "--keys=azerty", "hold", "-h", ""}) {
        HostOptions options;
        EXPECT_FALSE(readOptionWord(word, options)) << word;
        EXPECT_TRUE(optionWords(options).empty()) << word;
    }
}

TEST(PlayerOptions, ReachTheConsoleAsItsBitsOnlyWhenAsked) {
    auto console = HostConsole::create();
    ASSERT_TRUE(console) << console.error();
    EXPECT_EQ(console->memory().options.load(), 0u);
    setPlayerOptions(console->memory(), {true, false});
    EXPECT_EQ(console->memory().options.load(), playerOption::hold);
    setPlayerOptions(console->memory(), {false, true});
    EXPECT_EQ(console->memory().options.load(), playerOption::arrows);
    setPlayerOptions(console->memory(), {});
    EXPECT_EQ(console->memory().options.load(), 0u);
}

TEST(WindowTitle, NamesTheHouseOfTheInnermostLevelProgram) {
    auto console = HostConsole::create();
    ASSERT_TRUE(console) << console.error();
    ConsoleMemory& memory = console->memory();
    EXPECT_EQ(innermostProgram(memory), "");
    struct Case {
        const char* moduleName;
        const char* program;
        const char* title;
    };
    // Every level of the table by its number, and no other program.
    for (int number = 1; number <= levelCount; ++number) {
        const std::string_view program = levelTable[static_cast<std::size_t>(number - 1)].program;
        setInnermostProgram(memory, program);
        EXPECT_EQ(innermostProgram(memory), program);
        EXPECT_EQ(windowTitleFor(innermostProgram(memory)), "Glimmerthief - house " + std::to_string(number));
    }
    const Case cases[] = {
        {"GLT1    ", "GLT1", "Glimmerthief - house 1"}, {"GLT99   ", "GLT99", "Glimmerthief"},
        {"Intro   ", "Intro", "Glimmerthief"},          {"GLT     ", "GLT", "Glimmerthief"},
        {"GLT0    ", "GLT0", "Glimmerthief"},           {"GLT2x   ", "GLT2x", "Glimmerthief"},
        {"glt2    ", "glt2", "Glimmerthief"},           {"        ", "", "Glimmerthief"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moduleName);
        setInnermostProgram(memory, c.moduleName);
        EXPECT_EQ(innermostProgram(memory), c.program);
        EXPECT_EQ(windowTitleFor(innermostProgram(memory)), c.title);
    }
    // Bytes another process scribbled there are no name.
    memory.program.store((packName("GLT1    ") & ~PackedName{0xFF}) | 0x07);
    EXPECT_EQ(innermostProgram(memory), "");
}

// What a front end says while a program's start of another failed: nothing
// before, whether it is tried again once it was, and never bytes that are no name.
TEST(WindowTitle, SaysWhichProgramDidNotStartAndWhetherItIsTriedAgain) {
    auto console = HostConsole::create();
    ASSERT_TRUE(console) << console.error();
    ConsoleMemory& memory = console->memory();
    EXPECT_EQ(failedStartNotice(memory), "");
    struct Case {
        PackedName program;
        std::uint32_t failures;
        const char* notice;
    };
    const Case cases[] = {
        {packName("GLT2"), 0, ""},
        {packName("Intro"), 1, "Intro did not start"},
        {packName("GLT2"), 2, "GLT2 did not start; trying again"},
        {packName("GLT2"), 700, "GLT2 did not start; trying again"},
        {(packName("GLT2") & ~PackedName{0xFF}) | 0x1B, 3, "a program did not start; trying again"},
    };
    for (const Case& c : cases) {
        memory.failedProgram.store(c.program);
        memory.failedStarts.store(c.failures);
        EXPECT_EQ(failedStartNotice(memory), c.notice) << c.failures;
    }
}

// What the ring holds after the key-downs and text events a window passes on.
std::string typed(bool byPosition, const std::vector<std::pair<KeyDown, std::string>>& events) {
    auto console = HostConsole::create();
    if (!console) return "no console";
    KeyFeed feed(console->memory(), byPosition);
    for (const auto& [down, text] : events) {
        feed.keyDown(down);
        if (!text.empty()) feed.textTyped(text);
    }
    std::string keys;
    KeyEntry entry;
    while (popKey(console->memory(), entry) == PopResult::Key) {
        const auto text = translateKey(entry);
        keys += text && text->size() == 1 ? text->view() : "?";
    }
    return keys;
}

KeyDown letterKey(char usLetter, char layoutLetter, bool shift = false, bool capsLock = false) {
    KeyDown down;
    down.usage = static_cast<std::uint16_t>(keyUsage::a + (usLetter - 'a'));
    down.letter = layoutLetter;
    down.shift = shift;
    down.capsLock = capsLock;
    return down;
}

TEST(KeysByPosition, TypeTheUsLetterOfTheKeysPlaceAndNotTheLayoutsText) {
    // An AZERTY keyboard: the keys where W A S D sit type z q s d.
    const std::vector<std::pair<KeyDown, std::string>> azerty{
        {letterKey('w', 'z'), "z"}, {letterKey('a', 'q'), "q"}, {letterKey('s', 's'), "s"}, {letterKey('d', 'd'), "d"}};
    EXPECT_EQ(typed(false, azerty), "zqsd");
    EXPECT_EQ(typed(true, azerty), "wasd");
    // Capitals with Shift or Caps Lock, not both.
    EXPECT_EQ(typed(true, {{letterKey('w', 'z', true), "Z"},
                           {letterKey('w', 'z', false, true), "Z"},
                           {letterKey('w', 'z', true, true), "z"}}),
              "WWw");
    // Other keys keep the layout's text: the AZERTY top row types & é " without Shift.
    KeyDown digit;
    digit.usage = keyUsage::digit1;
    EXPECT_EQ(typed(true, {{digit, "&"}, {letterKey('q', 'a'), "a"}}), "&q");
    // Ctrl follows the place too: Ctrl with the key where W sits is Ctrl-W.
    KeyDown control = letterKey('w', 'z');
    control.ctrl = true;
    auto console = HostConsole::create();
    ASSERT_TRUE(console);
    KeyFeed feed(console->memory(), true);
    feed.keyDown(control);
    KeyEntry entry;
    ASSERT_EQ(popKey(console->memory(), entry), PopResult::Key);
    EXPECT_EQ(entry, *keyForControlLetter('w'));
}

TEST(KeysByPosition, CountEachPressOnceWithItsKeyAlreadyInTheRing) {
    auto console = HostConsole::create();
    ASSERT_TRUE(console);
    ConsoleMemory& memory = console->memory();
    KeyFeed feed(memory, true);
    const std::uint32_t before = memory.keyPresses.load();
    feed.keyDown(letterKey('w', 'z'));
    EXPECT_EQ(memory.keyPresses.load(), before + 1);
    EXPECT_EQ(keysWaiting(memory), 1u);
    // The layout's text that follows is neither typed nor counted again.
    feed.textTyped("z");
    feed.tick(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    EXPECT_EQ(memory.keyPresses.load(), before + 1);
    EXPECT_EQ(keysWaiting(memory), 1u);
}

}  // namespace
