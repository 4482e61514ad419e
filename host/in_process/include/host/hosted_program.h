// A program a host started where the whole chain shares the host's process
// (host/programs.h, on Windows): the chain runs on a thread of its own.
#pragma once

#include <cstddef>
#include <optional>

#include "host/console_owner.h"
#include "platform/result.h"

struct ProgramLaunch;

// The chain's thread's stack: as much as each program has as a process on
// Linux, where the chain is as deep (every program waits, nested, for the
// one it started).
inline constexpr std::size_t chainStackSize = 8 * 1024 * 1024;

// The first program of the chain of this process, running on its thread.
// Move-only; one that still runs when it goes is ended as reap ends it.
class HostedProgram {
public:
    HostedProgram(HostedProgram&& other) noexcept;
    HostedProgram& operator=(HostedProgram&& other) noexcept;
    HostedProgram(const HostedProgram&) = delete;
    HostedProgram& operator=(const HostedProgram&) = delete;
    ~HostedProgram();

    // The chain's thread (a HANDLE), signalled once it has ended, for a host's own wait.
    void* endHandle() const { return thread_; }
    // Once reaped: its own exit status, or 137 when it had to be ended.
    std::optional<int> status() const { return status_; }

private:
    friend Result<HostedProgram> startInConsole(const HostConsole&, const ProgramLaunch&);
    friend int reap(HostedProgram&);
    explicit HostedProgram(void* thread) : thread_(thread) {}
    void* thread_ = nullptr;
    std::optional<int> status_;
};
