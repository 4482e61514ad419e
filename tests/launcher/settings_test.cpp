// The player's settings file: what each line does to the options, the one
// line that each line it cannot use gives, and where the file is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/options.h"
#include "launcher/settings.h"

namespace {

struct Expected {
    bool hold, arrows, byPosition;
};

void expectOptions(const HostOptions& options, Expected expected) {
    EXPECT_EQ(options.player.hold, expected.hold);
    EXPECT_EQ(options.player.arrows, expected.arrows);
    EXPECT_EQ(options.keysByPosition, expected.byPosition);
}

TEST(SettingsFile, EachLineSetsItsOptionAndEachBadLineIsOneProblem) {
    struct Case {
        const char* what;
        std::string text;
        Expected options;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"empty", "", {false, false, false}, {}},
        {"all three", "hold = yes\narrows = yes\nkeys = position\n", {true, true, true}, {}},
        {"no blanks, no last line end, CRLF", "hold=on\r\narrows=true\r\nkeys=position", {true, true, true}, {}},
        {"comments, blank lines, indents", "# mine\n\n   \t\n  hold = yes   # read it\n\t# arrows = yes\n",
         {true, false, false}, {}},
        {"later lines win", "hold = yes\nhold = no\nkeys = position\nkeys = layout\n", {false, false, false}, {}},
        {"every yes and no", "hold = 1\narrows = off\n", {true, false, false}, {}},
        {"an unknown name, the rest still applies", "hold = yes\ncolour = blue\narrows = yes\n",
         {true, true, false},
         {"F:2: unknown setting 'colour' (known: hold, arrows, keys)"}},
        {"bad values", "hold = maybe\narrows =\nkeys = azerty\nkeys = position\n", {false, false, true},
         {"F:1: hold takes yes or no, not 'maybe'", "F:2: arrows takes yes or no, not ''",
          "F:3: keys takes position or layout, not 'azerty'"}},
        {"names and values are exact", "Hold = yes\narrows = Yes\n", {false, false, false},
         {"F:1: unknown setting 'Hold' (known: hold, arrows, keys)", "F:2: arrows takes yes or no, not 'Yes'"}},
        {"no equals sign, a flag's spelling", "hold\n--arrows\n= yes\n", {false, false, false},
         {"F:1: expected name = value, not 'hold'", "F:2: expected name = value, not '--arrows'",
          "F:3: unknown setting '' (known: hold, arrows, keys)"}},
        {"bytes that are no text", std::string("hold = yes\n\x01\xff = 1\n", 17), {true, false, false},
         {"F:2: unknown setting '\x01\xff' (known: hold, arrows, keys)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostOptions options;
        EXPECT_EQ(applySettings(c.text, "F", options), c.problems);
        expectOptions(options, c.options);
    }
}

TEST(SettingsFile, LivesInTheConfigFolderAnAbsoluteXdgConfigHomeNames) {
    EXPECT_EQ(settingsPath("/x/config", "/home/p"), "/x/config/glimmerthief/settings");
    EXPECT_EQ(settingsPath(nullptr, "/home/p"), "/home/p/.config/glimmerthief/settings");
    // A relative or empty XDG_CONFIG_HOME counts as unset.
    EXPECT_EQ(settingsPath("config", "/home/p"), "/home/p/.config/glimmerthief/settings");
    EXPECT_EQ(settingsPath("", "/home/p"), "/home/p/.config/glimmerthief/settings");
    EXPECT_EQ(settingsPath(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(settingsPath(nullptr, ""), std::nullopt);
}

TEST(SettingsFile, AMissingFileIsNothingAndAnUnreadableOneIsOneLine) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glt-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    HostOptions options;
    EXPECT_TRUE(readSettingsFile((folder / "none").string(), options).empty());

    const std::string path = (folder / "settings").string();
    std::ofstream(path) << "arrows = yes\nwhat\n";
    EXPECT_EQ(readSettingsFile(path, options),
              std::vector<std::string>{path + ":2: expected name = value, not 'what'"});
    expectOptions(options, {false, true, false});

    const std::string big = (folder / "big").string();
    std::ofstream(big) << std::string(70 * 1024, '#');
    auto problems = readSettingsFile(big, options);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "cannot read " + big + ": larger than a settings file can be (64 KiB)");

    for (const std::string& unreadable : {folder.string(), std::string("/dev/zero")}) {
        problems = readSettingsFile(unreadable, options);
        ASSERT_EQ(problems.size(), 1u) << unreadable;
        EXPECT_EQ(problems[0], "cannot read " + unreadable + ": not a file");
    }
    if (geteuid() != 0) {
        chmod(path.c_str(), 0);
        problems = readSettingsFile(path, options);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], "cannot read " + path + ": Permission denied");
    }
    expectOptions(options, {false, true, false});
    std::filesystem::remove_all(folder);
}

TEST(SettingsFile, TheCommandLineWinsOverIt) {
    HostOptions settings;
    applySettings("hold = yes\nkeys = position\n", "F", settings);
    struct Case {
        std::vector<std::string_view> words;
        Expected options;
    };
    const std::vector<Case> cases = {
        {{}, {true, false, true}},
        {{"--arrows"}, {true, true, true}},
        {{"--no-hold", "--keys=layout"}, {false, false, false}},
        {{"--house", "2", "--no-hold", "--hold"}, {true, false, true}},
    };
    for (const Case& c : cases) {
        ParsedOptions parsed = parseOptions(c.words, settings);
        EXPECT_EQ(parsed.error, "");
        expectOptions(parsed.options.comfort, c.options);
    }
    EXPECT_EQ(parseOptions(std::vector<std::string_view>{"--keys=qwerty"}, settings).error,
              "unknown option '--keys=qwerty' (glimmerthief --help lists them)");
}

}  // namespace
