// Closing the window (a stop signal does the same) while four level programs
// are loaded. The chain gets there by itself, from its standard input, which
// the window hands on unchanged; the pipe then stays open and silent.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "hardening.h"
#include "support/display.h"
#include "support/level_walks.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(WindowClose, EndsFourLoadedLevelsInnermostFirst) {
    if (!std::filesystem::exists(programPath("glt-window"))) GTEST_SKIP() << "built without the window";
    if (findProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();

    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const TempFolder folder;
        const std::string mark = uniqueMark();
        const std::string log = folder.file("commands.log");
        int input[2];
        ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
        // The pass that finds the robber on the Window polls a byte of its own first.
        const std::string keys =
            " " + winningWalk(level1) + " " + winningWalk(level2) + " " + winningWalk(level3) + " ";
        ASSERT_EQ(write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));

        ProcessSetup setup;
        setup.arguments = {programPath("GLT1")};
        setup.environment = loggedChainEnvironment(mark, log);
        setup.environment.insert(setup.environment.end(),
                                 {"DISPLAY=" + display.name(), "WAYLAND_DISPLAY", "GLT_DISPLAY"});
        setup.input = Input::from(input[0]);
        Process window = startProcess(setup);
        close(input[0]);

        bool loaded = false;
        for (auto until = Clock::now() + 30s; !loaded && Clock::now() < until; std::this_thread::sleep_for(5ms)) {
            for (pid_t pid : descendantsOf(window.pid())) loaded = loaded || programName(pid) == "GLT4";
        }
        ASSERT_TRUE(loaded) << window.errors();
        std::this_thread::sleep_for(200ms);

        const auto asked = Clock::now();
        window.signal(signal);
        const std::optional<int> status = window.wait(std::chrono::milliseconds::max());
        EXPECT_LT(Clock::now() - asked, 1s);
        EXPECT_EQ(status, 0) << window.errors();
        close(input[1]);

        const std::vector<CommandEnd> ends = readCommandLog(log);
        ASSERT_EQ(commandsOf(ends), (std::vector<std::string>{"Intro.exe", "GLT4.exe", "GLT3.exe", "GLT2.exe"}));
        for (const CommandEnd& end : ends) EXPECT_EQ(end.status, 0) << end.command;
        EXPECT_LT(ends[1].end, ends[2].end);
        EXPECT_LT(ends[2].end, ends[3].end);
        EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
    }
}

}  // namespace
