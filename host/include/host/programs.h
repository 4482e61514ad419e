// Starting a program in a console a front end owns, watching it end, and
// ending its chain as closing the window does. Linux only: in the browser
// the page runs the chain inside its own module (platform/in_process.h).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/console_owner.h"
#include "platform/result.h"

// How a program is started in a console. Its standard descriptors are the
// host's own unless named; its environment is the host's own unless given
// ("NAME=value" entries). Either way the host puts in the console's
// descriptor and its own process id as the program's parent.
struct ProgramLaunch {
    std::vector<std::string> arguments;  // arguments[0] is the program's path
    std::optional<std::vector<std::string>> environment;
    int input = 0;
    int output = 1;
    int errors = 2;
};

// A program started in a console, in a process group of its own that the
// programs it starts share. Move-only; whatever of it still runs when it
// goes is killed and reaped, so nothing is left behind.
class HostedProgram {
public:
    HostedProgram(HostedProgram&& other) noexcept;
    HostedProgram& operator=(HostedProgram&& other) noexcept;
    HostedProgram(const HostedProgram&) = delete;
    HostedProgram& operator=(const HostedProgram&) = delete;
    ~HostedProgram();

    pid_t pid() const { return pid_; }
    // Readable once the program has ended (a pidfd), for a host's own poll.
    int endDescriptor() const { return end_; }
    // Once reaped: its own exit status, or 128 + the signal that ended it.
    std::optional<int> status() const { return status_; }

private:
    friend Result<HostedProgram> startInConsole(const HostConsole&, const ProgramLaunch&);
    friend int reap(HostedProgram&);
    HostedProgram(pid_t pid, int end) : pid_(pid), end_(end) {}
    pid_t pid_ = -1;
    int end_ = -1;
    std::optional<int> status_;
};

// Starts the program with posix_spawn: its own process group, the signal mask
// cleared and SIGPIPE at its default, the standard descriptors filled.
Result<HostedProgram> startInConsole(const HostConsole& console, const ProgramLaunch& launch);
// Whether the program has ended (been reaped, or is waiting to be), waiting
// until `until` at most.
bool waitForEnd(const HostedProgram& program,
                std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::min());
// The same for any process watched through a pidfd of its own.
bool waitForEnd(int endDescriptor, std::chrono::steady_clock::time_point until);
// Kills whatever of its process group still runs and collects its status
// (waiting for it to end); returns the status. The group is killed while the
// program is a zombie at the latest, so its number cannot be anyone else's.
int reap(HostedProgram& program);

// How the chain ended when asked to: the program's status, and whether it had
// to be killed because it did not end within the grace period.
struct ChainEnd {
    int status;
    bool killed;
};
// As closing the window: every program of the chain is asked to end (they do,
// innermost first), and what still runs after the grace period is killed.
ChainEnd endChain(ConsoleMemory& console, HostedProgram& program,
                  std::chrono::milliseconds grace = std::chrono::seconds(1));

// A wait status as the host's own exit status: the program's, or 128 + signal.
int exitStatusOf(int waitStatus);
