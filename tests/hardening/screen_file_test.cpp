// What glt-console's png: and dump: steps write: the file appears whole or not
// at all, never through a symlink someone planted next to it, and many
// drivers writing one file at once all succeed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "hardening.h"

namespace {

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(ScreenFiles, APlantedSymlinkIsNeverWrittenThrough) {
    struct Case {
        const char* step;
        const char* planted;  // the name of the symlink to the victim
    };
    for (Case c :
         {Case{"png:", "screen.tmp"}, Case{"dump:", "screen.tmp"}, Case{"png:", "screen"}, Case{"dump:", "screen"}}) {
        SCOPED_TRACE(std::string(c.step) + " with " + c.planted + " planted");
        const TempFolder folder;
        writeFile(folder.file("victim"), "precious");
        ASSERT_EQ(symlink("victim", folder.file(c.planted).c_str()), 0);
        const ProcessOutcome run =
            runConsole({"--graphics", programPath("GLT2"), "idle", c.step + folder.file("screen"), "close"},
                       chainEnvironment(uniqueMark()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(folder.file("victim")), "precious");
        struct stat st {};
        ASSERT_EQ(lstat(folder.file("screen").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        if (std::string_view(c.step) == "png:") {
            EXPECT_EQ(readPng(folder.file("screen")).width, 320);
        } else {
            EXPECT_EQ(readDump(folder.file("screen")).mode, "graphics");
        }
        std::set<std::string> expected{"victim", "screen", c.planted};
        EXPECT_EQ(filesIn(folder.path()), expected);
    }
}

// Twenty drivers save the screen to one file five times each while the test
// reads it: every save succeeds, and the file is always one whole picture.
TEST(ScreenFiles, TwentyDriversWritingOneFileAllSucceed) {
    const TempFolder folder;
    const std::string target = folder.file("screen.png");
    std::vector<std::string> arguments{"--graphics", programPath("GLT2"), "idle"};
    for (int save = 0; save < 5; ++save) arguments.push_back("png:" + target);
    arguments.push_back("close");
    std::vector<Process> drivers;
    for (int driver = 0; driver < 20; ++driver)
        drivers.push_back(startConsole(arguments, chainEnvironment(uniqueMark())));

    auto anyRunning = [&] {
        return std::any_of(drivers.begin(), drivers.end(), [](const Process& p) { return p.running(); });
    };
    while (anyRunning()) {
        if (!std::filesystem::exists(target)) continue;
        try {
            EXPECT_EQ(readPng(target).width, 320);
        } catch (const std::runtime_error& error) {
            ADD_FAILURE() << "a reader found a picture in part: " << error.what();
        }
    }
    for (Process& driver : drivers) {
        const ProcessOutcome end = driver.finish();
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err, "");
    }
    EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"screen.png"});
}

}  // namespace
