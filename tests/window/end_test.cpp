// How the window ends, and the chain with it: closed, signalled, killed,
// destroyed or cut off from outside, with odd standard descriptors, with
// its program's status, and without a display at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "host/options.h"
#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

TEST_F(WindowTest, AKilledWindowLeavesNoProgramOfTheChainRunning) {
    ASSERT_GT(startChain(), 0);
    auto chain = chainPids();
    ASSERT_EQ(chain.size(), 2u) << readFile(output_) << readFile(errors_);
    window_->signal(SIGKILL);
    EXPECT_EQ(window_->wait(1000ms), 128 + SIGKILL);
    for (pid_t pid : chain) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 5000ms)) << pid;
}

TEST_F(WindowTest, ClosingTheWindowOrAStopSignalEndsTheWholeChainInnermostFirst) {
    for (int how : {0, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(how == 0 ? "close button" : strsignal(how));
        ASSERT_GT(startChain(), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        auto chain = chainPids();
        ASSERT_EQ(chain.size(), 2u) << readFile(output_) << readFile(errors_);

        auto asked = std::chrono::steady_clock::now();
        if (how == 0)
            ASSERT_TRUE(closeWindow(windowId_));
        else
            window_->signal(how);
        EXPECT_EQ(window_->wait(1500ms), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1000ms);
        for (pid_t pid : chain) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 5000ms)) << pid;
        EXPECT_EQ(readFile(errors_).find("killed"), std::string::npos) << readFile(errors_);
        auto lines = readLines(output_);
        auto inner = std::find(lines.begin(), lines.end(), "end keylog");
        auto outer = std::find(lines.begin(), lines.end(), "end chain");
        EXPECT_TRUE(inner != lines.end() && outer != lines.end() && inner < outer) << readFile(output_);
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

// Standard descriptors a player never gives it: standard error a pipe whose
// reader has gone, or 0-2 closed. Print Screen neither kills the window nor
// writes into its display connection, the programs of the chain get none of
// the window's own files as theirs, and a stop signal still ends it at once.
TEST_F(WindowTest, OddStandardDescriptorsNeitherEndNorHangIt) {
    struct Case {
        const char* what;
        bool closed;  // 0-2 closed; otherwise standard error is a pipe nobody reads
    };
    for (Case c : {Case{"standard error a pipe nobody reads", false}, Case{"0-2 closed", true}}) {
        SCOPED_TRACE(c.what);
        const std::string pipe = folder_.file("pipe");
        int reader = -1;
        if (c.closed) {
            std::vector<std::string> arguments{"/bin/sh", "-c", "exec \"$0\" \"$@\" <&- >&- 2>&-",
                                               programPath("glt-window")};
            arguments.insert(arguments.end(), chain.begin(), chain.end());
            start(arguments, windowEnvironment(chainEnvironment()));
        } else {
            // Read for as long as the window starts, then never again.
            ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
            reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            errors_ = pipe;
            startChain();
        }
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty());
        if (reader >= 0) close(reader);

        // window-chain, and below it the interpreter once it has become window-keylog.
        std::vector<pid_t> programs;
        ASSERT_TRUE(waitUntil(
            [&] {
                programs = descendantsOf(window_->pid());
                return programs.size() == 2 && programName(programs[1]) == "window-keylog";
            },
            20000ms))
            << programs.size();
        for (pid_t pid : programs) {
            for (const auto& [descriptor, target] : descriptorsOf(pid)) {
                if (descriptor > 2) continue;
                EXPECT_EQ(target.find("glimmerthief-console"), std::string::npos) << pid << " " << descriptor;
                EXPECT_FALSE(target.starts_with("socket:")) << pid << " " << descriptor;
            }
        }
        ASSERT_TRUE(pressKeys(windowId_, "Print"));
        // The picture is saved first, then the line that says where is written.
        EXPECT_TRUE(waitUntil([&] { return !screenshotIn(folder_.path()).empty(); }, 20000ms));
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(window_->running()) << "Print Screen ended the window";
        window_->signal(SIGTERM);
        EXPECT_EQ(window_->wait(1500ms), 0);
        for (pid_t pid : programs) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 5000ms)) << pid;
        errors_ = folder_.file("err");
        std::error_code ignored;
        std::filesystem::remove(screenshotIn(folder_.path()), ignored);
        windowId_.clear();
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

// Another program destroys the window, or cuts its connection to the display:
// the chain still ends in order, innermost first, and the window says why.
TEST_F(WindowTest, AWindowEndedFromOutsideEndsTheChainInOrderAndSaysWhy) {
    struct Case {
        const char* what;
        std::vector<std::string> command;  // the window's id follows
        const char* said;
    };
    const std::vector<Case> cases = {
        {"destroyed", {testProgramPath("window-close"), "--destroy"}, "the window was destroyed by another program"},
        {"its client killed", {"xdotool", "windowkill"}, "lost the connection to the display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(startChain(), 0);
        windowId_ = findWindow();
        ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
        auto pids = chainPids();
        ASSERT_EQ(pids.size(), 2u) << readFile(output_) << readFile(errors_);

        std::vector<std::string> command = c.command;
        command.push_back(windowId_);
        ASSERT_TRUE(commandOutput(command));
        EXPECT_EQ(window_->wait(1500ms), 1);
        const std::string errors = readFile(errors_);
        EXPECT_NE(errors.find("glt-window: " + std::string(c.said)), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        for (pid_t pid : pids) EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 5000ms)) << pid;
        auto lines = readLines(output_);
        auto inner = std::find(lines.begin(), lines.end(), "end keylog");
        auto outer = std::find(lines.begin(), lines.end(), "end chain");
        EXPECT_TRUE(inner != lines.end() && outer != lines.end() && inner < outer) << readFile(output_);
        windowId_.clear();
        ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
    }
}

// As a script has it (--close-at-end): the window ends with its program.
TEST_F(WindowTest, EndsWithTheProgramsExitStatusOrSaysWhyItCannotStartIt) {
    struct Case {
        std::vector<std::string> program;
        int status;
        std::string error;  // what standard error says, if anything
    };
    const std::vector<Case> cases = {
        {{"/bin/sh", "-c", "exit 3"}, 3, ""},
        {{"/bin/sh", "-c", "kill -KILL $$"}, 128 + SIGKILL, ""},
        {{folder_.file("no-such-program")},
         1,
         "glt-window: cannot start " + folder_.file("no-such-program") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.back());
        std::vector<std::string> arguments{"--close-at-end"};
        arguments.insert(arguments.end(), c.program.begin(), c.program.end());
        ASSERT_GT(startWindow(arguments), 0);
        auto status = window_->wait(5000ms);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(readFile(errors_), c.error);
    }
}

// Keys prepared on standard input make the run a script's: the programs end
// when the keys run out (here at once), and the window with them, as with
// --close-at-end.
TEST_F(WindowTest, AScriptedRunEndsWithItsProgramsWithoutTheEndScreen) {
    ProcessSetup setup = windowSetup({programPath("glt-window"), programPath("GLT2")}, windowEnvironment({}));
    setup.input = Input::pipe("");
    setup.outputFile = output_;
    setup.errorFile = errors_;
    window_.emplace(startProcess(setup));
    EXPECT_EQ(window_->wait(5000ms), 0) << readFile(errors_);
}

}  // namespace

// Without a display the window says how to play headless and starts nothing.
TEST(WindowWithoutDisplay, SaysSoNamesGltDisplayNoneAndStartsNothing) {
    for (const char* display : {"DISPLAY", "DISPLAY=:97531"}) {
        SCOPED_TRACE(display);
        Process window =
            startProcess(windowSetup({programPath("glt-window"), testProgramPath("window-keylog")}, {display}));
        EXPECT_EQ(window.wait(5000ms), 1);
        std::string errors = window.errors();
        EXPECT_NE(errors.find("GLT_DISPLAY=none"), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(window.output(), "");
    }
}

TEST(WindowWithoutDisplay, WithoutAProgramShowsUsage) {
    Process window = startProcess(windowSetup({programPath("glt-window")}));
    EXPECT_EQ(window.wait(5000ms), 2);
    const std::string usage = window.errors();
    EXPECT_TRUE(
        usage.starts_with("usage: glt-window [--fullscreen] [--hold] [--arrows] [--keys=position] "
                          "[--no-notices] [--close-at-end]"))
        << usage;
    EXPECT_TRUE(usage.ends_with(" PROGRAM [ARGS]\n")) << usage;
    for (const ComfortOption& option : comfortOptions)
        EXPECT_NE(usage.find("[" + std::string(option.onWord) + "]"), std::string::npos) << option.onWord;
}
