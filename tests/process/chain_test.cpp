// Programs that start one another through the interpreter, run by glt-console:
// one screen and one keyboard for the chain, standard input and output,
// the interpreter's failures, and how every program of a chain ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "process_programs.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Seconds, as the driver's --timeout takes them. A chain that hangs then fails with status 124
// instead of blocking the suite.
const std::string timeout = "10";
// The address may vary, so any two groups of four upper-case hex digits pass; the two blanks after
// the module name and both line ends must match exactly.
const std::regex errorFiveReport("\r\nIllegal function call in module TPARENT  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");

// Options must stand before the program and steps after it, so the two lists go in on either side
// of TPARENT. A COMSPEC from the caller lands after the default one in chainEnvironment's list.
ProcessOutcome runParent(const std::vector<std::string>& steps, const EnvironmentChanges& environment,
                         const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"--timeout", timeout, processProgram("TPARENT")});
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return runConsole(arguments, chainEnvironment(environment));
}

TEST(Chain, AChildDrawsOnTheScreenItsParentShows) {
    TempFolder folder;
    // The saves stand between idle and the Esc because they must catch the screen while the parent
    // is still polling, after the child has drawn and gone.
    ProcessOutcome run = runParent(
        {"idle", "dump:" + folder.file("screen.json"), "png:" + folder.file("screen.png"), "keys:{Esc}", "exit"},
        {"TPARENT_GRAPHICS=1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "parent runs TCHILD\nparent back\nparent key 1B\n");

    ScreenDump dump = readDump(folder.file("screen.json"));
    EXPECT_EQ(dump.mode, "graphics");
    EXPECT_EQ(dump.text[1].substr(0, 8), "  CHILD ");
    // Column 2 is the C of CHILD, after the two leading blanks.
    EXPECT_EQ(dump.colour[1][2], 14);
    // Pixel (100, 150) lies in the 8 by 8 cell at column 100 / 8 = 12 and row 150 / 8 = 18, both
    // counted from 0. A single pixel matches no glyph, so the cell reads as '?'.
    EXPECT_EQ(dump.text[150 / 8][100 / 8], '?');  // the child's lone pixel
    PngImage png = readPng(folder.file("screen.png"));
    EXPECT_EQ(png.index(100, 150), 4);
    EXPECT_EQ(png.index(101, 150), 0);
}

TEST(Chain, KeysTheChildLeavesAreReadByItsParent) {
    // All three keys are typed in one step, but the child reads only the a (61). The b (62) and
    // the Esc (1B) must outlive it in the shared ring and reach the parent in their order.
    ProcessOutcome run = runParent({"keys:ab{Esc}", "exit"}, {"TCHILD_ACTION=key"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "parent runs TCHILD\nchild key 61\nparent back\nparent key 62\nparent key 1B\n");
}

struct CommandCase {
    const char* name;
    EnvironmentChanges environment;
    // True when the parent should stop with the error report, false when it should carry on after
    // the command.
    bool errorFive;
};
// GoogleTest finds this overload by the argument's type and shows the case's name in place of its
// raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class ChainCommand : public ::testing::TestWithParam<CommandCase> {};

// The Esc is typed at once; a parent that goes on takes it after the command.
TEST_P(ChainCommand, EitherGoesOnOrReportsErrorFiveWithoutAPrompt) {
    const CommandCase& c = GetParam();
    ProcessOutcome run = runParent({"keys:{Esc}", "exit"}, c.environment);
    // Both outcomes end with status 0, so the status cannot tell them apart; only the output below
    // can.
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.errorFive) {
        EXPECT_TRUE(std::regex_search(run.out, errorFiveReport)) << run.out;
        EXPECT_TRUE(run.out.ends_with("\r\n")) << run.out;
        EXPECT_EQ(run.out.find("parent back"), std::string::npos);
        // Standard output is a pipe, not the console: no key prompt.
        EXPECT_EQ(run.out.find("Hit any key"), std::string::npos);
    } else {
        EXPECT_TRUE(run.out.ends_with("parent back\nparent key 1B\n")) << run.out;
        EXPECT_EQ(run.out.find("Illegal function call"), std::string::npos);
        EXPECT_FALSE(run.err.empty());  // the interpreter's own message
    }
}

// A missing program still leaves the parent running, since the interpreter itself started; a
// COMSPEC that names no file or a folder gives error five. The two long commands mark the limit:
// 124 characters still go through, 125 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainCommand,
    ::testing::Values(CommandCase{"MissingProgram", {"TPARENT_COMMAND=NOSUCH.exe"}, false},
                      CommandCase{"CommandOf124", {"TPARENT_COMMAND=" + std::string(124, 'X')}, false},
                      CommandCase{"CommandOf125", {"TPARENT_COMMAND=" + std::string(125, 'X')}, true},
                      CommandCase{"ComspecNamesNoFile", {"COMSPEC=/nonexistent/COMMAND.COM"}, true},
                      CommandCase{"ComspecNamesAFolder", {"COMSPEC=/"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct InputCase {
    const char* name;
    std::string bytes;
    std::string out;
};
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class ChainInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(ChainInput, FileBytesArePolledOneByOneAndItsEndEndsTheProgram) {
    const InputCase& c = GetParam();
    TempFolder folder;
    writeFile(folder.file("input"), c.bytes);
    // No steps but exit: only the input can end the program in time.
    ProcessOutcome run =
        runConsole({"--stdin", folder.file("input"), "--timeout", timeout, processProgram("TECHO"), "exit"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so neither the end of the input nor a byte after Esc may add a
    // line.
    EXPECT_EQ(run.out, c.out);
}

// Binary passes its length of 6 because a plain C string would end at the leading zero byte. Its
// 0D and 0A must arrive as two separate keys, untranslated. In StopsAtEsc the literal is split so
// that the b is not taken as a further digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainInput,
    ::testing::Values(InputCase{"Empty", "", ""},
                      InputCase{"Text", "wasd", "echo key 77\necho key 61\necho key 73\necho key 64\n"},
                      InputCase{"Binary", std::string("\0\xFF\r\n\x1A\x03", 6),
                                "echo key 00\necho key FF\necho key 0D\necho key 0A\necho key 1A\necho key 03\n"},
                      InputCase{"StopsAtEsc",
                                "a\x1b"
                                "b",
                                "echo key 61\necho key 1B\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Killed processes may take a moment to vanish, so this polls for up to three seconds instead of
// looking once.
bool noneLeft(const std::string& mark) {
    return waitUntil([&] { return processesMarked(mark).empty(); }, 3s);
}

// Line n (from 0) of what glt-console writes, once it is whole; "" when it
// has not come within five seconds.
std::string lineOf(const Process& driver, std::size_t n) {
    std::string line;
    waitUntil(
        [&] {
            std::istringstream output(driver.output());
            std::vector<std::string> lines;
            // A last line without its newline makes getline set eof and is left out. With "child
            // pid 12" written so far the number may still grow, so the line counts only once its
            // newline is there.
            for (std::string whole; std::getline(output, whole) && !output.eof();) lines.push_back(whole);
            if (lines.size() <= n) return false;
            line = lines[n];
            return true;
        },
        5s);
    return line;
}

TEST(ChainEnd, KillingTheDriverLeavesNoProgramBehind) {
    // The mark travels in the environment that the programs inherit, which lets processesMarked
    // find this run's processes and no other's.
    const std::string mark = uniqueMark();
    Process driver = startConsole({"--timeout", timeout, processProgram("TPARENT"), "exit"},
                                  chainEnvironment({markSetting(mark), "TCHILD_ACTION=wait"}));
    // Both lines must have come before the count or the kill; otherwise the child might not exist
    // yet and the test would prove nothing.
    ASSERT_EQ(lineOf(driver, 0), "parent runs TCHILD");
    ASSERT_TRUE(lineOf(driver, 1).starts_with("child pid ")) << "the child never started";
    EXPECT_EQ(processesMarked(mark).size(), 3u);  // driver, parent, child

    driver.signal(SIGKILL);
    EXPECT_EQ(driver.finish().status, 128 + SIGKILL);
    EXPECT_TRUE(noneLeft(mark));
}

TEST(ChainEnd, KillingTheParentEndsItsChildAndTheRun) {
    const std::string mark = uniqueMark();
    Process driver = startConsole({"--timeout", timeout, processProgram("TPARENT"), "exit"},
                                  chainEnvironment({markSetting(mark), "TCHILD_ACTION=wait"}));
    ASSERT_EQ(lineOf(driver, 0), "parent runs TCHILD");
    const std::string child = lineOf(driver, 1);
    ASSERT_TRUE(child.starts_with("child pid ")) << "the child never started";
    // "child pid " is 10 characters long, so the number starts at index 10.
    const std::optional<ProcessStatus> childStatus = processStatus(std::stoi(child.substr(10)));
    ASSERT_TRUE(childStatus.has_value());
    const pid_t parentPid = childStatus->parent;
    // kill treats 0 and negative numbers as groups of processes, and 1 is the parent an orphan may
    // be given, so none of these may reach the call below.
    ASSERT_GT(parentPid, 1);

    kill(parentPid, SIGKILL);
    EXPECT_EQ(driver.finish().status, 128 + SIGKILL);  // the parent was the driver's program
    EXPECT_TRUE(noneLeft(mark));
}

struct TimeoutCase {
    const char* name;
    std::string program;
    std::vector<std::string> steps;
};
void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.name; }

class ChainTimeout : public ::testing::TestWithParam<TimeoutCase> {};

// The hang setting reaches TCHILD either way, inherited through TPARENT or when the driver starts
// it directly.
TEST_P(ChainTimeout, EndsEveryProgramEvenOneDeafToTheConsole) {
    const TimeoutCase& c = GetParam();
    const std::string mark = uniqueMark();
    std::vector<std::string> arguments{"--timeout", "0.5", processProgram(c.program)};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    auto start = Clock::now();
    ProcessOutcome run = runConsole(arguments, chainEnvironment({markSetting(mark), "TCHILD_ACTION=hang"}));
    EXPECT_EQ(run.status, 124);
    // Well above the half second of the timeout, to leave room for ending the programs on a slow
    // machine, yet far below the shared ten seconds.
    EXPECT_LT(Clock::now() - start, 4s);
    EXPECT_TRUE(run.err.ends_with("glt-console: timed out after 0.5 s; every program was ended\n")) << run.err;
    EXPECT_TRUE(noneLeft(mark));
}

// RingStaysFull types 20 keys at a program that reads none. The ring holds 15, so the driver is
// still waiting for room in its keys step, not in exit, when the time runs out.
INSTANTIATE_TEST_SUITE_P(Cases, ChainTimeout,
                         ::testing::Values(TimeoutCase{"ChildHangs", "TPARENT", {"exit"}},
                                           TimeoutCase{
                                               "RingStaysFull", "TCHILD", {"keys:" + std::string(20, 'k'), "exit"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
