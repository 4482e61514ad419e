// The console is input like any other: a program handed a console descriptor that
// names no valid console, or a console whose bytes make no sense, says so in
// one line and ends with status 1. And the key ring holds 15 keys, no more.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "console/console.h"
#include "host/console_owner.h"
#include "host/typing.h"
#include "platform/keyboard.h"
#include "process_programs.h"

namespace {

// A descriptor the test programs inherit (not close-on-exec), closed at the end.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// A memfd the size of a console holding a copy of a fresh console's bytes,
// changed by `spoil`, sealed as asked.
int consoleLikeMemfd(std::size_t size, bool sealed, const std::function<void(ConsoleMemory&)>& spoil) {
    int fd = memfd_create("not-a-console", MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    const HostConsole fresh = freshConsole();
    std::size_t mapped = std::max(size, sizeof(ConsoleMemory));
    if (ftruncate(fd, static_cast<off_t>(mapped)) != 0) return -1;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return -1;
    std::memcpy(p, &fresh.memory(), sizeof(ConsoleMemory));
    spoil(*static_cast<ConsoleMemory*>(p));
    munmap(p, mapped);
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) return -1;
    if (sealed && fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) != 0) return -1;
    return fd;
}

// TECHO handed the value as its console's descriptor.
ProcessOutcome runEchoWithConsole(const std::string& value) {
    return runProgram(processProgram("TECHO"), {},
                      outsideAnyConsole({std::string(consoleVariable) + "=" + value, "GLT_DISPLAY=none"}));
}

void expectOneLineAndStatusOne(const ProcessOutcome& run) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("TECHO: ")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
}

class BadConsoleName : public ::testing::TestWithParam<std::string> {};

TEST_P(BadConsoleName, IsOneLineAndStatusOne) { expectOneLineAndStatusOne(runEchoWithConsole(GetParam())); }

// 0 is standard input (/dev/null); 99 is not open. A case is named by its
// value (Minus1 for -1), the empty one Empty.
INSTANTIATE_TEST_SUITE_P(Values, BadConsoleName, ::testing::Values("", "abc", "-1", "3x", "99", "0"),
                         [](const auto& info) -> std::string {
                             if (info.param.empty()) return "Empty";
                             return info.param[0] == '-' ? "Minus" + info.param.substr(1) : info.param;
                         });

struct BadConsoleCase {
    const char* name;
    std::function<int()> make;
};
void PrintTo(const BadConsoleCase& c, std::ostream* out) { *out << c.name; }

class BadConsoleFile : public ::testing::TestWithParam<BadConsoleCase> {};

TEST_P(BadConsoleFile, IsOneLineAndStatusOne) {
    Descriptor console(GetParam().make());
    ASSERT_GE(console.fd, 0);
    expectOneLineAndStatusOne(runEchoWithConsole(std::to_string(console.fd)));
}

auto keep = [](ConsoleMemory&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConsoleFile,
    ::testing::Values(
        BadConsoleCase{"OrdinaryFile",
                       [] {
                           std::FILE* file = std::tmpfile();
                           int fd = dup(fileno(file));
                           std::fclose(file);
                           return ftruncate(fd, sizeof(ConsoleMemory)) == 0 ? fd : -1;
                       }},
        BadConsoleCase{"UnsealedMemfd", [] { return consoleLikeMemfd(sizeof(ConsoleMemory), false, keep); }},
        BadConsoleCase{"TooSmall", [] { return consoleLikeMemfd(sizeof(ConsoleMemory) - 4096, true, keep); }},
        BadConsoleCase{"TooLarge", [] { return consoleLikeMemfd(sizeof(ConsoleMemory) + 4096, true, keep); }},
        BadConsoleCase{"BadMagic",
                       [] {
                           return consoleLikeMemfd(sizeof(ConsoleMemory), true,
                                                   [](ConsoleMemory& m) { m.magic = 0x12345678; });
                       }},
        BadConsoleCase{"OtherVersion",
                       [] {
                           return consoleLikeMemfd(sizeof(ConsoleMemory), true,
                                                   [](ConsoleMemory& m) { m.version = consoleVersion + 1; });
                       }},
        BadConsoleCase{
            "SizeFieldWrong",
            [] { return consoleLikeMemfd(sizeof(ConsoleMemory), true, [](ConsoleMemory& m) { m.size = 1; }); }},
        // Valid as a file, but its bytes make no sense once read.
        BadConsoleCase{
            "ModeOutOfRange",
            [] { return consoleLikeMemfd(sizeof(ConsoleMemory), true, [](ConsoleMemory& m) { m.mode.store(77); }); }},
        BadConsoleCase{"RingPositionsApart",
                       [] {
                           return consoleLikeMemfd(sizeof(ConsoleMemory), true, [](ConsoleMemory& m) {
                               m.ringHead.store(1000);
                               m.ringTail.store(3);
                           });
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyRing, HoldsFifteenKeysAndDropsTheRestUntouched) {
    HostConsole owned = freshConsole();
    ConsoleMemory& memory = owned.memory();
    std::string expected;
    for (char c = 'a'; c < 'a' + 14; ++c) {
        ASSERT_TRUE(typeKey(memory, *keyForCharacter(static_cast<unsigned char>(c))));
        char line[32];
        std::snprintf(line, sizeof line, "echo key %02X\n", c);
        expected += line;
    }
    ASSERT_TRUE(typeKey(memory, *keyForName("Esc")));
    expected += "echo key 1B\n";
    for (char c : std::string("xyz")) {
        EXPECT_FALSE(typeKey(memory, *keyForCharacter(static_cast<unsigned char>(c))));
    }
    EXPECT_EQ(keysWaiting(memory), keyRingCapacity);

    ProcessSetup echo;
    echo.arguments = {processProgram("TECHO")};
    echo.environment = {"GLT_DISPLAY=none"};
    const ProcessOutcome run = startOnConsole(owned, echo).finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

}  // namespace
