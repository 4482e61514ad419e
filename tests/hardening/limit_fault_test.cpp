// Limits a user or a service manager may set: the driver, the window and the
// programs then fail in one line that names the cause, with status 1, rather
// than aborting, dying of a signal or blaming the display.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "hardening.h"
#include "support/display.h"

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

// Address space and stack limits from what no program can load under to what
// each runs under: every program either runs as without them, or says in
// one line why it cannot start (status 1), or the system's loader does
// before any of the game's code runs (status 127). Never an abort or a
// signal: the window ended with std::system_error under ulimit -v 40000
// (its threads asked for stacks of the stack limit's size, 8 MiB), the
// driver with SIGSEGV under ulimit -s 64 (its copier's buffer was larger
// than such a stack). A sanitizer's run-time needs an address space of its
// own, so the address space rows are for unsanitized builds only.
TEST(LimitFaults, UnderTightLimitsEachProgramRunsOrSaysOneLine) {
    const bool window = std::filesystem::exists(programPath("glt-window")) && !findProgram("Xvfb").empty();
    std::optional<VirtualDisplay> display;
    if (window) display.emplace();
    struct Case {
        const char* name;  // what its own line starts with
        const char* limit;
        std::vector<int> values;  // KiB
        std::vector<std::string> program;
        bool needsWindow = false;
    };
    const std::vector<std::string> driver{programPath("glt-console"), "--graphics", programPath("GLT2"), "idle",
                                          "close"};
    const std::vector<std::string> windowed{programPath("glt-window"), "--close-at-end", "/bin/true"};
    const Case cases[] = {
        {"glt-console", "-s", {32, 64, 128, 214748364}, driver},
        {"glt-console", "-v", {5000, 5500, 6000, 6500, 7000, 8000, 10000}, driver},
        {"glt-window", "-s", {32, 64, 128}, windowed, true},
        {"glt-window", "-v", {20000, 25000, 30000, 35000, 40000, 45000, 50000}, windowed, true},
    };
    for (const Case& c : cases) {
        if (c.needsWindow && (!window || sanitized())) continue;  // SDL's leaks at exit are a sanitizer's report
        if (std::string_view(c.limit) == "-v" && sanitized()) continue;
        if (c.needsWindow) {
            ASSERT_FALSE(display->name().empty()) << display->error();
        }
        for (const int value : c.values) {
            const std::string limit = std::string(c.limit) + " " + std::to_string(value);
            SCOPED_TRACE(std::string(c.name) + " under ulimit " + limit);
            const std::string mark = uniqueMark();
            ProcessSetup setup;
            setup.arguments = {"/bin/sh", "-c", "ulimit " + limit + " && exec \"$0\" \"$@\""};
            setup.arguments.insert(setup.arguments.end(), c.program.begin(), c.program.end());
            EnvironmentChanges environment{"WAYLAND_DISPLAY", "GLT_DISPLAY"};
            if (display) environment.push_back("DISPLAY=" + display->name());
            setup.environment = chainEnvironment(mark, environment);
            const ProcessOutcome run = runProcess(setup);
            const bool oneLine = std::count(run.err.begin(), run.err.end(), '\n') == 1;
            const bool ran = run.status == 0 && run.err.empty();
            const bool said = run.status == 1 && oneLine && run.err.starts_with(std::string(c.name) + ": ");
            // The system's loader gave up before the program ran: a library
            // it could not map, or (with more libraries mapped, as a build
            // with other flags has them) no room for the first thread's TLS.
            const bool loaderSaid = run.status == 127 && oneLine &&
                                    (run.err.find("error while loading shared libraries") != std::string::npos ||
                                     run.err.find("cannot allocate TLS data structures") != std::string::npos);
            std::printf("%s under ulimit %s: %s\n", c.name, limit.c_str(),
                        ran ? "runs" : run.err.substr(0, run.err.find('\n')).c_str());
            EXPECT_TRUE(ran || said || loaderSaid) << "status " << run.status << ": " << run.err;
            EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
        }
    }
}

}  // namespace
