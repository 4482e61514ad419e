// The chain of level programs when a child dies, when one cannot start, when
// the console closes with four levels loaded, and over many rounds.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "hardening.h"
#include "host/console_owner.h"
#include "host/options.h"
#include "host/typing.h"
#include "platform/keyboard.h"
#include "support/level_walks.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The running child of `parent` that is the program `name`, or 0.
pid_t childProgram(pid_t parent, std::string_view name) {
    for (pid_t child : childrenOf(parent)) {
        if (!processGone(child) && programName(child) == name) return child;
    }
    return 0;
}

std::string keysStep(const std::string& keys) { return "keys:" + keys; }

// Level 1 past the intro and won: level 2 runs as its child.
std::vector<std::string> intoLevel2() { return {"keys: ", "idle", keysStep(winningWalk(level1)), "idle"}; }

// A level program killed outright in the middle of its play ends like any
// other end of a child: its parent starts it afresh on its next pass.
TEST(ChainFaults, AChildKilledMidPlayIsStartedAgain) {
    const TempFolder folder;
    const std::string mark = uniqueMark();
    std::vector<std::string> steps = intoLevel2();
    const std::string walk = chairWalk(level2);
    steps.push_back(keysStep(walk.substr(0, 1)));
    steps.insert(steps.end(), {"idle", "sleep:3000", "idle", "png:" + folder.file("after.png"), "close"});
    steps.insert(steps.begin(), {"--timeout", "60", programPath("GLT1")});
    Process console = startConsole(steps, chainEnvironment(mark));

    const pid_t level1Program = console.child();
    ASSERT_NE(level1Program, 0);
    pid_t first = 0;
    ASSERT_TRUE(waitUntil([&] { return (first = childProgram(level1Program, "GLT2")) != 0; }, 20s, 1ms));
    // Past the move and into the driver's sleep.
    std::this_thread::sleep_for(700ms);
    ASSERT_EQ(kill(first, SIGKILL), 0);
    pid_t second = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            second = childProgram(level1Program, "GLT2");
            return second != 0 && second != first;
        },
        2s, 1ms));
    EXPECT_FALSE(processGone(level1Program));

    const ProcessOutcome run = console.finish();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find(" in module "), std::string::npos) << run.out;

    // The screen is that of level 2 started afresh.
    const ProcessOutcome fresh =
        runConsole({"--graphics", programPath("GLT2"), "idle", "png:" + folder.file("fresh.png"), "close"},
                   chainEnvironment(mark));
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    const PngImage after = readPng(folder.file("after.png"));
    const PngImage expected = readPng(folder.file("fresh.png"));
    ASSERT_EQ(after.width, 320);
    EXPECT_TRUE(after.pixels == expected.pixels);
    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
}

// Closing the console with four level programs loaded ends them all, the
// innermost first, each with status 0, within the second the driver grants
// before it kills (a kill would show as status 137 here and in the log).
TEST(ChainFaults, ClosingEndsFourLevelsInnermostFirst) {
    const TempFolder folder;
    const std::string mark = uniqueMark();
    const std::string log = folder.file("commands.log");
    std::vector<std::string> steps{"--timeout", "60", programPath("GLT1")};
    for (const std::string& step : intoLevel2()) steps.push_back(step);
    steps.insert(steps.end(), {keysStep(winningWalk(level2)), "idle", keysStep(winningWalk(level3)), "idle", "close"});
    const auto closing = Clock::now();
    const ProcessOutcome run = runConsole(steps, loggedChainEnvironment(mark, log));
    const auto ended = Clock::now();
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const std::vector<CommandEnd> ends = readCommandLog(log);
    ASSERT_EQ(commandsOf(ends), (std::vector<std::string>{"Intro.exe", "GLT4.exe", "GLT3.exe", "GLT2.exe"}));
    for (const CommandEnd& end : ends) EXPECT_EQ(end.status, 0) << end.command;
    // Each was the child of the next one out.
    EXPECT_EQ(ends[1].parent, ends[2].pid);
    EXPECT_EQ(ends[2].parent, ends[3].pid);
    EXPECT_EQ(ends[3].parent, ends[0].parent);
    EXPECT_LT(ends[1].end, ends[2].end);
    EXPECT_LT(ends[2].end, ends[3].end);
    EXPECT_LT(std::chrono::nanoseconds(ends[3].end - ends[1].end), 1s);
    EXPECT_LT(ended - closing, 60s);

    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        EXPECT_EQ(entry.path().filename().string().find("glimmerthief"), std::string::npos) << entry.path();
    }
}

// Types the keys one at a time, each once the one before it was taken.
void typeEach(ConsoleMemory& memory, std::string_view keys) {
    for (char c : keys) {
        ASSERT_TRUE(waitUntil([&] { return waitsForKeys(memory); }, 10s));
        ASSERT_TRUE(typeKey(memory, *keyForCharacter(static_cast<unsigned char>(c))));
    }
}

// The starts of a command the logging interpreter has seen end.
std::size_t startsOf(const std::string& log, std::string_view command) {
    const std::vector<CommandEnd> ends = readCommandLog(log);
    return static_cast<std::size_t>(
        std::count_if(ends.begin(), ends.end(), [&](const CommandEnd& end) { return end.command == command; }));
}

// Another program changes the console's version while level 2 plays: level
// 3, started on the win, cannot attach. That is a failed start, not a lost
// house: said once, started again on the parent's next passes, but each time
// after a pause that grows to a few seconds, so that the processor stays
// idle. Once the console is whole again, the next start plays.
TEST(ChainFaults, AChildThatCannotStartIsSaidOnceAndStartedAgainAfterAGrowingPause) {
    const TempFolder folder;
    const std::string mark = uniqueMark();
    const std::string log = folder.file("commands.log");
    HostConsole console = freshConsole(DisplayMode::Graphics);
    ConsoleMemory& memory = console.memory();
    ProcessSetup setup;
    setup.arguments = {programPath("GLT2")};
    setup.environment = loggedChainEnvironment(mark, log);
    Process level = startOnConsole(console, setup);

    const std::string walk = winningWalk(level2);
    typeEach(memory, walk.substr(0, walk.size() - 1));
    ASSERT_TRUE(waitUntil([&] { return waitsForKeys(memory); }, 10s));
    memory.version = consoleVersion + 1;
    const auto busyBefore = processorTimeWithEndedChildren(level.pid());
    typeEach(memory, walk.substr(walk.size() - 1));
    std::this_thread::sleep_for(3s);
    const auto busy = processorTimeWithEndedChildren(level.pid()) - busyBefore;
    const std::size_t starts = startsOf(log, "GLT3.exe");
    std::printf("3 s of failed starts: %zu starts, %lld ms of the processor\n", starts,
                static_cast<long long>(busy.count()));
    // 0, 0.25, 0.75 and 1.75 s after the win; a busy machine may make it fewer.
    EXPECT_GE(starts, 2u);
    EXPECT_LE(starts, 5u);
    // Each start costs a few ms (some 35 ms under a sanitizer); the loop cost a whole core.
    EXPECT_LT(busy, 600ms);
    const std::string said = level.errors();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said.substr(0, 2000);
    EXPECT_TRUE(said.starts_with("GLT3: ")) << said.substr(0, 2000);
    EXPECT_NE(said.find("holds no console of this version"), std::string::npos) << said.substr(0, 2000);
    // The console tells the host, for as long as it lasts.
    EXPECT_EQ(innermostProgram(memory), "GLT2");
    EXPECT_GE(memory.failedStarts.load(), 2u);
    EXPECT_LE(memory.failedStarts.load(), 5u);
    EXPECT_EQ(failedStartNotice(memory), "GLT3 did not start; trying again");

    // The console whole again: within the longest pause, level 3 plays.
    memory.version = consoleVersion;
    EXPECT_TRUE(waitUntil([&] { return innermostProgram(memory) == "GLT3"; }, 8s));
    EXPECT_EQ(failedStartNotice(memory), "");
    requestShutdown(memory);
    EXPECT_EQ(level.wait(2s), 0) << level.errors();
    EXPECT_EQ(level.errors(), said);
    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
}

// A start that ends before its first poll with status 0, over and over: the
// interpreter is /bin/true, the next level ends at once, or an interpreter
// that does not exec the real one makes every program find a parent it
// does not know and end. From the second such end in a row each start
// waits, as a failed one does: the processor stays idle. (A level on its
// Window starts the next one on every pass; unpaced, that cost a whole core.)
TEST(ChainFaults, StartsThatEndAtOnceWithStatusZeroArePaced) {
    struct Case {
        const char* what;
        EnvironmentChanges environment;
        std::string level;  // the level 2 program that runs
    };
    const TempFolder folder;
    const std::string ownLevel = folder.file("GLT2");
    std::filesystem::copy_file(programPath("GLT2"), ownLevel);
    std::filesystem::copy_file(programPath("COMMAND.COM"), folder.file("COMMAND.COM"));
    writeProgram(folder.file("GLT3"), "#!/bin/sh\nexit 0\n");
    writeProgram(folder.file("wrapper"), "#!/bin/sh\n" + programPath("COMMAND.COM") + " \"$@\"\n");
    const Case cases[] = {
        {"COMSPEC=/bin/true", {"COMSPEC=/bin/true"}, programPath("GLT2")},
        {"a level 3 that ends at once", {}, ownLevel},
        {"an interpreter that does not exec", {"COMSPEC=" + folder.file("wrapper")}, programPath("GLT2")},
    };
    const std::string walk = winningWalk(level2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string mark = uniqueMark();
        HostConsole console = freshConsole(DisplayMode::Graphics);
        ConsoleMemory& memory = console.memory();
        ProcessSetup setup;
        setup.arguments = {c.level};
        setup.environment = chainEnvironment(mark, c.environment);
        Process level = startOnConsole(console, setup);
        typeEach(memory, walk.substr(0, walk.size() - 1));
        ASSERT_TRUE(waitUntil([&] { return waitsForKeys(memory); }, 10s));
        const auto busyBefore = processorTimeWithEndedChildren(level.pid());
        typeEach(memory, walk.substr(walk.size() - 1));
        std::this_thread::sleep_for(3s);
        const auto busy = processorTimeWithEndedChildren(level.pid()) - busyBefore;
        std::printf("%s: 3 s on the Window, %lld ms of the processor\n", c.what, static_cast<long long>(busy.count()));
        // Five starts at most, a few ms each (some 35 ms under a sanitizer); unpaced, three seconds.
        EXPECT_LT(busy, 800ms);
        EXPECT_EQ(innermostProgram(memory), "GLT2");
        requestShutdown(memory);
        EXPECT_EQ(level.wait(5s), 0) << level.errors();
        EXPECT_EQ(level.errors(), "");
        EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
    }
}

// Clean quick ends say nothing, so the failure that follows them still says
// why, once: an interpreter that ends at once twice, then runs the real one,
// which finds no level 3. (The retries' quiet mark, set from the first
// paced start on, used to silence it for good.)
TEST(ChainFaults, AFailureAfterCleanQuickEndsIsStillSaidOnce) {
    const TempFolder folder;
    const std::string mark = uniqueMark();
    const std::string starts = folder.file("starts");
    std::filesystem::copy_file(programPath("GLT2"), folder.file("GLT2"));
    std::filesystem::copy_file(programPath("COMMAND.COM"), folder.file("COMMAND.COM"));
    writeProgram(folder.file("interpreter"), "#!/bin/sh\necho >>'" + starts + "'\n[ $(wc -l <'" + starts +
                                                 "') -le 2 ] && exit 0\nexec '" + folder.file("COMMAND.COM") +
                                                 "' \"$@\"\n");
    HostConsole console = freshConsole(DisplayMode::Graphics);
    ConsoleMemory& memory = console.memory();
    ProcessSetup setup;
    setup.arguments = {folder.file("GLT2")};
    setup.environment = chainEnvironment(mark, {"COMSPEC=" + folder.file("interpreter"), "PATH=/usr/bin:/bin"});
    Process level = startOnConsole(console, setup);
    typeEach(memory, winningWalk(level2));
    // Two clean ends, then failures: the third and the fourth start.
    EXPECT_TRUE(waitUntil([&] { return readLines(starts).size() >= 4; }, 10s));
    const std::string said = level.errors();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.starts_with("COMMAND.COM: ")) << said;
    requestShutdown(memory);
    EXPECT_EQ(level.wait(5s), 0) << level.errors();
    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
}

struct Sample {
    Clock::time_point at;
    pid_t level2 = 0;
    std::size_t children = 0;     // of level 1, zombies included
    std::size_t descendants = 0;  // of the driver
    std::size_t level1Descriptors = 0;
    std::size_t driverDescriptors = 0;
    long level1KiB = 0;
    long driverKiB = 0;
};

// Level 2 lost on a chair two hundred times, each time started again by
// level 1: nothing piles up, in processes, descriptors or memory. The rounds
// are too quick to watch one by one; the driver pauses after the tenth and
// after the last, and those quiet moments are compared.
TEST(ChainFaults, TwoHundredLostRoundsLeaveNothingBehind) {
    constexpr int rounds = 200;
    constexpr int warmRounds = 10;
    const std::string mark = uniqueMark();
    std::vector<std::string> steps{"--timeout", "170", programPath("GLT1")};
    for (const std::string& step : intoLevel2()) steps.push_back(step);
    const std::string chair = keysStep(chairWalk(level2));
    for (int i = 0; i < rounds; ++i) {
        steps.insert(steps.end(), {chair, "idle"});
        if (i + 1 == warmRounds || i + 1 == rounds) steps.push_back("sleep:1000");
    }
    steps.push_back("close");
    Process console = startConsole(steps, chainEnvironment(mark));
    const pid_t level1Program = console.child();
    ASSERT_NE(level1Program, 0);

    std::vector<Sample> samples;
    std::set<pid_t> level2Programs;
    while (!processGone(level1Program)) {
        Sample sample{Clock::now()};
        const std::vector<pid_t> children = childrenOf(level1Program);
        sample.children = children.size();
        for (pid_t child : children) {
            if (programName(child) == "GLT2") sample.level2 = child;
        }
        sample.descendants = descendantsOf(console.pid()).size();
        sample.level1Descriptors = descriptorsOf(level1Program).size();
        sample.driverDescriptors = descriptorsOf(console.pid()).size();
        sample.level1KiB = residentKiB(level1Program);
        sample.driverKiB = residentKiB(console.pid());
        if (processGone(level1Program)) break;
        if (sample.level2 != 0) level2Programs.insert(sample.level2);
        samples.push_back(sample);
        std::this_thread::sleep_for(1ms);
    }
    const ProcessOutcome run = console.finish();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find(" in module "), std::string::npos) << run.out;

    // A scan of /proc is no snapshot: it may catch one level 2 ending and
    // the next starting.
    for (const Sample& sample : samples) {
        EXPECT_LE(sample.children, 1u);
        EXPECT_LE(sample.descendants, 3u);
    }
    // The middle of each stretch of at least 600 ms with one level 2.
    std::vector<Sample> quiet;
    for (std::size_t first = 0; first < samples.size();) {
        std::size_t last = first;
        while (last + 1 < samples.size() && samples[last + 1].level2 == samples[first].level2) ++last;
        if (samples[first].level2 != 0 && samples[last].at - samples[first].at >= 600ms) {
            quiet.push_back(samples[(first + last) / 2]);
        }
        first = last + 1;
    }
    ASSERT_EQ(quiet.size(), 2u) << level2Programs.size();
    const Sample& early = quiet.front();
    const Sample& late = quiet.back();
    EXPECT_NE(early.level2, late.level2);
    EXPECT_EQ(early.descendants, 2u);
    EXPECT_EQ(late.descendants, 2u);
    EXPECT_EQ(late.level1Descriptors, early.level1Descriptors);
    EXPECT_EQ(late.driverDescriptors, early.driverDescriptors);
    // A sanitizer holds freed memory back for a while; its leak check at the
    // end of each program stands in for this one.
    if (!sanitized()) {
        EXPECT_LE(late.level1KiB - early.level1KiB, 256);
        EXPECT_LE(late.driverKiB - early.driverKiB, 256);
    }
    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
}

// Whether the program names a dynamic loader (has a PT_INTERP header).
bool dynamicallyLinked(const std::string& path) {
    const std::string elf = readFile(path);
    if (elf.size() < 64 ||
        elf.compare(0, 4,
                    "\x7F"
                    "ELF") != 0 ||
        elf[4] != 2)
        return true;
    auto field = [&](std::size_t at, std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t(static_cast<unsigned char>(elf[at + i])) << (8 * i);
        return value;
    };
    const std::uint64_t headers = field(32, 8);
    const std::uint64_t headerSize = field(54, 2);
    const std::uint64_t count = field(56, 2);
    for (std::uint64_t i = 0; i < count && headers + (i + 1) * headerSize <= elf.size(); ++i) {
        if (field(headers + i * headerSize, 4) == 3) return true;
    }
    return false;
}

// One level program played to its end under valgrind's memcheck: no invalid
// access, no use of uninitialised memory, no leak.
TEST(ChainFaults, ALevelProgramIsCleanUnderValgrind) {
    if (sanitized()) GTEST_SKIP() << "the programs are built with a sanitizer, which valgrind cannot run";
    if (findProgram("valgrind").empty()) GTEST_SKIP() << "valgrind is not installed";
    const TempFolder folder;
    // Memcheck cannot take over the allocator of a statically linked
    // program: then the same level 2, linked dynamically, stands in.
    const std::string program = dynamicallyLinked(programPath("GLT2")) ? programPath("GLT2") : hardeningProgram("GLT2");
    const std::string script = folder.file("GLT2-under-valgrind");
    writeProgram(script, "#!/bin/sh\nexec valgrind --quiet --error-exitcode=1 --leak-check=full " + program + "\n");
    const ProcessOutcome run =
        runConsole({"--graphics", "--timeout", "150", script, "idle", keysStep(chairWalk(level2)), "exit"},
                   chainEnvironment(uniqueMark()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

}  // namespace
