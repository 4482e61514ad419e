// Limits a user or a service manager may set: the driver, the window and the
// programs then fail in one line that names the cause, with status 1, rather
// than aborting, dying of a signal or blaming the display.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "hardening.h"

namespace {

// The descriptor limit that leaves a program started here exactly one free
// descriptor, as "ulimit -n 4" does a program started from a shell: the limit
// bounds the numbers, not the count. The program has 0-2 and whatever this
// test inherited without close-on-exec (ctest, make or a CI runner may hand
// down any, with gaps between them); one free number lies below the limit.
int limitLeavingOneFree() {
    std::set<int> open{0, 1, 2};
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename().string());
        const int flags = fcntl(descriptor, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) open.insert(descriptor);
    }
    int free = 0;
    int number = 0;
    for (; free < 2; ++number) {
        if (!open.contains(number)) ++free;
    }
    return number - 1;
}

TEST(LimitFaults, OneLineNamesTheLimitAndTheStatusIsOne) {
    // One descriptor free, as "ulimit -n 4" leaves a program started from a shell.
    const std::string oneFree = "-n " + std::to_string(limitLeavingOneFree());
    struct Case {
        const char* what;
        const char* limit;  // the shell's ulimit arguments
        std::vector<std::string> program;
        EnvironmentChanges environment;
        const char* said;  // the start of the one line on standard error
        bool needsWindow = false;
    };
    const std::vector<std::string> driver{programPath("glt-console"), "--graphics", programPath("GLT2"), "idle",
                                          "close"};
    const Case cases[] = {
        // No thread can have a stack that large: the driver's output copier cannot start.
        {"the driver without a thread",
         "-s 214748364800",
         driver,
         {},
         "glt-console: cannot start the thread that copies the program's output"},
        {"the driver under a file-size limit", "-f 8", driver, {}, "glt-console: cannot size the console"},
        {"a headless level under a file-size limit",
         "-f 8",
         {programPath("GLT2")},
         {"GLT_DISPLAY=none"},
         "GLT2: cannot size the console"},
        {"the window with one descriptor free",
         oneFree.c_str(),
         {programPath("glt-window"), programPath("GLT2")},
         {},
         "glt-window: cannot open a window: it needs 4 free file descriptors",
         true},
        {"a level opening its window with one descriptor free",
         oneFree.c_str(),
         {programPath("GLT2")},
         {"GLT_DISPLAY"},
         "glt-window: cannot open a window: it needs 4 free file descriptors",
         true},
    };
    const bool window = std::filesystem::exists(programPath("glt-window"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsWindow && !window) continue;  // built without the window
        const std::string mark = uniqueMark();
        ProcessSetup setup;
        setup.arguments = {"/bin/sh", "-c", std::string("ulimit ") + c.limit + " && exec \"$0\" \"$@\""};
        setup.arguments.insert(setup.arguments.end(), c.program.begin(), c.program.end());
        setup.environment = chainEnvironment(mark, c.environment);
        const ProcessOutcome run = runProcess(setup);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.err.starts_with(c.said)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
    }
}

}  // namespace
