// The glimmerthief command run as a player runs it, where it needs no
// display: its help and version, its errors, and a command with no game
// beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "levels/level_table.h"
#include "support/console_run.h"

using namespace std::chrono_literals;

namespace {

// The houses are the levels of the table: from 1 to the last.
const std::string lastHouse = std::to_string(levelCount);
const std::string pastTheLast = std::to_string(levelCount + 1);

ProcessSetup withoutDisplay(std::vector<std::string> arguments) {
    ProcessSetup setup;
    setup.arguments = std::move(arguments);
    setup.environment = outsideAnyConsole({"DISPLAY", "WAYLAND_DISPLAY", "GLT_DISPLAY"});
    return setup;
}

// The command's words that need no display, and its errors, each one line.
TEST(GlimmerthiefCommand, HelpAndVersionNeedNoDisplayAndBadWordsGetOneLine) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string outputStart;
        std::string errors;
        std::vector<std::string> mentions = {};  // in the output
        std::string outputFile = "";             // where standard output goes, if not to a file of the test's
    };
    const std::vector<Case> cases = {
        {{"--help"},
         0,
         "usage: glimmerthief [--house N] [--fullscreen] [--hold] [--arrows]\n",
         "",
         {"w a s d", "Esc", "Print Screen", "How to quit: close the window", "DISPLAY", "COMSPEC", "--hold", "--arrows",
          "--keys=position", "glimmerthief/settings", "start at house N (1 to " + lastHouse + "): house 1 with the"}},
        {{"-h"},
         0,
         "usage: glimmerthief [--house N] [--fullscreen] [--hold] [--arrows]\n",
         "",
         {"glimmerthief -h | --help | --version\n", "  -h, --help "}},
        {{"--version"}, 0, "glimmerthief " GLT_VERSION "\n", ""},
        {{"--house", pastTheLast},
         2,
         "",
         "glimmerthief: --house takes a number from 1 to " + lastHouse + ", not '" + pastTheLast + "'\n"},
        {{"--bogus"}, 2, "", "glimmerthief: unknown option '--bogus' (glimmerthief --help lists them)\n"},
        // Output that cannot be written is a failure, as for the system's own commands.
        {{"--help"}, 1, "", "glimmerthief: write error: No space left on device\n", {}, "/dev/full"},
        {{"--version"}, 1, "", "glimmerthief: write error: No space left on device\n", {}, "/dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front() + " " + c.outputFile);
        std::vector<std::string> command = {programPath("glimmerthief")};
        command.insert(command.end(), c.words.begin(), c.words.end());
        ProcessSetup setup = withoutDisplay(command);
        setup.outputFile = c.outputFile;
        Process glimmerthief = startProcess(setup);
        EXPECT_EQ(glimmerthief.wait(5000ms), c.status);
        std::string output = c.outputFile.empty() ? glimmerthief.output() : "";
        EXPECT_TRUE(output.starts_with(c.outputStart)) << output;
        for (const auto& topic : c.mentions) EXPECT_NE(output.find(topic), std::string::npos) << topic;
        EXPECT_EQ(glimmerthief.errors(), c.errors);
    }

    // A command that finds no game beside it says so and starts nothing.
    std::string lonely = folder.file("glimmerthief");
    std::filesystem::copy_file(programPath("glimmerthief"), lonely);
    Process glimmerthief = startProcess(withoutDisplay({lonely}));
    EXPECT_EQ(glimmerthief.wait(5000ms), 1);
    EXPECT_EQ(glimmerthief.errors(), "glimmerthief: the game's programs are not installed beside this command\n");
}

}  // namespace
