// A program a Linux host started (host/programs.h): a process of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

#include "host/console_owner.h"
#include "platform/result.h"

struct ProgramLaunch;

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

// Whether any process watched through a pidfd of its own has ended, waiting
// until `until` at most.
bool waitForEnd(int endDescriptor, std::chrono::steady_clock::time_point until);

// A wait status as the host's own exit status: the program's, or 128 + signal.
int exitStatusOf(int waitStatus);
