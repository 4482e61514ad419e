// What the glimmerthief command makes of its words.
#include <gtest/gtest.h>

#include <vector>

#include "launcher/options.h"

namespace {

using Action = LaunchOptions::Action;

ParsedOptions parse(std::vector<std::string_view> words) { return parseOptions(words); }

TEST(LaunchOptions, GoodWordsChooseTheHouseTheScreenAndWhatToDo) {
    struct Case {
        std::vector<std::string_view> words;
        Action action;
        int house;
        bool fullScreen;
    };
    const std::vector<Case> cases = {
        {{}, Action::Play, 1, false},
        {{"--house", "3"}, Action::Play, 3, false},
        {{"--house=4", "--fullscreen"}, Action::Play, 4, true},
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
        for (auto word : c.words) shown += std::string(word) + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.action, c.action);
        EXPECT_EQ(parsed.options.house, c.house);
        EXPECT_EQ(parsed.options.fullScreen, c.fullScreen);
    }
}

TEST(LaunchOptions, AnythingElseIsOneClearError) {
    struct Case {
        std::vector<std::string_view> words;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--house"}, "--house needs a number from 1 to 4"},
        {{"--house", "0"}, "--house takes a number from 1 to 4, not '0'"},
        {{"--house", "5"}, "--house takes a number from 1 to 4, not '5'"},
        {{"--house=02"}, "--house takes a number from 1 to 4, not '02'"},
        {{"--house", "+2"}, "--house takes a number from 1 to 4, not '+2'"},
        {{"--house", "2x"}, "--house takes a number from 1 to 4, not '2x'"},
        {{"--house="}, "--house takes a number from 1 to 4, not ''"},
        {{"--house", "--fullscreen"}, "--house takes a number from 1 to 4, not '--fullscreen'"},
        {{"--full"}, "unknown option '--full' (glimmerthief --help lists them)"},
        {{"--help", "-x"}, "unknown option '-x' (glimmerthief --help lists them)"},
        {{"GLT2"}, "unexpected argument 'GLT2' (glimmerthief --help lists the options)"},
        // What the words hold reaches the terminal escaped.
        {{"--\x1b]0;x\x07"}, "unknown option '--\\x1b]0;x\\x07' (glimmerthief --help lists them)"},
        {{"--house", "1\r"}, "--house takes a number from 1 to 4, not '1\\x0d'"},
    };
    for (const auto& c : cases) {
        ParsedOptions parsed = parse(c.words);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

}  // namespace
