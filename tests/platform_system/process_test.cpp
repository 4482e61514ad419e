// The system services in real processes: the probe program runs the steps it
// is given in a console of its own, with standard input and output prepared
// by the test.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "console/console.h"
#include "host/console_owner.h"
#include "support/console_run.h"

namespace {

const std::string probePath = testProgramPath("system-probe");
const std::string interpreterPath = programPath("COMMAND.COM");

// The probe can start itself through the interpreter: "system-probe ..." is
// found on PATH. It runs headless, outside any console of whatever runs the
// tests.
ProcessSetup probeSetup(std::vector<std::string> steps) {
    ProcessSetup setup;
    setup.arguments = {probePath};
    setup.arguments.insert(setup.arguments.end(), steps.begin(), steps.end());
    setup.environment = outsideAnyConsole(
        {"GLT_DISPLAY=none", "COMSPEC=" + interpreterPath, "PATH=" + testProgramFolder() + ":/usr/bin:/bin"});
    return setup;
}

ProcessOutcome runProbe(std::vector<std::string> steps) { return runProcess(probeSetup(std::move(steps))); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

std::string reportPattern(const std::string& message) {
    return "\r\n" + message + " in module Probe    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n";
}

// What the probe printed before a report, and whether the report is exactly one
// well-formed line of the message (and nothing else follows it).
void expectReport(const ProcessOutcome& outcome, const std::string& message, const std::vector<std::string>& before) {
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::size_t start = outcome.out.find("\r\n");
    ASSERT_NE(start, std::string::npos) << outcome.out;
    EXPECT_EQ(lines(outcome.out.substr(0, start)), before);
    std::string report = outcome.out.substr(start);
    EXPECT_TRUE(std::regex_match(report, std::regex(reportPattern(message)))) << report;
}

TEST(DataReader, ReadsNumbersInOrderAndReportsBadData) {
    struct Case {
        std::vector<std::string> steps;
        std::vector<std::string> numbers;
        std::string error;  // empty: none
    };
    const Case cases[] = {
        {{"read:7"}, {"1", "2", "3", "-4.5", "6", "100", "7"}, ""},
        {{"read:8"}, {"1", "2", "3", "-4.5", "6", "100", "7"}, "Syntax error"},  // "8 9"
        {{"seek:80", "read:3"}, {"5", "6"}, "Out of DATA"},
        {{"seek:81", "read:1"}, {}, "Out of DATA"},
        {{"seek:50", "read:2"}, {"10"}, "Syntax error"},  // an empty field
        {{"seek:60", "read:1"}, {}, "Syntax error"},
        {{"seek:70", "read:1"}, {}, "Overflow"},
        {{"seek:25", "read:1"}, {"7"}, ""},
        {{"seek:0", "read:1"}, {"1"}, ""},
        {{"seek:80", "read:2", "seek:20", "read:1"}, {"5", "6", "-4.5"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.steps));
        ProcessOutcome outcome = runProbe(c.steps);
        if (c.error.empty()) {
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(lines(outcome.out), c.numbers);
        } else {
            expectReport(outcome, c.error, c.numbers);
        }
    }
}

TEST(RoundToInteger, OutOfRangeIsOverflow) {
    for (const char* value : {"32767.5", "-32768.6", "40000", "1e10", "inf", "-inf", "nan"}) {
        SCOPED_TRACE(value);
        expectReport(runProbe({std::string("round:") + value}), "Overflow", {});
    }
    EXPECT_EQ(runProbe({"round:-32768.5", "round:32767.4"}).out, "-32768\n32767\n");
}

TEST(RunTimeError, RedirectedOutputGetsTheReportAndNoPrompt) {
    for (const char* number : {"5", "9", "3"}) {
        SCOPED_TRACE(number);
        ProcessOutcome outcome = runProbe({"pid", std::string("error:") + number, "pid"});
        std::string message = number == std::string("5")   ? "Illegal function call"
                              : number == std::string("9") ? "Subscript out of range"
                                                           : "Unprintable error";
        ASSERT_FALSE(lines(outcome.out).empty());
        expectReport(outcome, message, {lines(outcome.out).front()});
        EXPECT_EQ(outcome.out.find("Hit any key"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(PollKey, RedirectedInputGivesOneByteAPollAndItsEndEndsTheProgram) {
    const std::string bytes("aW\0\xff\r", 5);
    for (const Input& input : {Input::bytes(bytes), Input::pipe(bytes)}) {
        ProcessSetup setup = probeSetup({"poll:10", "pid"});
        setup.input = input;
        ProcessOutcome outcome = runProcess(setup);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(lines(outcome.out), (std::vector<std::string>{"61", "57", "00", "ff", "0d"}));
    }
}

// The child reads the bytes after its parent's; the parent goes on after them.
TEST(PollKey, AParentLeavesTheRestOfItsInputToTheChild) {
    for (const Input& input : {Input::bytes("abcdef"), Input::pipe("abcdef")}) {
        ProcessSetup setup = probeSetup({"poll:1", "run:system-probe poll:2", "poll:9"});
        setup.input = input;
        ProcessOutcome outcome = runProcess(setup);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(lines(outcome.out), (std::vector<std::string>{"61", "62", "63", "returned", "64", "65", "66"}));
    }
}

// No input prepared (nothing open, or /dev/null): keys come from the console.
TEST(PollKey, WithoutPreparedInputKeysComeFromTheConsole) {
    for (const Input& input : {Input::null(), Input::closed()}) {
        ProcessSetup setup = probeSetup({"push:a", "poll:2"});
        setup.input = input;
        EXPECT_EQ(runProcess(setup).out, "61\n-\n");
    }
}

TEST(PollKey, TakesConsoleKeysOneAPollAndSkipsKeysWithoutText) {
    ProcessOutcome outcome =
        runProbe({"poll:1", "push:wW", "key:Up", "poll:4", "key:Ctrl-Break", "poll:1", "key:Ctrl-Break", "key:F11",
                  "key:Ctrl-C", "poll:2", "key:Ctrl-Break", "key:Ctrl-Break", "push:s", "poll:1"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(lines(outcome.out), (std::vector<std::string>{"-", "77", "57", "00 48", "-", "-", "00 85", "03", "73"}));
}

TEST(PollKey, KeysTheChildLeftAreTheParents) {
    ProcessOutcome outcome = runProbe({"run:system-probe push:xyz poll:1", "poll:3"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(lines(outcome.out), (std::vector<std::string>{"78", "returned", "79", "7a", "-"}));
}

// An idle game costs almost nothing, a busy one polls on after every key,
// and a key typed into an idle one arrives at once.
TEST(PollKey, IdlesWithoutHeatAndWakesAtOnce) {
    auto figures = [](const ProcessOutcome& outcome) {
        std::istringstream stream(outcome.out);
        long polls = 0, cpu = 0;
        stream >> polls >> cpu;
        return std::pair{polls, cpu};
    };
    auto [idlePolls, idleCpu] = figures(runProbe({"rate:500"}));
    EXPECT_LT(idleCpu, 50) << idlePolls << " polls a second";
    EXPECT_GT(idlePolls, 50);  // the score line is still rewritten many times a second
    EXPECT_LT(idlePolls, 1000);

    // Keys every millisecond: each is taken at once, and a few hundred polls
    // follow it before the game waits for the next.
    auto [busyPolls, busyCpu] = figures(runProbe({"busyrate:300"}));
    EXPECT_GT(busyPolls, 100'000) << busyCpu << " ms of processor time";

    ProcessOutcome latency = runProbe({"latency:300"});
    EXPECT_LT(std::stol(latency.out), 3000) << "microseconds";
}

struct PauseCase {
    std::vector<std::string> steps;
    long shortest;
    long longest;  // ms
    std::vector<std::string> polled;
};

// 18 ticks are 988.7 ms, 36 ticks 1977.4 ms.
TEST(PauseSeconds, LastsItsTicksOrUntilAKeyIsPressed) {
    const PauseCase cases[] = {
        {{"pause:1"}, 985, 1100, {}},
        {{"pause:2"}, 1974, 2100, {}},
        {{"press:300:k", "pause:2", "poll:2"}, 290, 600, {"6b", "-"}},
        {{"press:200", "pause:2", "poll:1"}, 190, 500, {"-"}},  // Shift alone
        {{"push:q", "pause:1", "poll:2"}, 985, 1100, {"71", "-"}},
        {{"press:300", "pause:0"}, 290, 600, {}},
        {{"press:300", "pause:-5"}, 290, 600, {}},
        {{"press:300", "pause:131072"}, 290, 600, {}},
    };
    std::vector<std::thread> runs;
    std::vector<ProcessOutcome> outcomes(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        runs.emplace_back([&outcomes, &cases, i] { outcomes[i] = runProbe(cases[i].steps); });
    }
    for (auto& run : runs) run.join();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::PrintToString(cases[i].steps));
        std::vector<std::string> output = lines(outcomes[i].out);
        ASSERT_FALSE(output.empty());
        long elapsed = std::stol(output.front());
        EXPECT_GE(elapsed, cases[i].shortest);
        EXPECT_LE(elapsed, cases[i].longest);
        EXPECT_EQ(std::vector<std::string>(output.begin() + 1, output.end()), cases[i].polled);
    }
}

// With the player's hold (options bit 1): up to 3 s, or until a key pressed
// after its first half second; the keyboard is empty after it, and prepared
// standard input is not read.
TEST(HoldMessage, KeepsTheScreenUntilAKeyOrThreeSecondsAndDropsTheKeys) {
    struct HoldCase {
        std::vector<std::string> steps;
        std::string input;  // standard input, when not the console
        long shortest;
        long longest;  // ms
        std::vector<std::string> polled;
    };
    const HoldCase cases[] = {
        {{"push:q", "hold", "poll:1"}, "", 0, 2900, {"71"}},  // not asked for: at once, keys kept
        {{"options:1", "hold"}, "", 2990, 10000, {}},
        {{"options:1", "press:800:k", "hold", "poll:1"}, "", 790, 2900, {"-"}},
        {{"options:1", "press:800", "hold"}, "", 790, 2900, {}},  // Shift alone
        // A held key's repeat or a key typed ahead is dropped and ends nothing.
        {{"options:1", "press:100:k", "hold", "poll:1"}, "", 2990, 10000, {"-"}},
        {{"options:1", "push:q", "hold", "poll:1"}, "", 2990, 10000, {"-"}},
        // The arrows bit alone holds nothing.
        {{"options:2", "hold"}, "", 0, 2900, {}},
        {{"options:1", "hold", "poll:2"}, "ab", 2990, 10000, {"61", "62"}},
    };
    std::vector<std::thread> runs;
    std::vector<ProcessOutcome> outcomes(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        runs.emplace_back([&outcomes, &cases, i] {
            ProcessSetup setup = probeSetup(cases[i].steps);
            if (!cases[i].input.empty()) setup.input = Input::bytes(cases[i].input);
            outcomes[i] = runProcess(setup);
        });
    }
    for (auto& run : runs) run.join();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::PrintToString(cases[i].steps));
        std::vector<std::string> output = lines(outcomes[i].out);
        ASSERT_FALSE(output.empty()) << outcomes[i].err;
        long elapsed = std::stol(output.front());
        EXPECT_GE(elapsed, cases[i].shortest);
        EXPECT_LT(elapsed, cases[i].longest);
        EXPECT_EQ(std::vector<std::string>(output.begin() + 1, output.end()), cases[i].polled);
    }
}

// Closing the window ends every wait of every program, innermost first.
TEST(Shutdown, EndsPollsPausesAndTheWaitForAChild) {
    for (const std::vector<std::string>& steps : {std::vector<std::string>{"shutdown:100", "pollall"},
                                                  {"shutdown:100", "pause:0"},
                                                  {"shutdown:100", "pause:100"},
                                                  {"options:1", "shutdown:100", "hold"},
                                                  {"run:system-probe shutdown:100 pause:0", "pid"}}) {
        SCOPED_TRACE(testing::PrintToString(steps));
        auto start = std::chrono::steady_clock::now();
        ProcessOutcome outcome = runProbe(steps);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    // Also a program reading a pipe that stays silent.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ProcessSetup setup = probeSetup({"shutdown:100", "pollall"});
    setup.input = Input::from(ends[0]);
    setup.timeout = std::chrono::seconds(2);
    ProcessOutcome outcome = runProcess(setup);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.timedOut);
    close(ends[0]);
    close(ends[1]);
}

TEST(RunProgramAndWait, InterpreterProblemsAreIllegalFunctionCalls) {
    const TempFolder folder;
    writeFile(folder.file("plain"), "not a program");
    for (const std::string& comspec :
         {std::string("/nonexistent/COMMAND.COM"), folder.path(), folder.file("plain"), std::string()}) {
        SCOPED_TRACE(comspec);
        ProcessSetup setup = probeSetup({"run:GLT2.exe"});
        setup.environment.push_back("COMSPEC=" + comspec);
        expectReport(runProcess(setup), "Illegal function call", {});
    }
    expectReport(runProbe({"run:#125"}), "Illegal function call", {});
}

TEST(RunProgramAndWait, AMissingProgramIsTheInterpretersToReport) {
    for (std::string steps : {"run:#124", "run:GLT9.exe"}) {
        ProcessOutcome outcome = runProbe({steps, "pid"});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(lines(outcome.out).front(), "returned");
        EXPECT_EQ(lines(outcome.out).size(), 2u);
        EXPECT_TRUE(outcome.err.starts_with("COMMAND.COM: ")) << outcome.err;
        EXPECT_EQ(lines(outcome.err).size(), 1u);
    }
    ProcessOutcome empty = runProbe({"run:"});
    EXPECT_EQ(empty.out, "returned\n");
    EXPECT_EQ(empty.err, "");
}

// A level on its Window starts a lost level again after one poll, over and
// over: the parent's polls between its children are no idle spell, so the
// 300th start is as quick as the third (after 256 of them the parent once
// slept 10 ms on every poll). Each child polls once, as a level played
// does, so no start waits.
TEST(RunProgramAndWait, AReturningChildStartsTheParentsIdleWatchAfresh) {
    ProcessSetup setup = probeSetup({"rerun:300:system-probe poll:1"});
    setup.timeout = std::chrono::seconds(60);
    ProcessOutcome outcome = runProcess(setup);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::string expected;
    for (int child = 0; child < 300; ++child) expected += "-\n";
    EXPECT_EQ(outcome.out, expected + "slept 0\n");
}

// Without COMSPEC the interpreter is COMMAND.COM beside the program.
TEST(RunProgramAndWait, FindsTheInterpreterBesideTheProgram) {
    const TempFolder folder;
    std::filesystem::copy_file(probePath, folder.file("system-probe"));
    std::filesystem::copy_file(interpreterPath, folder.file("COMMAND.COM"));
    ProcessSetup setup = probeSetup({"run:system-probe.exe pid", "pid"});
    setup.arguments[0] = folder.file("system-probe");
    setup.environment.insert(setup.environment.end(), {"COMSPEC", "PATH=/usr/bin:/bin"});
    ProcessOutcome outcome = runProcess(setup);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> output = lines(outcome.out);
    ASSERT_EQ(output.size(), 3u) << outcome.out << outcome.err;
    EXPECT_EQ(output[1], "returned");
    EXPECT_NE(output[0], output[2]);

    // Only the name COMSPEC in upper case names the interpreter.
    setup.environment.insert(setup.environment.end(), {"comspec=/nonexistent", "COMSPECS=/nonexistent"});
    EXPECT_EQ(lines(runProcess(setup).out).size(), 3u);

    std::filesystem::remove(folder.file("COMMAND.COM"));
    expectReport(runProcess(setup), "Illegal function call", {});
}

// A program started with no console hands its process to the window beside it,
// which creates the console and starts the program again as its child.
TEST(StartProgram, WithoutAConsoleBecomesTheWindow) {
    const TempFolder folder;
    std::filesystem::copy_file(probePath, folder.file("system-probe"));
    writeProgram(folder.file("glt-window"), "#!/bin/sh\necho \"window $$ $*\"\n");
    ProcessSetup setup = probeSetup({"pid"});
    setup.arguments[0] = folder.file("system-probe");
    setup.environment.push_back("GLT_DISPLAY");
    Process windowed = startProcess(setup);
    EXPECT_EQ(windowed.finish().out,
              "window " + std::to_string(windowed.pid()) + " " + folder.file("system-probe") + "\n");

    setup.environment.push_back("GLT_DISPLAY=none");
    Process headless = startProcess(setup);
    EXPECT_EQ(headless.finish().out, std::to_string(headless.pid()) + "\n");
}

TEST(StartProgram, AConsoleThatIsNoConsoleEndsWithOneLine) {
    for (const char* value : {"abc", "", "-1", "0", "99", "2x"}) {
        SCOPED_TRACE(value);
        ProcessSetup setup = probeSetup({"pid"});
        setup.environment.push_back(std::string(consoleVariable) + "=" + value);
        ProcessOutcome outcome = runProcess(setup);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(lines(outcome.err).size(), 1u) << outcome.err;
        EXPECT_TRUE(outcome.err.starts_with("Probe: " + std::string(consoleVariable))) << outcome.err;
    }
}

// A program whose parent has already gone does nothing at all.
TEST(StartProgram, EndsAtOnceWhenItsParentHasGone) {
    const HostConsole console = freshConsole();
    // Started by the test, which is there.
    ProcessOutcome outcome = startOnConsole(console, probeSetup({"pid"})).finish(std::chrono::seconds(10));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.out.empty());
    // Handed down as if by a program that has gone: process 1 started none of ours.
    ProcessSetup orphan = probeSetup({"pid"});
    orphan.environment.insert(orphan.environment.end(),
                              {std::string(consoleVariable) + "=" + std::to_string(console.descriptor()),
                               std::string(parentVariable) + "=1"});
    outcome = runProcess(orphan);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
}

// The pid a probe's child writes first, once it has; 0 after five seconds.
pid_t childSaid(const Process& parent) {
    pid_t child = 0;
    waitUntil(
        [&] {
            const std::string output = parent.output();
            if (output.ends_with('\n')) child = std::stoi(output);
            return child != 0;
        },
        std::chrono::seconds(5));
    return child;
}

TEST(StartProgram, KillingTheParentLeavesNoChildBehind) {
    Process parent = startProcess(probeSetup({"run:system-probe pid pause:0"}));
    const pid_t child = childSaid(parent);
    ASSERT_NE(child, 0);
    EXPECT_FALSE(processGone(child));
    parent.signal(SIGKILL);
    parent.finish();
    const bool gone = waitUntil([&] { return processGone(child); }, std::chrono::seconds(1));
    EXPECT_TRUE(gone);
    if (!gone) kill(child, SIGKILL);
}

// The program started gets the break-key setting found at start; the one that
// waits for it lets a Ctrl-C at the terminal pass, as the child does.
TEST(RunProgramAndWait, TheChildStartsWithTheBreakKeySettingFoundAtStart) {
    for (bool ignored : {false, true}) {
        ProcessSetup setup = probeSetup({"interrupt", "run:system-probe interrupt"});
        setup.interruptIgnored = ignored;
        std::string expected = ignored ? "ignored" : "default";
        EXPECT_EQ(runProcess(setup).out, expected + "\n" + expected + "\nreturned\n");
    }

    Process parent = startProcess(probeSetup({"run:system-probe pid press:600 pause:0", "pid"}));
    const pid_t child = childSaid(parent);
    ASSERT_NE(child, 0);
    parent.signal(SIGINT);
    kill(child, SIGINT);
    const ProcessOutcome outcome = parent.finish();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(lines(outcome.out).size(), 4u);  // child pid, its pause, returned, parent pid
}

// With a person at the console the report asks for a key; keys typed before
// the prompt are dropped, and the answering key is taken, so neither reaches
// the program that started the failing one.
class PersonAtTheConsole : public testing::TestWithParam<const char*> {};

TEST_P(PersonAtTheConsole, IsAskedForAKey) {
    PseudoTerminal terminal;
    terminal.makeRaw();
    // Standard output is the terminal and standard input /dev/null: both count
    // as the console.
    ProcessSetup setup = probeSetup(
        {std::string("run:system-probe push:ab ") + GetParam() + ":400:z error:9", "poll:2", "row:2", "row:4"});
    setup.outputFile = terminal.path();
    auto start = std::chrono::steady_clock::now();
    Process probe = startProcess(setup);
    std::string seen;
    std::optional<int> status;
    while (!(status = probe.wait(std::chrono::milliseconds(5)))) seen += terminal.readAvailable();
    auto elapsed = std::chrono::steady_clock::now() - start;
    seen += terminal.readAvailable();
    EXPECT_EQ(status, 0);
    EXPECT_GE(elapsed, std::chrono::milliseconds(400));
    // The report and the prompt also appear on the game's screen, from the cursor.
    std::string shown =
        "\nSubscript out of range in module Probe    at address [0-9A-F]{4}:[0-9A-F]{4}"
        "\nHit any key to return to system\n";
    EXPECT_TRUE(std::regex_match(seen, std::regex(reportPattern("Subscript out of range") +
                                                  "\r\nHit any key to return to system\r\nreturned\n-\n-" + shown)))
        << testing::PrintToString(seen);
}

// Either order of a key's press and its entry: the answer is the prompt's.
INSTANTIATE_TEST_SUITE_P(RunTimeError, PersonAtTheConsole, testing::Values("press", "countfirst"),
                         [](const auto& info) {
                             return std::string(info.param) == "press" ? "EntryFirst" : "PressCountedFirst";
                         });

}  // namespace
