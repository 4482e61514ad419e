// The player's settings file: what each line does to the options, the one
// line that each line it cannot use gives, and where the file is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "launcher/options.h"
#include "launcher/settings.h"

namespace {

// How a problem lists the settings there are: every one of the table.
const std::string known = [] {
    // Runs once, before main, and takes the names from comfortOptions, so a setting added to the
    // table needs no change in the messages expected below.
    std::string names;
    // names is empty for the first option alone, so two options a and b come out as "a, b", in the
    // table's order.
    for (const ComfortOption& option : comfortOptions) names += (names.empty() ? "" : ", ") + std::string(option.name);
    return "(known: " + names + ")";
}();

// The cases fill this by position: hold, arrows, byPosition, hideNotices, closeAtEnd. Three values
// leave the last two false, so {true, false, true} means hold on and keys by position. A field
// added in the middle would shift the values after it.
struct Expected {
    bool hold, arrows, byPosition;
    // The window's own, whose asked-for values are "no" and "yes" as the others'.
    bool hideNotices = false;
    // Runs the plain way round: "close-at-end = 1" sets it, while hideNotices becomes true by
    // "notices = off".
    bool closeAtEnd = false;
};

// Uses EXPECT, so one call reports every option that differs. A failure points into this function
// and not at the case, which is why the loops below name theirs with SCOPED_TRACE.
void expectOptions(const HostOptions& options, Expected expected) {
    EXPECT_EQ(options.player.hold, expected.hold);
    EXPECT_EQ(options.player.arrows, expected.arrows);
    EXPECT_EQ(options.keysByPosition, expected.byPosition);
    EXPECT_EQ(options.hideNotices, expected.hideNotices);
    EXPECT_EQ(options.closeAtEnd, expected.closeAtEnd);
}

// Both results of a text are compared: the options it leaves and the problems it returns. The two
// are independent: a bad line adds a problem and leaves its option alone, and the good lines
// around it still apply.
TEST(SettingsFile, EachLineSetsItsOptionAndEachBadLineIsOneProblem) {
    struct Case {
        const char* what;
        // A std::string and not a C string, as a text may hold a NUL: "hold\0 = yes\n" is given as
        // 12 bytes and would otherwise end after "hold".
        std::string text;
        Expected options;
        std::vector<std::string> problems;
    };
    // The expected texts hold '\\x1b' with a doubled backslash because the message must contain
    // those four printable characters, not the byte. One input is split into "\xc2\x9b" and "31m":
    // a hex escape takes every hex digit that follows, so in one literal the 3 and the 1 would
    // become part of it.
    const std::vector<Case> cases = {
        {"empty", "", {false, false, false}, {}},
        {"all three", "hold = yes\narrows = yes\nkeys = position\n", {true, true, true}, {}},
        {"no blanks, no last line end, CRLF", "hold=on\r\narrows=true\r\nkeys=position", {true, true, true}, {}},
        {"comments, blank lines, indents",
         "# mine\n\n   \t\n  hold = yes   # read it\n\t# arrows = yes\n",
         {true, false, false},
         {}},
        {"later lines win", "hold = yes\nhold = no\nkeys = position\nkeys = layout\n", {false, false, false}, {}},
        {"every yes and no", "hold = 1\narrows = off\n", {true, false, false}, {}},
        {"an option that turns something off takes every no and yes the same way",
         "notices = off\nclose-at-end = 1\n",
         {false, false, false, true, true},
         {}},
        {"and back", "notices = no\nnotices = true\nclose-at-end = on\nclose-at-end = no\n", {false, false, false}, {}},
        {"its bad values", "notices = maybe\n", {false, false, false}, {"F:1: notices takes no or yes, not 'maybe'"}},
        {"an unknown name, the rest still applies",
         "hold = yes\ncolour = blue\narrows = yes\n",
         {true, true, false},
         {"F:2: unknown setting 'colour' " + known}},
        {"bad values",
         "hold = maybe\narrows =\nkeys = azerty\nkeys = position\n",
         {false, false, true},
         {"F:1: hold takes yes or no, not 'maybe'", "F:2: arrows takes yes or no, not ''",
          "F:3: keys takes position or layout, not 'azerty'"}},
        {"yes and no are no words of the keys",
         "keys = yes\nkeys = on\n",
         {false, false, false},
         {"F:1: keys takes position or layout, not 'yes'", "F:2: keys takes position or layout, not 'on'"}},
        {"names and values are exact",
         "Hold = yes\narrows = Yes\n",
         {false, false, false},
         {"F:1: unknown setting 'Hold' " + known, "F:2: arrows takes yes or no, not 'Yes'"}},
        {"no equals sign, a flag's spelling",
         "hold\n--arrows\n= yes\n",
         {false, false, false},
         {"F:1: expected name = value, not 'hold'", "F:2: expected name = value, not '--arrows'",
          "F:3: unknown setting '' " + known}},
        // What a line holds reaches a terminal only escaped: control bytes
        // and bytes that are no UTF-8 as \xNN, the rest of the line as it is.
        {"bytes that are no text",
         std::string("hold = yes\n\x01\xff = 1\n", 17),
         {true, false, false},
         {"F:2: unknown setting '\\x01\\xff' " + known}},
        {"a terminal's escape sequences",
         "keys = \x1b]0;owned\x07\x1b[2J\nhold = \xc2\x9b"
         "31m\n",
         {false, false, false},
         {"F:1: keys takes position or layout, not '\\x1b]0;owned\\x07\\x1b[2J'",
          "F:2: hold takes yes or no, not '\\xc2\\x9b31m'"}},
        {"a NUL cuts nothing short",
         std::string("hold\0 = yes\n", 12),
         {false, false, false},
         {"F:1: unknown setting 'hold\\x00' " + known}},
        // Characters that show nothing (a byte-order mark, a change of
        // direction) would make a wrong name look right.
        {"invisible characters",
         "\xef\xbb\xbfhold = yes\narrows\xe2\x80\xae = yes\n",
         {false, false, false},
         {"F:1: unknown setting '\\xef\\xbb\\xbfhold' " + known,
          "F:2: unknown setting 'arrows\\xe2\\x80\\xae' " + known}},
        {"text that is UTF-8 stays as it is",
         "keys = qwertz\xc3\xa4\n",
         {false, false, false},
         {"F:1: keys takes position or layout, not 'qwertz\xc3\xa4'"}},
        {"a handful of problems, then their count",
         "a\nb\nhold = yes\nc\nd\ne\nf\ng\nh\n",
         {true, false, false},
         {"F:1: expected name = value, not 'a'", "F:2: expected name = value, not 'b'",
          "F:4: expected name = value, not 'c'", "F:5: expected name = value, not 'd'",
          "F:6: expected name = value, not 'e'", "F: 3 more lines it cannot use were skipped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so that a case expecting false cannot fail because an earlier one
        // turned the option on.
        HostOptions options;
        // "F" stands where the file's path would, as the prefix of each message. This call fills
        // options, so it has to come before expectOptions.
        EXPECT_EQ(applySettings(c.text, "F", options), c.problems);
        expectOptions(options, c.options);
    }
}

// Both values are passed in as arguments, so the cases need not touch the environment of the test
// process; nullptr stands for a variable that is not set.
TEST(SettingsFile, LivesInTheConfigFolderAnAbsoluteXdgConfigHomeOrHomeNames) {
    // An absolute config home wins over HOME and gets no ".config" of its own; that part is added
    // only under HOME.
    EXPECT_EQ(settingsPath("/x/config", "/home/p"), "/x/config/glimmerthief/settings");
    EXPECT_EQ(settingsPath(nullptr, "/home/p"), "/home/p/.config/glimmerthief/settings");
    // A relative or empty XDG_CONFIG_HOME counts as unset.
    EXPECT_EQ(settingsPath("config", "/home/p"), "/home/p/.config/glimmerthief/settings");
    EXPECT_EQ(settingsPath("", "/home/p"), "/home/p/.config/glimmerthief/settings");
    // With neither folder usable there is no path at all, rather than one that depends on the
    // current directory.
    EXPECT_EQ(settingsPath(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(settingsPath(nullptr, ""), std::nullopt);
    // So is a relative HOME, as for the pictures folder.
    EXPECT_EQ(settingsPath(nullptr, "."), std::nullopt);
    EXPECT_EQ(settingsPath(nullptr, "home/p"), std::nullopt);
}

// Whatever lies at the settings file's path is read guarded: only a regular
// file, never waiting on a FIFO, never more than 64 KiB of it.
TEST(SettingsFile, IsReadGuardedAndWhatCannotBeReadIsOneLine) {
    // The process id keeps two test runs at the same time from removing each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glt-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "settings").string();
    // 65536 bytes. The sizes below are worked out to end exactly at this cap or to have one line
    // straddle it.
    constexpr std::size_t cap = 64 * 1024;
    // The text, then comment lines until it is `size` bytes long.
    auto filled = [](std::string text, std::size_t size) {
        while (text.size() + 16 <= size) text += "# 345678901234\n";
        // The filler line is 15 bytes and the loop stops less than 16 short of the size, so this
        // closes the gap with a last comment line. For cap - 13 = 65523 the loop ends at 65516,
        // and six '#' and a line end make up the 7 missing bytes.
        if (text.size() < size) text += std::string(size - text.size() - 1, '#') + "\n";
        return text;
    };
    // "arrows = yes\n" is 13 bytes, so the whole is 65523 + 13 = 65536: the last line ends on the
    // last byte that may be read and must still apply.
    const std::string whole = filled("hold = yes\n", cap - 13) + "arrows = yes\n";
    // The line of arrows reaches past the cap.
    const std::string within = filled("hold = yes\n", cap - 5);
    // One more than the line ends before the cut. within has 4369 lines, so the cut line is 4370;
    // only "arrow", its first 5 bytes, lies below the cap.
    const std::string cut = std::to_string(std::count(within.begin(), within.end(), '\n') + 1);
    struct Case {
        const char* what;
        // The lambdas capture by reference and run only in the loop below, so path, whole and
        // within must outlive the table.
        std::function<void()> make;  // makes what lies at the path
        Expected options;
        std::vector<std::string> problems;
    };
    // No file at all is no problem and leaves the defaults, unlike a thing at the path that is not
    // a regular file. The byte-order mark is accepted here, at the start of a file, though
    // applySettings above reports it as part of the name.
    const std::vector<Case> cases = {
        {"none", [] {}, {false, false, false}, {}},
        {"a bad line",
         [&] { std::ofstream(path) << "arrows = yes\nwhat\n"; },
         {false, true, false},
         {path + ":2: expected name = value, not 'what'"}},
        {"a byte-order mark at its start",
         [&] { std::ofstream(path) << "\xef\xbb\xbfhold = yes\n"; },
         {true, false, false},
         {}},
        {"64 KiB of bad lines: a handful said, then their count",
         [&] {
             // Each line is 2 bytes, so 64 KiB holds 32768 of them: five are quoted and 32763
             // counted.
             std::string text;
             while (text.size() < cap) text += "x\n";
             std::ofstream(path) << text;
         },
         {false, false, false},
         {path + ":1: expected name = value, not 'x'", path + ":2: expected name = value, not 'x'",
          path + ":3: expected name = value, not 'x'", path + ":4: expected name = value, not 'x'",
          path + ":5: expected name = value, not 'x'", path + ": 32763 more lines it cannot use were skipped"}},
        {"exactly 64 KiB", [&] { std::ofstream(path) << whole; }, {true, true, false}, {}},
        // The lines within the cap apply, the one it cuts and those after it do not.
        {"larger than 64 KiB",
         [&] { std::ofstream(path) << within << "arrows = yes\nkeys = position\n"; },
         {true, false, false},
         {path + ": larger than 64 KiB; the lines from line " + cut + " on were ignored"}},
        {"one line larger than 64 KiB",
         [&] { std::ofstream(path) << std::string(cap + 1, '#'); },
         {false, false, false},
         {path + ": larger than 64 KiB; the lines from line 1 on were ignored"}},
        {"a FIFO",
         [&] { mkfifo(path.c_str(), 0600); },
         {false, false, false},
         {"cannot read " + path + ": not a file"}},
        {"a folder",
         [&] { std::filesystem::create_directory(path); },
         {false, false, false},
         {"cannot read " + path + ": not a file"}},
        {"a link to /dev/zero",
         [&] { std::filesystem::create_symlink("/dev/zero", path); },
         {false, false, false},
         {"cannot read " + path + ": not a file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left a FIFO, a folder or a link, and the next make needs a
        // free path: opening a FIFO for writing would wait for a reader. remove_all deletes a link
        // itself and does not follow it to /dev/zero.
        std::filesystem::remove_all(path);
        // The std::ofstream in a make is a temporary, so the text is flushed and the file closed
        // before it is read back.
        c.make();
        HostOptions options;
        EXPECT_EQ(readSettingsFile(path, options), c.problems);
        expectOptions(options, c.options);
    }
    // Root may read a file whatever its mode, so the refusal can only be provoked as another user.
    if (geteuid() != 0) {
        std::filesystem::remove_all(path);
        std::ofstream(path) << "hold = yes\n";
        // Comes after the writing, which mode 0 would refuse as well.
        chmod(path.c_str(), 0);
        HostOptions options;
        EXPECT_EQ(readSettingsFile(path, options),
                  std::vector<std::string>{"cannot read " + path + ": Permission denied"});
        expectOptions(options, {false, false, false});
    }
    // Works on the unreadable file too, since deleting needs rights on the folder and not on the
    // file. The checks above are EXPECTs, so a failed one does not skip this.
    std::filesystem::remove_all(folder);
}

// The options made from the file are the starting point of parseOptions, and the words then change
// them one by one.
TEST(SettingsFile, TheCommandLineWinsOverIt) {
    HostOptions settings;
    applySettings("hold = yes\nkeys = position\n", "F", settings);
    struct Case {
        std::vector<std::string_view> words;
        Expected options;
    };
    // No words keep the file's hold and positions. Of "--no-hold" and "--hold" the later one
    // counts, and "--house 2" between them and the start disturbs neither.
    const std::vector<Case> cases = {
        {{}, {true, false, true}},
        {{"--arrows"}, {true, true, true}},
        {{"--no-hold", "--keys=layout"}, {false, false, false}},
        {{"--house", "2", "--no-hold", "--hold"}, {true, false, true}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same settings: the arrows that one case turns on are off again
        // in the next.
        ParsedOptions parsed = parseOptions(c.words, settings);
        EXPECT_EQ(parsed.error, "");
        expectOptions(parsed.options.comfort, c.options);
    }
    // A wrong value makes the whole word unknown, so the message quotes '--keys=qwerty' and not
    // just the value.
    EXPECT_EQ(parseOptions(std::vector<std::string_view>{"--keys=qwerty"}, settings).error,
              "unknown option '--keys=qwerty' (glimmerthief --help lists them)");
}

}  // namespace
