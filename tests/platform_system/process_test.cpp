// The system services in real processes: the probe program runs the steps it
// is given in a console of its own, with standard input and output prepared
// by the test.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "host/host.h"
#include "platform/console.h"
#include "run_process.h"

namespace {

const std::string probePath = std::string(GLT_TEST_BIN) + "/system-probe";
const std::string interpreterPath = std::string(GLT_PROGRAM_DIR) + "/COMMAND.COM";

// The probe can start itself through the interpreter: "system-probe ..." is
// found on PATH.
ProcessSetup probeSetup(std::vector<std::string> steps) {
    ProcessSetup setup;
    setup.arguments = {probePath};
    setup.arguments.insert(setup.arguments.end(), steps.begin(), steps.end());
    setup.environment["COMSPEC"] = interpreterPath;
    setup.environment["PATH"] = std::string(GLT_TEST_BIN) + ":/usr/bin:/bin";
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
void expectReport(const ProcessOutcome& outcome, const std::string& message,
                  const std::vector<std::string>& before) {
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.errors;
    std::size_t start = outcome.output.find("\r\n");
    ASSERT_NE(start, std::string::npos) << outcome.output;
    EXPECT_EQ(lines(outcome.output.substr(0, start)), before);
    std::string report = outcome.output.substr(start);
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
            EXPECT_EQ(outcome.exitStatus, 0);
            EXPECT_EQ(lines(outcome.output), c.numbers);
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
    EXPECT_EQ(runProbe({"round:-32768.5", "round:32767.4"}).output, "-32768\n32767\n");
}

TEST(RunTimeError, RedirectedOutputGetsTheReportAndNoPrompt) {
    for (const char* number : {"5", "9", "3"}) {
        SCOPED_TRACE(number);
        ProcessOutcome outcome = runProbe({"pid", std::string("error:") + number, "pid"});
        std::string message = number == std::string("5") ? "Illegal function call"
                              : number == std::string("9") ? "Subscript out of range"
                                                           : "Unprintable error";
        ASSERT_FALSE(lines(outcome.output).empty());
        expectReport(outcome, message, {lines(outcome.output).front()});
        EXPECT_EQ(outcome.output.find("Hit any key"), std::string::npos);
        EXPECT_EQ(outcome.errors, "");
    }
}

TEST(PollKey, RedirectedInputGivesOneByteAPollAndItsEndEndsTheProgram) {
    for (auto input : {ProcessSetup::Input::File, ProcessSetup::Input::Pipe}) {
        ProcessSetup setup = probeSetup({"poll:10", "pid"});
        setup.input = input;
        setup.inputBytes = std::string("aW\0\xff\r", 5);
        ProcessOutcome outcome = runProcess(setup);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(lines(outcome.output), (std::vector<std::string>{"61", "57", "00", "ff", "0d"}));
    }
}

// The child reads the bytes after its parent's; the parent goes on after them.
TEST(PollKey, AParentLeavesTheRestOfItsInputToTheChild) {
    for (auto input : {ProcessSetup::Input::File, ProcessSetup::Input::Pipe}) {
        ProcessSetup setup = probeSetup({"poll:1", "run:system-probe poll:2", "poll:9"});
        setup.input = input;
        setup.inputBytes = "abcdef";
        ProcessOutcome outcome = runProcess(setup);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(lines(outcome.output),
                  (std::vector<std::string>{"61", "62", "63", "returned", "64", "65", "66"}));
    }
}

// No input prepared (nothing open, or /dev/null): keys come from the console.
TEST(PollKey, WithoutPreparedInputKeysComeFromTheConsole) {
    for (auto input : {ProcessSetup::Input::Null, ProcessSetup::Input::Closed}) {
        ProcessSetup setup = probeSetup({"push:a", "poll:2"});
        setup.input = input;
        EXPECT_EQ(runProcess(setup).output, "61\n-\n");
    }
}

TEST(PollKey, TakesConsoleKeysOneAPollAndSkipsKeysWithoutText) {
    ProcessOutcome outcome = runProbe({"poll:1", "push:wW", "key:Up", "poll:4", "key:Ctrl-Break",
                                       "poll:1", "key:Ctrl-Break", "key:F11", "key:Ctrl-C", "poll:2",
                                       "key:Ctrl-Break", "key:Ctrl-Break", "push:s", "poll:1"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(lines(outcome.output), (std::vector<std::string>{"-", "77", "57", "00 48", "-", "-",
                                                               "00 85", "03", "73"}));
}

TEST(PollKey, KeysTheChildLeftAreTheParents) {
    ProcessOutcome outcome = runProbe({"run:system-probe push:xyz poll:1", "poll:3"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.errors;
    EXPECT_EQ(lines(outcome.output), (std::vector<std::string>{"78", "returned", "79", "7a", "-"}));
}

// An idle game costs almost nothing, a busy one polls fast, and a key typed
// into an idle one arrives at once.
TEST(PollKey, IdlesWithoutHeatAndWakesAtOnce) {
    auto figures = [](const ProcessOutcome& outcome) {
        std::istringstream stream(outcome.output);
        long polls = 0, cpu = 0;
        stream >> polls >> cpu;
        return std::pair{polls, cpu};
    };
    auto [idlePolls, idleCpu] = figures(runProbe({"rate:500"}));
    EXPECT_LT(idleCpu, 50) << idlePolls << " polls a second";
    EXPECT_GT(idlePolls, 50);  // the score line is still rewritten many times a second
    EXPECT_LT(idlePolls, 1000);

    auto [busyPolls, busyCpu] = figures(runProbe({"busyrate:300"}));
    EXPECT_GT(busyPolls, 1'000'000) << busyCpu << " ms of processor time";

    ProcessOutcome latency = runProbe({"latency:300"});
    EXPECT_LT(std::stol(latency.output), 3000) << "microseconds";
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
        std::vector<std::string> output = lines(outcomes[i].output);
        ASSERT_FALSE(output.empty());
        long elapsed = std::stol(output.front());
        EXPECT_GE(elapsed, cases[i].shortest);
        EXPECT_LE(elapsed, cases[i].longest);
        EXPECT_EQ(std::vector<std::string>(output.begin() + 1, output.end()), cases[i].polled);
    }
}

// Closing the window ends every wait of every program, innermost first.
TEST(Shutdown, EndsPollsPausesAndTheWaitForAChild) {
    for (std::vector<std::string> steps : {std::vector<std::string>{"shutdown:100", "pollall"},
                                           {"shutdown:100", "pause:0"},
                                           {"shutdown:100", "pause:100"},
                                           {"run:system-probe shutdown:100 pause:0", "pid"}}) {
        SCOPED_TRACE(testing::PrintToString(steps));
        auto start = std::chrono::steady_clock::now();
        ProcessOutcome outcome = runProbe(steps);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.output, "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    // Also a program reading a pipe that stays silent.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ProcessSetup setup = probeSetup({"shutdown:100", "pollall"});
    setup.input = ProcessSetup::Input::Descriptor;
    setup.inputDescriptor = ends[0];
    setup.timeout = std::chrono::seconds(2);
    ProcessOutcome outcome = runProcess(setup);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_FALSE(outcome.timedOut);
    close(ends[0]);
    close(ends[1]);
}

TEST(RunProgramAndWait, InterpreterProblemsAreIllegalFunctionCalls) {
    std::string folder = makeTemporaryFolder();
    writeFile(folder + "/plain", "not a program");
    for (std::string comspec : {std::string("/nonexistent/COMMAND.COM"), folder, folder + "/plain", std::string()}) {
        SCOPED_TRACE(comspec);
        ProcessSetup setup = probeSetup({"run:GLT2.exe"});
        setup.environment["COMSPEC"] = comspec;
        expectReport(runProcess(setup), "Illegal function call", {});
    }
    removeFolder(folder);
    expectReport(runProbe({"run:#125"}), "Illegal function call", {});
}

TEST(RunProgramAndWait, AMissingProgramIsTheInterpretersToReport) {
    for (std::string steps : {"run:#124", "run:GLT9.exe"}) {
        ProcessOutcome outcome = runProbe({steps, "pid"});
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(lines(outcome.output).front(), "returned");
        EXPECT_EQ(lines(outcome.output).size(), 2u);
        EXPECT_TRUE(outcome.errors.starts_with("COMMAND.COM: ")) << outcome.errors;
        EXPECT_EQ(lines(outcome.errors).size(), 1u);
    }
    ProcessOutcome empty = runProbe({"run:"});
    EXPECT_EQ(empty.output, "returned\n");
    EXPECT_EQ(empty.errors, "");
}

// Without COMSPEC the interpreter is COMMAND.COM beside the program.
TEST(RunProgramAndWait, FindsTheInterpreterBesideTheProgram) {
    std::string folder = makeTemporaryFolder();
    std::filesystem::copy_file(probePath, folder + "/system-probe");
    std::filesystem::copy_file(interpreterPath, folder + "/COMMAND.COM");
    ProcessSetup setup = probeSetup({"run:system-probe.exe pid", "pid"});
    setup.arguments[0] = folder + "/system-probe";
    setup.environment["COMSPEC"] = std::nullopt;
    setup.environment["PATH"] = "/usr/bin:/bin";
    ProcessOutcome outcome = runProcess(setup);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.errors;
    std::vector<std::string> output = lines(outcome.output);
    ASSERT_EQ(output.size(), 3u) << outcome.output << outcome.errors;
    EXPECT_EQ(output[1], "returned");
    EXPECT_NE(output[0], output[2]);

    // Only the name COMSPEC in upper case names the interpreter.
    setup.environment["comspec"] = "/nonexistent";
    setup.environment["COMSPECS"] = "/nonexistent";
    EXPECT_EQ(lines(runProcess(setup).output).size(), 3u);

    std::filesystem::remove(folder + "/COMMAND.COM");
    expectReport(runProcess(setup), "Illegal function call", {});
    removeFolder(folder);
}

// A program started with no console hands its process to the window beside it,
// which creates the console and starts the program again as its child.
TEST(StartProgram, WithoutAConsoleBecomesTheWindow) {
    std::string folder = makeTemporaryFolder();
    std::filesystem::copy_file(probePath, folder + "/system-probe");
    writeFile(folder + "/glt-window", "#!/bin/sh\necho \"window $$ $*\"\n", true);
    ProcessSetup setup = probeSetup({"pid"});
    setup.arguments[0] = folder + "/system-probe";
    setup.environment["GLT_DISPLAY"] = std::nullopt;
    pid_t pid = startProcess(setup, folder + "/out", folder + "/err");
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(readFile(folder + "/out"), "window " + std::to_string(pid) + " " + folder + "/system-probe\n");

    setup.environment["GLT_DISPLAY"] = "none";
    pid = startProcess(setup, folder + "/out", folder + "/err");
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(readFile(folder + "/out"), std::to_string(pid) + "\n");
    removeFolder(folder);
}

TEST(StartProgram, AConsoleThatIsNoConsoleEndsWithOneLine) {
    for (const char* value : {"abc", "", "-1", "0", "99", "2x"}) {
        SCOPED_TRACE(value);
        ProcessSetup setup = probeSetup({"pid"});
        setup.environment["GLT_CONSOLE"] = value;
        ProcessOutcome outcome = runProcess(setup);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(lines(outcome.errors).size(), 1u) << outcome.errors;
        EXPECT_TRUE(outcome.errors.starts_with("Probe: GLT_CONSOLE")) << outcome.errors;
    }
}

// A program whose parent has already gone does nothing at all.
TEST(StartProgram, EndsAtOnceWhenItsParentHasGone) {
    auto console = HostConsole::create();
    ASSERT_TRUE(console) << console.error();
    for (auto [parent, runs] : {std::pair{std::to_string(getpid()), true}, {"1", false}}) {
        ProcessSetup setup = probeSetup({"pid"});
        setup.environment["GLT_CONSOLE"] = std::to_string(console->descriptor());
        setup.environment["GLT_PARENT"] = parent;
        ProcessOutcome outcome = runProcess(setup);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.output.empty(), !runs) << outcome.output;
    }
}

bool processGone(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return true;
    std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'Z';
}

TEST(StartProgram, KillingTheParentLeavesNoChildBehind) {
    std::string folder = makeTemporaryFolder();
    pid_t parent = startProcess(probeSetup({"run:system-probe pid pause:0"}), folder + "/out", folder + "/err");
    pid_t child = 0;
    for (int i = 0; i < 500 && child == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string output = readFile(folder + "/out");
        if (output.ends_with('\n')) child = std::stoi(output);
    }
    ASSERT_NE(child, 0);
    EXPECT_FALSE(processGone(child));
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gone = processGone(child);
    }
    EXPECT_TRUE(gone);
    if (!gone) kill(child, SIGKILL);
    removeFolder(folder);
}

// The program started gets the break-key setting found at start; the one that
// waits for it lets a Ctrl-C at the terminal pass, as the child does.
TEST(RunProgramAndWait, TheChildStartsWithTheBreakKeySettingFoundAtStart) {
    for (bool ignored : {false, true}) {
        ProcessSetup setup = probeSetup({"interrupt", "run:system-probe interrupt"});
        setup.interruptIgnored = ignored;
        std::string expected = ignored ? "ignored" : "default";
        EXPECT_EQ(runProcess(setup).output, expected + "\n" + expected + "\nreturned\n");
    }

    std::string folder = makeTemporaryFolder();
    pid_t parent = startProcess(probeSetup({"run:system-probe pid press:600 pause:0", "pid"}),
                                folder + "/out", folder + "/err");
    pid_t child = 0;
    for (int i = 0; i < 500 && child == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string output = readFile(folder + "/out");
        if (output.ends_with('\n')) child = std::stoi(output);
    }
    ASSERT_NE(child, 0);
    kill(parent, SIGINT);
    kill(child, SIGINT);
    int status = 0;
    waitpid(parent, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> output = lines(readFile(folder + "/out"));
    EXPECT_EQ(output.size(), 4u);  // child pid, its pause, returned, parent pid
    removeFolder(folder);
}

// With a person at the console the report asks for a key; keys typed before
// the prompt are dropped, and the answering key is taken, so neither reaches
// the program that started the failing one.
class PersonAtTheConsole : public testing::TestWithParam<const char*> {};

TEST_P(PersonAtTheConsole, IsAskedForAKey) {
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    std::string terminalPath = ptsname(terminal);
    int side = open(terminalPath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    termios settings{};
    tcgetattr(side, &settings);
    cfmakeraw(&settings);
    tcsetattr(side, TCSANOW, &settings);

    std::string folder = makeTemporaryFolder();
    // Standard output is the terminal and standard input /dev/null: both count
    // as the console.
    ProcessSetup setup = probeSetup({std::string("run:system-probe push:ab ") + GetParam() + ":400:z error:9", "poll:2", "row:2", "row:4"});
    auto start = std::chrono::steady_clock::now();
    pid_t pid = startProcess(setup, terminalPath, folder + "/err");
    std::string seen;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        char buffer[256];
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        ssize_t count = read(terminal, buffer, sizeof buffer);
        if (count > 0) seen.append(buffer, static_cast<std::size_t>(count));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    for (char buffer[256]; ;) {
        ssize_t count = read(terminal, buffer, sizeof buffer);
        if (count <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    close(side);
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GE(elapsed, std::chrono::milliseconds(400));
    // The report and the prompt also appear on the game's screen, from the cursor.
    std::string shown = "\nSubscript out of range in module Probe    at address [0-9A-F]{4}:[0-9A-F]{4}"
                        "\nHit any key to return to system\n";
    EXPECT_TRUE(std::regex_match(seen, std::regex(reportPattern("Subscript out of range") +
                                                  "\r\nHit any key to return to system\r\nreturned\n-\n-" +
                                                  shown)))
        << testing::PrintToString(seen);
    removeFolder(folder);
}

// Either order of a key's press and its entry: the answer is the prompt's.
INSTANTIATE_TEST_SUITE_P(RunTimeError, PersonAtTheConsole, testing::Values("press", "countfirst"));

}  // namespace
