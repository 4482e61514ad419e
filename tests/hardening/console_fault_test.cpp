// A console that is no console, or that another process scribbles over while
// a program runs: one clear line on standard error, status 1, no crash and no
// hang. And the console itself: private to its user, never a file by a path.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "console/console.h"
#include "hardening.h"
#include "host/typing.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Level 2 started on whatever the descriptor names, handed to it as its console.
Process levelOnDescriptor(int descriptor) {
    ProcessSetup setup;
    setup.arguments = {programPath("GLT2")};
    setup.environment = outsideAnyConsole({"COMSPEC", std::string(consoleVariable) + "=" + std::to_string(descriptor)});
    return startProcess(setup);
}

// Level 2 as a program of the chain on a console of the test's.
Process levelOnConsole(const HostConsole& console) {
    ProcessSetup setup;
    setup.arguments = {programPath("GLT2")};
    setup.environment = {"COMSPEC"};
    return startOnConsole(console, setup);
}

// A sealed memory file with nothing in it.
int emptyMemoryFile() {
    const int fd = memfd_create("not-a-console", MFD_ALLOW_SEALING);
    if (fd >= 0 && fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) != 0) return -1;
    return fd;
}

void expectOneLine(Process& level, std::string_view contains) {
    const std::optional<int> status = level.wait(10s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, 1) << level.errors();
    EXPECT_EQ(level.output(), "");
    const std::string err = level.errors();
    EXPECT_TRUE(err.starts_with("GLT2: ")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(err.ends_with("\n")) << err;
    EXPECT_NE(err.find(contains), std::string::npos) << err;
}

// What tests/process already refuses (files of the wrong kind or size, a bad
// header, the mode, the ring) is not repeated here: these are the rest, met
// by a real level program.
TEST(ConsoleFaults, ABrokenConsoleEndsTheProgramWithOneLine) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    auto broken = [](std::function<void(ConsoleMemory&)> breakIt) {
        return [breakIt = std::move(breakIt)] {
            HostConsole real = freshConsole();
            breakIt(real.memory());
            return dup(real.descriptor());
        };
    };
    const struct {
        const char* what;
        std::function<int()> open;
        const char* says;
    } cases[] = {
        {"a pipe", [&] { return dup(pipeEnds[0]); }, "not a console"},
        {"an empty memory file", emptyMemoryFile, "not a console"},
        {"cursor row 0", broken([](ConsoleMemory& m) { m.cursorRow.store(0); }), "cursor"},
        {"cursor row 26", broken([](ConsoleMemory& m) { m.cursorRow.store(26); }), "cursor"},
        {"cursor column 82", broken([](ConsoleMemory& m) { m.cursorColumn.store(82); }), "cursor"},
        {"column 42 of 40", broken([](ConsoleMemory& m) {
             m.mode.store(0);
             m.cursorColumn.store(42);
         }),
         "cursor"},
        {"ring taken ahead of typed", broken([](ConsoleMemory& m) { m.ringTail.store(1); }), "key ring"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = c.open();
        ASSERT_GE(fd, 0);
        Process level = levelOnDescriptor(fd);
        expectOneLine(level, c.says);
        close(fd);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// The same while the program plays: another process may write any byte at
// any moment. Bytes it only mirrors (the cursor) change nothing for it.
TEST(ConsoleFaults, ScribblingWhileItPlays) {
    const struct {
        const char* what;
        std::function<void(ConsoleMemory&)> breakIt;
        const char* says;  // nullptr: it keeps playing
    } cases[] = {
        {"ring positions", [](ConsoleMemory& m) { m.ringTail.store(m.ringHead.load() + 100); }, "key ring"},
        {"mode", [](ConsoleMemory& m) { m.mode.store(77); }, "display mode 77"},
        {"cursor",
         [](ConsoleMemory& m) {
             m.cursorRow.store(1000);
             m.cursorColumn.store(0);
         },
         nullptr},
        {"magic", [](ConsoleMemory& m) { m.magic = 0; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostConsole console = freshConsole();
        ConsoleMemory& memory = console.memory();
        Process level = levelOnConsole(console);
        const auto until = Clock::now() + 10s;
        while (memory.emptyPolls.load() < 3 && Clock::now() < until) std::this_thread::sleep_for(1ms);
        ASSERT_GE(memory.emptyPolls.load(), 3u) << "never polled: " << level.errors();
        c.breakIt(memory);
        if (c.says != nullptr) {
            expectOneLine(level, c.says);
            continue;
        }
        EXPECT_FALSE(level.wait(300ms).has_value()) << level.errors();
        // Still at play: a key still moves the robber, and the close still ends it.
        const std::uint32_t changes = memory.changes.load();
        typeKey(memory, KeyEntry{0x20, 'd'});
        const auto moved = Clock::now() + 5s;
        while (memory.changes.load() == changes && Clock::now() < moved) std::this_thread::sleep_for(1ms);
        EXPECT_NE(memory.changes.load(), changes);
        requestShutdown(memory);
        EXPECT_EQ(level.wait(5s), std::optional<int>(0)) << level.errors();
        EXPECT_EQ(level.errors(), "");
    }
}

// The console reaches a program only as an inherited descriptor of a memory
// file, readable and writable by its user alone and sealed against resizing;
// no path (under /dev/shm, /tmp or anywhere) ever names it. Whatever ran the
// test may hand down open files of any name (ctest its log, in a build folder
// that may well be called glimmerthief-1.0.0): the console is told from them
// by what it is, the very file the program was handed.
TEST(ConsoleFaults, TheConsoleIsPrivate) {
    const std::string mark = uniqueMark();
    Process console =
        startConsole({"--graphics", programPath("GLT2"), "idle", "sleep:3000", "close"}, chainEnvironment(mark));
    const pid_t program = console.child();
    ASSERT_NE(program, 0);
    std::this_thread::sleep_for(300ms);
    const std::optional<std::string> named = environmentValue(program, consoleVariable);
    ASSERT_TRUE(named.has_value());
    const int descriptor = std::stoi(*named);
    auto descriptorPath = [](pid_t pid, int fd) {
        return "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    };
    const std::string path = descriptorPath(program, descriptor);
    struct stat handed {};
    ASSERT_EQ(stat(path.c_str(), &handed), 0);
    EXPECT_TRUE(S_ISREG(handed.st_mode));
    EXPECT_EQ(handed.st_mode & 07777, 0600u);
    EXPECT_EQ(handed.st_size, static_cast<off_t>(sizeof(ConsoleMemory)));

    for (pid_t pid : {program, console.pid()}) {
        SCOPED_TRACE(pid);
        bool found = false;
        for (const auto& [fd, target] : descriptorsOf(pid)) {
            EXPECT_FALSE(target.starts_with("/dev/shm")) << fd << " " << target;
            struct stat st {};
            if (stat(descriptorPath(pid, fd).c_str(), &st) != 0) continue;
            if (st.st_dev != handed.st_dev || st.st_ino != handed.st_ino) continue;
            found = true;
            // Opened by no path: the kernel names it by the memory file's own name.
            EXPECT_EQ(target, "/memfd:glimmerthief-console (deleted)") << fd;
        }
        EXPECT_TRUE(found);
    }
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const int seals = fcntl(fd, F_GET_SEALS);
    EXPECT_EQ(seals & (F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL), F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    EXPECT_NE(ftruncate(fd, 0), 0);
    close(fd);

    if (getuid() == 0) {
        // Another user cannot reach it, not even through /proc.
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(open(path.c_str(), O_RDONLY) < 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const ProcessOutcome run = console.finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
}

}  // namespace
