// Starting the first program of a chain that runs in the host's own process
// (Windows): the program, found by its name as the interpreter finds it,
// runs on a thread of its own, and every program it starts runs there too,
// each a nested call (platform/in_process.h).
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <atomic>
#include <utility>

#include "end_wait.h"
#include "host/programs.h"
#include "interpreter/programs.h"
#include "platform/in_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The console and the interpreter are the process's own: one chain at a time.
std::atomic<bool> chainRuns{false};

// What a program killed on Linux ends with (128 + SIGKILL), for a thread that had to be ended.
constexpr DWORD endedStatus = 137;

unsigned __stdcall runChain(void* program) {
    return static_cast<unsigned>(runInProcess(static_cast<const GameProgram*>(program)->run));
}

}  // namespace

HostedProgram::HostedProgram(HostedProgram&& other) noexcept
    : thread_(std::exchange(other.thread_, nullptr)), status_(std::exchange(other.status_, std::nullopt)) {}

HostedProgram& HostedProgram::operator=(HostedProgram&& other) noexcept {
    if (this != &other) {
        if (thread_ != nullptr && !status_) reap(*this);
        thread_ = std::exchange(other.thread_, nullptr);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

HostedProgram::~HostedProgram() {
    if (thread_ != nullptr && !status_) reap(*this);
}

Result<HostedProgram> startInConsole(const HostConsole& console, const ProgramLaunch& launch) {
    if (launch.arguments.empty()) return Failure{"no program to start"};
    const std::string& name = launch.arguments.front();
    if (launch.environment || launch.input != 0 || launch.output != 1 || launch.errors != 2)
        return Failure{"cannot start " + name + ": a program of this process shares its descriptors and environment"};
    const GameProgram* program = findProgram(name);
    if (program == nullptr) return Failure{"cannot start " + name + ": no such program"};
    if (chainRuns.exchange(true)) return Failure{"cannot start " + name + ": a chain already runs in this process"};
    // The chain's text carries its own line ends ("\r\n" in an error's
    // report): the C library must not add a "\r" before each "\n".
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    setChainConsole(console.memory());
    setCommandInterpreter(interpretCommand);
    // A stack of the chain's own size, whatever the .exe's header asks of
    // its threads; only reserved, its pages taken as the chain goes deeper.
    const std::uintptr_t thread =
        _beginthreadex(nullptr, static_cast<unsigned>(chainStackSize), runChain, const_cast<GameProgram*>(program),
                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) {
        chainRuns.store(false);
        return Failure{"cannot start " + name + ": no thread for the chain"};
    }
    return HostedProgram(reinterpret_cast<void*>(thread));
}

bool waitForEnd(const HostedProgram& program, Clock::time_point until) {
    if (program.status()) return true;
    return waitInSlices(until, [&program](int milliseconds) -> std::optional<bool> {
        return WaitForSingleObject(program.endHandle(), static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    });
}

int reap(HostedProgram& program) {
    if (program.status_) return *program.status_;
    HANDLE thread = program.thread_;
    // A thread cannot be killed as a process group is: one that did not end
    // when asked (endChain) is stopped where it is, and what it held stays
    // held, which only a host that is about to end can afford.
    if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0) {
        TerminateThread(thread, endedStatus);
        WaitForSingleObject(thread, INFINITE);
    }
    DWORD status = endedStatus;
    GetExitCodeThread(thread, &status);
    CloseHandle(thread);
    program.thread_ = nullptr;
    program.status_ = static_cast<int>(status);
    chainRuns.store(false);
    return *program.status_;
}
