// Input that no player types: an interpreter that is missing or broken, a
// megabyte of random bytes on standard input, and keys as fast as they come.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <random>

#include "hardening.h"

namespace {

// An interpreter that cannot start is error 5 (tests/process and
// tests/platform_system try a missing file, a folder, a file that cannot run
// and an empty name); one that starts and then dies by a signal is like any
// other end of it: level 1 goes on from its intro to its house.
TEST(InputFaults, AnInterpreterThatCrashesIsLikeAnyEndOfIt) {
    const TempFolder folder;
    const ProcessOutcome run =
        runConsole({programPath("GLT1"), "idle", "dump:" + folder.file("screen.json"), "close"},
                   chainEnvironment(uniqueMark(), {"COMSPEC=" + hardeningProgram("hardening-crash")}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const ScreenDump screen = readDump(folder.file("screen.json"));
    EXPECT_EQ(screen.mode, "graphics");
    EXPECT_EQ(screen.text[2].substr(26, 10), "Score: 0  ");
}

// Whatever bytes come in, every program of the chain ends with status 0 by
// the time the input runs out (level 1 ends there, or earlier on Esc, a
// chair or the window).
TEST(InputFaults, AMegabyteOfRandomInputEndsCleanly) {
    const TempFolder folder;
    std::mt19937 random(20260101);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    writeFile(folder.file("input"), bytes);
    const std::string log = folder.file("commands.log");
    const std::string mark = uniqueMark();
    const ProcessOutcome run =
        runConsole({"--stdin", folder.file("input"), "--timeout", "120", programPath("GLT1"), "exit"},
                   loggedChainEnvironment(mark, log));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find(" in module "), std::string::npos) << run.out;
    const std::vector<CommandEnd> ends = readCommandLog(log);
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.front().command, "Intro.exe");
    for (const CommandEnd& end : ends) EXPECT_EQ(end.status, 0) << end.command;
    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
}

// A FIFO nobody writes to as the programs' input: the driver's timeout still
// counts, instead of the driver waiting for a writer before it looks at it.
TEST(InputFaults, AFifoWithNoWriterEndsAtTheTimeout) {
    const TempFolder folder;
    const std::string fifo = folder.file("keys");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ProcessSetup setup;
    setup.arguments = {programPath("glt-console"), "--stdin", fifo, "--timeout", "1", programPath("GLT1"), "exit"};
    setup.environment = chainEnvironment(uniqueMark());
    setup.timeout = std::chrono::seconds(10);
    const ProcessOutcome run = runProcess(setup);
    EXPECT_FALSE(run.timedOut) << "the driver hung";
    EXPECT_EQ(run.status, 124) << run.err;
    EXPECT_NE(run.err.find("timed out after 1 s"), std::string::npos) << run.err;
}

// Ten thousand keys typed as fast as the driver can, named keys among them:
// every key that gives a text arrives once, in the order typed. (The driver
// waits for room in the ring; a full ring dropping keys is the ring's own test.)
TEST(InputFaults, TenThousandKeysArriveInOrder) {
    constexpr int keys = 10'000;
    std::mt19937 random(7);
    const struct {
        const char* typed;
        const char* logged;  // hex of the key text; empty: none
    } named[] = {{"{Up}", "0048"},  {"{F12}", "0086"},    {"{Ctrl-C}", "03"}, {"{Esc}", "1B"},
                 {"{Enter}", "0D"}, {"{Ctrl-Break}", ""}, {"{Shift}", ""},    {"{{", "7B"}};
    std::string typed;
    std::string expected;
    for (int i = 0; i < keys; ++i) {
        if (random() % 8 == 0) {
            const auto& key = named[random() % std::size(named)];
            typed += key.typed;
            if (*key.logged != '\0') expected += std::string(key.logged) + "\n";
        } else {
            const char character = static_cast<char>('a' + random() % 26);
            typed += character;
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(character));
            expected += std::string(hex) + "\n";
        }
    }
    const ProcessOutcome run =
        runConsole({"--timeout", "120", hardeningProgram("hardening-keylog"), "keys:" + typed, "idle", "close"},
                   chainEnvironment(uniqueMark()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.size(), expected.size());
    EXPECT_TRUE(run.out == expected);
}

}  // namespace
