// Starting a program from a test and watching it: its arguments, its
// environment, its standard input, where its output goes and its working
// folder; waiting for it within a limit, signalling it, and what /proc says
// about it and the processes it started. Whatever a test starts here is
// killed and reaped when its Process goes, so a failed test leaves nothing.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/console_owner.h"
#include "host/programs.h"
#include "support/environment.h"
#include "support/files.h"

// Where a program's standard input comes from.
struct Input {
    enum class Kind { Null, Closed, File, Bytes, Pipe, Descriptor };
    Kind kind = Kind::Null;
    std::string text;     // File: its path; Bytes and Pipe: what is read
    int descriptor = -1;  // Descriptor: one of the test's, left open

    static Input null() { return {}; }  // /dev/null
    static Input closed() { return {Kind::Closed, {}, -1}; }
    static Input file(std::string path) { return {Kind::File, std::move(path), -1}; }
    // A file holding the bytes.
    static Input bytes(std::string bytes) { return {Kind::Bytes, std::move(bytes), -1}; }
    // A pipe that gives the bytes, then its end.
    static Input pipe(std::string bytes) { return {Kind::Pipe, std::move(bytes), -1}; }
    static Input from(int descriptor) { return {Kind::Descriptor, {}, descriptor}; }
};

struct ProcessSetup {
    // arguments[0] is the program's path, or a name looked for on PATH.
    std::vector<std::string> arguments;
    EnvironmentChanges environment;
    Input input;
    // Where standard output and standard error go (opened for writing and
    // truncated): a terminal's path, say. Empty: a file of the process's own.
    std::string outputFile;
    std::string errorFile;
    std::string workingFolder;  // empty: the test's own
    // Started with SIGINT ignored, as from a shell that ignores it; otherwise
    // SIGINT is at its default, whatever the test's own setting.
    bool interruptIgnored = false;
    // How long runProcess lets it run before it kills it.
    std::chrono::milliseconds timeout{10000};
};

struct ProcessOutcome {
    int status = -1;        // the exit status, or 128 + the signal that ended it
    bool timedOut = false;  // killed after the time it was given
    std::string out;        // standard output, when it went to a file
    std::string err;        // standard error, likewise
};

class Process {
public:
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t pid() const { return pid_; }
    // The exit status (128 + signal) once it has ended within the limit.
    std::optional<int> wait(std::chrono::milliseconds limit);
    std::optional<int> status() const { return status_; }
    // Neither ended nor a zombie waiting to be reaped.
    bool running() const;
    void signal(int number) const;
    // What it has written so far.
    std::string output() const;
    std::string errors() const;
    const std::string& outputFile() const { return outputFile_; }
    // A child of it that is running, once there is one; 0 after the limit.
    pid_t child(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Waits for the end, killing it after the limit, and collects its output.
    ProcessOutcome finish(std::chrono::milliseconds limit = std::chrono::minutes(10));

private:
    friend Process startProcess(const ProcessSetup&);
    friend Process startOnConsole(const HostConsole&, const ProcessSetup&);
    Process() = default;
    // Not started yet: the files its output goes to.
    static Process unstarted(const ProcessSetup& setup);

    std::unique_ptr<TempFolder> files_;  // its own output files, its input bytes
    std::string outputFile_;
    std::string errorFile_;
    pid_t pid_ = -1;
    int end_ = -1;  // readable once a program not on a console has ended (a pidfd)
    std::optional<HostedProgram> hosted_;
    std::optional<int> status_;
};

// Throws std::runtime_error when the program cannot be started.
Process startProcess(const ProcessSetup& setup);
// The same, as a program of the chain on this console (through the host
// library: its own process group, the console and its parent handed down).
// The setup's working folder and a closed input are not for these.
Process startOnConsole(const HostConsole& console, const ProcessSetup& setup);
ProcessOutcome runProcess(const ProcessSetup& setup);

// The path of a program on PATH; empty when there is none.
std::string findProgram(std::string_view name);

// Checks the condition until it holds or the limit has passed.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10));

// A terminal for a program's standard output, as a person at the console
// would have it; the test reads what appears on it.
class PseudoTerminal {
public:
    PseudoTerminal();  // throws std::runtime_error when there is none
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The program's side, to be opened by path.
    const std::string& path() const { return path_; }
    // What is written reaches the test as written, with no line discipline.
    void makeRaw();
    // What was written since the last read, without waiting.
    std::string readAvailable();

private:
    int master_ = -1;
    int side_ = -1;  // kept open, so that reads never fail once a program has closed its side
    std::string path_;
};

// ---- What /proc says

struct ProcessStatus {
    pid_t parent = 0;
    char state = '?';  // R, S, Z, ...
};
std::optional<ProcessStatus> processStatus(pid_t pid);
bool processGone(pid_t pid);  // gone, or a zombie
std::vector<pid_t> childrenOf(pid_t pid);
std::vector<pid_t> descendantsOf(pid_t pid);
// Open descriptors and the target of each (/proc/<pid>/fd/<n>).
std::vector<std::pair<int, std::string>> descriptorsOf(pid_t pid);
long residentKiB(pid_t pid);      // VmRSS, -1 when unknown
long peakResidentKiB(pid_t pid);  // VmHWM, -1 when unknown
// Processor time of all its threads so far, from the scheduler's own account.
std::chrono::nanoseconds processorTime(pid_t pid);
// The same, with that of its children that have ended and been waited for
// (and theirs), from the kernel's account in clock ticks: what a chain of
// short-lived programs started by it cost.
std::chrono::milliseconds processorTimeWithEndedChildren(pid_t pid);
// Context switches of all its threads so far, voluntary or not: a thread
// that sleeps makes none.
long contextSwitches(pid_t pid);
std::string processName(pid_t pid);  // as the kernel names it (comm)
std::string programFile(pid_t pid);  // the path of the program it runs
std::string programName(pid_t pid);  // the same without the folder
std::optional<std::string> environmentValue(pid_t pid, std::string_view name);
// Every running process whose environment holds NAME=value.
std::vector<pid_t> processesWith(std::string_view name, std::string_view value);

// ---- Marked runs: every process of one run carries the mark in its
// environment, so that a leftover can be found.

// Unique across tests and test binaries.
std::string uniqueMark();
// The environment change that marks a run.
std::string markSetting(std::string_view mark);
std::vector<pid_t> processesMarked(std::string_view mark);
// The processes still running with this mark, as "pid:name" texts.
std::vector<std::string> leftovers(std::string_view mark);
