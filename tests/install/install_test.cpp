// The install under a prefix of the test's own: every file in its place, a
// program for every level of the table, and what the manual page, the
// metainfo and the installed command's help say of the houses, the options
// and the window's keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/typing.h"
#include "levels/level_table.h"
#include "support/install.h"
#include "support/processes.h"

namespace {

// The standard output of a program run to its end; empty when it failed.
std::string outputOf(std::vector<std::string> arguments) {
    ProcessSetup setup;
    setup.arguments = std::move(arguments);
    setup.environment = outsideAnyConsole({"DISPLAY", "WAYLAND_DISPLAY", "GLT_DISPLAY"});
    const ProcessOutcome outcome = runProcess(setup);
    return outcome.status == 0 ? outcome.out : "";
}

// An option's word as the manual page's source writes it: each hyphen a minus.
std::string asTroff(std::string_view text) {
    std::string escaped;
    for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

TEST(Install, PutsEveryFileInItsPlaceAndItsTextsNameTheHousesTheOptionsAndTheKeys) {
    if (!installsUnderAPrefix()) GTEST_SKIP() << absoluteInstall;
    const TempFolder folder;
    // Any prefix, a blank in it included.
    const std::string prefix = folder.file("game prefix");
    ASSERT_EQ(installUnder(prefix), "");

    std::vector<std::string> programs{"Intro", "COMMAND.COM"};
    for (const LevelFacts& level : levelTable) programs.emplace_back(level.program);
    if (GLT_WITH_WINDOW) programs.emplace_back("glt-window");
    for (const std::string& file : programs)
        EXPECT_EQ(access((installedPrograms(prefix) + file).c_str(), X_OK), 0) << file;
    const std::string command = installedCommand(prefix);
    EXPECT_EQ(access(command.c_str(), X_OK), 0);
    std::vector<std::string> shared{"man/man6/glimmerthief.6.gz", "doc/glimmerthief/LICENSE",
                                    "doc/glimmerthief/NEWS.md", "metainfo/org.glimmerthief.Glimmerthief.metainfo.xml"};
    if (GLT_WITH_WINDOW) shared.emplace_back("icons/hicolor/scalable/apps/glimmerthief.svg");
    for (const std::string& file : shared)
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/share/" + file)) << file;
    const std::string entry = readFile(prefix + "/share/applications/glimmerthief.desktop");
    EXPECT_NE(entry.find("\nExec=\"" + command + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=glimmerthief\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=glimmerthief\n"), std::string::npos) << entry;

    // The houses are the table's: from 1 to the last, each with its program.
    const std::string houses = "(1 to " + std::to_string(levelCount) + ")";
    const std::string manual = outputOf({"gzip", "-dc", prefix + "/share/man/man6/glimmerthief.6.gz"});
    std::vector<std::string> inManual{houses, ".RB ( " + std::string(levelTable.front().program) + " \" to \" " +
                                                  std::string(levelTable.back().program) + " \", \" Intro ),"};
    for (const ComfortOption& option : comfortOptions) {
        inManual.push_back(".RB [ " + asTroff(option.onWord) + " ]\n");
        inManual.push_back(".B " + asTroff(option.onWord) + "\n");
        inManual.push_back(asTroff(option.offWord));
        inManual.push_back(".B " + asTroff(option.name) + " = " + asTroff(option.onValue) + "\n");
    }
    for (const WindowKey& key : windowKeys) inManual.push_back(".B " + std::string(key.name) + "\n");
    for (const std::string& text : inManual) EXPECT_NE(manual.find(text), std::string::npos) << text;
    EXPECT_EQ(manual.find("{{"), std::string::npos) << "a list was not made";

    const std::string metainfo = readFile(prefix + "/share/metainfo/org.glimmerthief.Glimmerthief.metainfo.xml");
    for (const WindowKey& key : windowKeys) {
        const std::string item = "<li>" + std::string(key.name) + ": " + std::string(key.help) + "</li>";
        EXPECT_NE(metainfo.find(item), std::string::npos) << item;
    }
    EXPECT_EQ(metainfo.find("{{"), std::string::npos) << "a list was not made";

    const std::string help = outputOf({command, "--help"});
    EXPECT_NE(help.find("start at house N " + houses), std::string::npos) << help;
}

}  // namespace
