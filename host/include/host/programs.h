// Starting a program in a console a front end owns, watching it end, and
// ending its chain as closing the window does. On Linux the program is a
// process (host/linux/.../hosted_program.h); on Windows the whole chain runs
// in the host's own process, on a thread of its own
// (host/in_process/.../hosted_program.h). In the browser the page runs the
// chain inside its own module itself (platform/in_process.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/console_owner.h"
// The program as the system runs it, HostedProgram: the build chooses which.
#include "host/hosted_program.h"
#include "platform/result.h"

// How a program is started in a console. Its standard descriptors are the
// host's own unless named; its environment is the host's own unless given
// ("NAME=value" entries). Either way the host puts in the console's
// descriptor and its own process id as the program's parent. In one process
// the program is found by its name as the interpreter finds it
// (interpreter/programs.h), and it shares the host's descriptors and
// environment: none other can be named.
struct ProgramLaunch {
    std::vector<std::string> arguments;  // arguments[0] is the program's path
    std::optional<std::vector<std::string>> environment;
    int input = 0;
    int output = 1;
    int errors = 2;
};

// Starts the program. On Linux with posix_spawn: its own process group, the
// signal mask cleared and SIGPIPE at its default, the standard descriptors
// filled. In one process: on a thread of its own, the only chain of the process.
Result<HostedProgram> startInConsole(const HostConsole& console, const ProgramLaunch& launch);
// Whether the program has ended (been reaped, or is waiting to be), waiting
// until `until` at most.
bool waitForEnd(const HostedProgram& program,
                std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::min());
// Kills whatever of it still runs and collects its status (waiting for it to
// end); returns the status. On Linux its process group is killed while the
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
