// Programs that start one another through the interpreter, run by glt-console:
// one screen and one keyboard for the chain, standard input and output,
// the interpreter's failures, and how every program of a chain ends.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/process/process_programs.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string timeout = "10";
const std::regex errorFiveReport(
    "\r\nIllegal function call in module TPARENT  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");

ConsoleRun runParent(const std::vector<std::string>& steps, const EnvironmentChanges& environment,
                     const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"--timeout", timeout, processProgram("TPARENT")});
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return runConsole(arguments, chainEnvironment(environment));
}

TEST(Chain, AChildDrawsOnTheScreenItsParentShows) {
    TempFolder folder;
    ConsoleRun run = runParent({"idle", "dump:" + folder.file("screen.json"), "png:" + folder.file("screen.png"),
                                "keys:{Esc}", "exit"},
                               {"TPARENT_GRAPHICS=1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "parent runs TCHILD\nparent back\nparent key 1B\n");

    ScreenDump dump = readDump(folder.file("screen.json"));
    EXPECT_EQ(dump.mode, "graphics");
    EXPECT_EQ(dump.text[1].substr(0, 8), "  CHILD ");
    EXPECT_EQ(dump.colour[1][2], 14);
    EXPECT_EQ(dump.text[150 / 8][100 / 8], '?');  // the child's lone pixel
    PngImage png = readPng(folder.file("screen.png"));
    EXPECT_EQ(png.index(100, 150), 4);
    EXPECT_EQ(png.index(101, 150), 0);
}

TEST(Chain, KeysTheChildLeavesAreReadByItsParent) {
    ConsoleRun run = runParent({"keys:ab{Esc}", "exit"}, {"TCHILD_ACTION=key"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "parent runs TCHILD\nchild key 61\nparent back\nparent key 62\nparent key 1B\n");
}

struct CommandCase {
    const char* name;
    EnvironmentChanges environment;
    bool errorFive;
};
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }


class ChainCommand : public ::testing::TestWithParam<CommandCase> {};

// The Esc is typed at once; a parent that goes on takes it after the command.
TEST_P(ChainCommand, EitherGoesOnOrReportsErrorFiveWithoutAPrompt) {
    const CommandCase& c = GetParam();
    ConsoleRun run = runParent({"keys:{Esc}", "exit"}, c.environment);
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

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainCommand,
    ::testing::Values(
        CommandCase{"MissingProgram", {"TPARENT_COMMAND=NOSUCH.exe"}, false},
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
    ConsoleRun run = runConsole({"--stdin", folder.file("input"), "--timeout", timeout,
                                 processProgram("TECHO"), "exit"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainInput,
    ::testing::Values(InputCase{"Empty", "", ""},
                      InputCase{"Text", "wasd", "echo key 77\necho key 61\necho key 73\necho key 64\n"},
                      InputCase{"Binary", std::string("\0\xFF\r\n\x1A\x03", 6),
                                "echo key 00\necho key FF\necho key 0D\necho key 0A\necho key 1A\necho key 03\n"},
                      InputCase{"StopsAtEsc", "a\x1b" "b", "echo key 61\necho key 1B\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Processes still running (zombies do not count) whose environment holds the mark.
std::vector<pid_t> processesMarked(const std::string& mark) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::string folder = "/proc/" + std::string(entry->d_name);
        std::ifstream stat(folder + "/stat");
        std::string statLine;
        std::getline(stat, statLine);
        std::size_t close = statLine.rfind(')');
        if (close == std::string::npos || close + 2 >= statLine.size() || statLine[close + 2] == 'Z') continue;
        std::ifstream environment(folder + "/environ", std::ios::binary);
        std::string entries((std::istreambuf_iterator<char>(environment)), std::istreambuf_iterator<char>());
        if (entries.find(mark + '\0') != std::string::npos) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

bool noneLeft(const std::string& mark) {
    for (auto until = Clock::now() + 3s; Clock::now() < until; std::this_thread::sleep_for(10ms)) {
        if (processesMarked(mark).empty()) return true;
    }
    return false;
}

std::string uniqueMark() {
    std::random_device random;
    return "GLT_TEST_MARK=" + std::to_string(getpid()) + "-" + std::to_string(random());
}

// glt-console started in the background, its output read line by line.
struct Background {
    pid_t pid = -1;
    int output = -1;
    std::string buffered;

    Background(const std::vector<std::string>& arguments, const EnvironmentChanges& changes) {
        std::vector<std::string> argv{programPath("glt-console")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envp;
        for (char** e = environ; *e != nullptr; ++e) envp.emplace_back(*e);
        for (const std::string& change : changes) {
            std::string name = change.substr(0, change.find('='));
            std::erase_if(envp, [&](const std::string& e) { return e.starts_with(name + "="); });
            if (change.find('=') != std::string::npos) envp.push_back(change);
        }
        std::vector<char*> argp;
        std::vector<char*> envpp;
        for (auto& a : argv) argp.push_back(a.data());
        for (auto& e : envp) envpp.push_back(e.data());
        argp.push_back(nullptr);
        envpp.push_back(nullptr);
        int pipes[2];
        if (pipe2(pipes, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipes[1], STDOUT_FILENO);
        posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envpp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipes[1]);
        output = pipes[0];
    }
    ~Background() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0) close(output);
    }

    // The next whole line of output, or "" when none came within five seconds.
    std::string line() {
        auto until = Clock::now() + 5s;
        while (buffered.find('\n') == std::string::npos && Clock::now() < until) {
            pollfd wait{output, POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0) continue;
            char bytes[256];
            ssize_t got = read(output, bytes, sizeof bytes);
            if (got <= 0) break;
            buffered.append(bytes, static_cast<std::size_t>(got));
        }
        std::size_t end = buffered.find('\n');
        if (end == std::string::npos) return "";
        std::string result = buffered.substr(0, end);
        buffered.erase(0, end + 1);
        return result;
    }

    int wait() {
        int raw = 0;
        waitpid(pid, &raw, 0);
        pid = -1;
        return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    }
};

TEST(ChainEnd, KillingTheDriverLeavesNoProgramBehind) {
    const std::string mark = uniqueMark();
    Background driver({"--timeout", timeout, processProgram("TPARENT"), "exit"},
                      chainEnvironment({mark, "TCHILD_ACTION=wait"}));
    ASSERT_EQ(driver.line(), "parent runs TCHILD");
    ASSERT_TRUE(driver.line().starts_with("child pid ")) << "the child never started";
    EXPECT_EQ(processesMarked(mark).size(), 3u);  // driver, parent, child

    kill(driver.pid, SIGKILL);
    EXPECT_EQ(driver.wait(), 128 + SIGKILL);
    EXPECT_TRUE(noneLeft(mark));
}

TEST(ChainEnd, KillingTheParentEndsItsChildAndTheRun) {
    const std::string mark = uniqueMark();
    Background driver({"--timeout", timeout, processProgram("TPARENT"), "exit"},
                      chainEnvironment({mark, "TCHILD_ACTION=wait"}));
    ASSERT_EQ(driver.line(), "parent runs TCHILD");
    std::string child = driver.line();
    ASSERT_TRUE(child.starts_with("child pid ")) << "the child never started";
    const pid_t childPid = std::stoi(child.substr(10));
    std::ifstream stat("/proc/" + std::to_string(childPid) + "/stat");
    std::string pid, name, state;
    pid_t parentPid = 0;
    stat >> pid >> name >> state >> parentPid;
    ASSERT_GT(parentPid, 1);

    kill(parentPid, SIGKILL);
    EXPECT_EQ(driver.wait(), 128 + SIGKILL);  // the parent was the driver's program
    EXPECT_TRUE(noneLeft(mark));
}

struct TimeoutCase {
    const char* name;
    std::string program;
    std::vector<std::string> steps;
};
void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.name; }


class ChainTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(ChainTimeout, EndsEveryProgramEvenOneDeafToTheConsole) {
    const TimeoutCase& c = GetParam();
    const std::string mark = uniqueMark();
    std::vector<std::string> arguments{"--timeout", "0.5", processProgram(c.program)};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    auto start = Clock::now();
    ConsoleRun run = runConsole(arguments, chainEnvironment({mark, "TCHILD_ACTION=hang"}));
    EXPECT_EQ(run.status, 124);
    EXPECT_LT(Clock::now() - start, 4s);
    EXPECT_TRUE(run.err.ends_with("glt-console: timed out after 0.5 s; every program was ended\n")) << run.err;
    EXPECT_TRUE(noneLeft(mark));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainTimeout,
    ::testing::Values(TimeoutCase{"ChildHangs", "TPARENT", {"exit"}},
                      TimeoutCase{"RingStaysFull", "TCHILD", {"keys:" + std::string(20, 'k'), "exit"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
