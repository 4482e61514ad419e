// What the glimmerthief command makes of its words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/typing.h"
#include "launcher/options.h"
#include "levels/level_table.h"

namespace {

using Action = LaunchOptions::Action;

// The houses are the levels of the table: from 1 to the last.
const std::string lastHouse = std::to_string(levelCount);
// The smallest number above the range, so a bound that is off by one shows.
const std::string pastTheLast = std::to_string(levelCount + 1);
// Stops just before the quoted word, so that each bad case appends its own word as the error must
// show it.
const std::string badHouse = "--house takes a number from 1 to " + lastHouse + ", not ";

// The words are views and own nothing: the literals and the strings above must outlive the call,
// and do.
ParsedOptions parse(std::vector<std::string_view> words) { return parseOptions(words); }

// With no words the game plays house 1 in a window. Words are taken in order and a repeated
// --house replaces the earlier one, so 2 and then 1 gives 1.
TEST(LaunchOptions, GoodWordsChooseTheHouseTheScreenAndWhatToDo) {
    struct Case {
        std::vector<std::string_view> words;
        Action action;
        int level;
        bool fullScreen;
    };
    const std::vector<Case> cases = {
        {{}, Action::Play, 1, false},
        {{"--house", "3"}, Action::Play, 3, false},
        {{"--house=2"}, Action::Play, 2, false},
        {{"--house", lastHouse, "--fullscreen"}, Action::Play, levelCount, true},
        {{"--fullscreen", "--house", "2", "--house", "1"}, Action::Play, 1, true},
        {{"--help"}, Action::Help, 1, false},
        {{"-h"}, Action::Help, 1, false},
        {{"--version"}, Action::Version, 1, false},
        // Help wins over the version, whichever comes first.
        {{"--version", "--help"}, Action::Help, 1, false},
        {{"--help", "--version"}, Action::Help, 1, false},
    };
    for (const auto& c : cases) {
        ParsedOptions parsed = parse(c.words);
        std::string shown;
        // Joins the words into one line, so a failing row can be told from the others.
        for (auto word : c.words) shown += std::string(word) + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.action, c.action);
        EXPECT_EQ(parsed.options.level, c.level);
        EXPECT_EQ(parsed.options.fullScreen, c.fullScreen);
    }
}

// The word after --house is taken as its value even when it looks like an option. The whole word
// must be the plain number: a leading zero, a plus sign or a trailing letter is refused. A good
// --help does not hide a bad word after it.
TEST(LaunchOptions, AnythingElseIsOneClearError) {
    struct Case {
        std::vector<std::string_view> words;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--house"}, "--house needs a number from 1 to " + lastHouse},
        {{"--house", "0"}, badHouse + "'0'"},
        {{"--house", pastTheLast}, badHouse + "'" + pastTheLast + "'"},
        {{"--house=02"}, badHouse + "'02'"},
        {{"--house", "+2"}, badHouse + "'+2'"},
        {{"--house", "2x"}, badHouse + "'2x'"},
        {{"--house="}, badHouse + "''"},
        {{"--house", "--fullscreen"}, badHouse + "'--fullscreen'"},
        {{"--full"}, "unknown option '--full' (glimmerthief --help lists them)"},
        {{"--help", "-x"}, "unknown option '-x' (glimmerthief --help lists them)"},
        {{"GLT2"}, "unexpected argument 'GLT2' (glimmerthief --help lists the options)"},
        // What the words hold reaches the terminal escaped.
        {{"--\x1b]0;x\x07"}, "unknown option '--\\x1b]0;x\\x07' (glimmerthief --help lists them)"},
        {{"--house", "1\r"}, badHouse + "'1\\x0d'"},
    };
    for (const auto& c : cases) {
        ParsedOptions parsed = parse(c.words);
        EXPECT_EQ(parsed.error, c.error);
        // An error is printed as one line, so it must hold no line end of its own.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

// The help names every option, setting and key of the tables, and the
// houses, in lines that fit a terminal of 80 columns.
TEST(HelpText, ListsEveryOptionSettingAndWindowKeyAndTheHousesInEightyColumns) {
    const std::string help = helpText();
    std::vector<std::string> mentions = {"start at house N (1 to " + lastHouse + ")"};
    for (const ComfortOption& option : comfortOptions) {
        mentions.push_back("\n  " + std::string(option.onWord) + "  ");
        mentions.push_back(std::string(option.offWord));
        mentions.push_back("\n  " + std::string(option.name) + " = " + std::string(option.onValue) + "  ");
    }
    for (const WindowKey& key : windowKeys) mentions.push_back("\n  " + std::string(key.name) + "  ");
    for (const std::string& mention : mentions) EXPECT_NE(help.find(mention), std::string::npos) << mention;

    std::size_t start = 0;
    for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start = end + 1))
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    EXPECT_TRUE(help.ends_with("\n"));

    // A long text wraps under its column.
    EXPECT_NE(help.find("\n  --house N     start at house N (1 to " + lastHouse +
                        "): house 1 with the title and credits\n                first, as always,"),
              std::string::npos);
    // A term too long for the column (the words that turn the options off)
    // wraps, as many words a line as fit, and has its text on the next line,
    // in the column.
    std::string offWords;
    for (const ComfortOption& option : comfortOptions)
        offWords += (offWords.empty() ? "" : ", ") + std::string(option.offWord);
    const std::size_t off = help.find("\n  " + std::string(comfortOptions.front().offWord) + ",");
    ASSERT_NE(off, std::string::npos) << help;
    const std::size_t text = help.find(" turn off what the settings file asked for\n", off);
    ASSERT_NE(text, std::string::npos) << help.substr(off);
    const std::size_t lineStart = help.rfind('\n', text) + 1;
    std::string term = help.substr(off + 1, lineStart - off - 2);
    for (std::size_t blanks = term.find("\n  "); blanks != std::string::npos; blanks = term.find("\n  "))
        term.replace(blanks, 3, " ");
    EXPECT_EQ(term, "  " + offWords);
    EXPECT_GE(help.substr(lineStart).find_first_not_of(' '), 16u) << help.substr(lineStart, 80);
}

}  // namespace
