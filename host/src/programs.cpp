// Starting a program in a console, watching it end, and ending its chain.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "host/programs.h"
#include "platform/descriptors.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The environment the program gets: the given one (or the host's own) with
// the console's descriptor and the host as the program's parent put in.
std::vector<std::string> programEnvironment(const HostConsole& console, const ProgramLaunch& launch) {
    std::vector<std::string> entries;
    if (launch.environment) {
        entries = *launch.environment;
    } else {
        for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    }
    const std::string consoleEntry = std::string(consoleVariable) + "=";
    const std::string parentEntry = std::string(parentVariable) + "=";
    // Old entries go first, so the program cannot find a stale value before the new one. The "="
    // in the prefix keeps variables whose names merely begin the same.
    std::erase_if(entries,
                  [&](const std::string& e) { return e.starts_with(consoleEntry) || e.starts_with(parentEntry); });
    entries.push_back(consoleEntry + std::to_string(console.descriptor()));
    entries.push_back(parentEntry + std::to_string(getpid()));
    return entries;
}

// The pointers lead into the given strings, which must stay alive and unchanged while they are
// used. The closing null is how posix_spawn finds the end of each list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// The source is left with pid -1, so its destructor neither kills nor reaps the program that has
// moved.
HostedProgram::HostedProgram(HostedProgram&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      end_(std::exchange(other.end_, -1)),
      status_(std::exchange(other.status_, std::nullopt)) {}

HostedProgram& HostedProgram::operator=(HostedProgram&& other) noexcept {
    if (this != &other) {
        // A program still held here is ended first; overwriting it would leave nobody to reap it
        // or close its descriptor.
        if (pid_ > 0 && !status_) reap(*this);
        pid_ = std::exchange(other.pid_, -1);
        end_ = std::exchange(other.end_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

// Letting go of a program that was not reaped kills it, so the object must be kept for as long as
// the program should run.
HostedProgram::~HostedProgram() {
    if (pid_ > 0 && !status_) reap(*this);
}

Result<HostedProgram> startInConsole(const HostConsole& console, const ProgramLaunch& launch) {
    if (launch.arguments.empty()) return Failure{"no program to start"};
    // The program's standard descriptors are filled from the host's own, and
    // a pipe or file the host opens must never land on one of those.
    occupyClosedStandardDescriptors();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::array<int, 3> standard{launch.input, launch.output, launch.errors};
    for (int target = 0; target < 3; ++target) {
        // A descriptor put onto itself loses its close-on-exec flag.
        posix_spawn_file_actions_adddup2(&actions, standard[static_cast<std::size_t>(target)], target);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);  // a host may ignore it; the game's programs decide themselves
    sigset_t none;
    // The signal mask is inherited, so without an empty one the program would start with whatever
    // the calling thread blocks.
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Group 0 means a new group numbered after the program's own pid. That is what lets kill(-pid)
    // reach the program and those it starts that stay in the group.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Each attribute set above takes effect only through its flag here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = programEnvironment(console, launch);
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);
    pid_t pid = -1;
    // The error is the returned number, not errno. The first argument is used as a path and is not
    // looked up in PATH.
    const int failure = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) return Failure{"cannot start " + arguments[0] + ": " + std::strerror(failure)};

    // The descriptor becomes readable when the program ends, so it can be polled with a time
    // limit.
    const int end = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (end < 0) {
        // Saved before the clean-up calls below, which may change errno. A program that cannot be
        // watched is killed and reaped rather than left running.
        const int reason = errno;
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return Failure{std::string("cannot watch ") + arguments[0] + ": " + std::strerror(reason)};
    }
    return HostedProgram(pid, end);
}

bool waitForEnd(const HostedProgram& program, Clock::time_point until) {
    // After reap the descriptor is closed, so a known status has to answer before any poll.
    return program.status() || waitForEnd(program.endDescriptor(), until);
}

// Only watches: true means the program has ended but still has to be reaped, false that the time
// is up or poll failed.
bool waitForEnd(int endDescriptor, Clock::time_point until) {
    for (;;) {
        const auto now = Clock::now();
        // A short wait at a time: `until` may be the far end of the clock.
        const Clock::duration left = until <= now
                                         ? Clock::duration::zero()
                                         : std::min<Clock::duration>(until - now, std::chrono::milliseconds(100));
        // Rounded up, so that 0.4 ms left waits 1 ms instead of giving up early. A time already
        // past still gets one poll without waiting.
        const int wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        pollfd end{endDescriptor, POLLIN, 0};
        const int ready = poll(&end, 1, wait);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (wait == 0 || Clock::now() >= until) return false;
    }
}

// Kills the whole group even if the program ended by itself, so others left in it end too. This
// comes before waitpid, while the unreaped pid still keeps the group's number from being reused. A
// program that had already ended keeps its own status, and a second call returns the stored one.
int reap(HostedProgram& program) {
    if (program.status_) return *program.status_;
    kill(-program.pid_, SIGKILL);
    int raw = 0;
    while (waitpid(program.pid_, &raw, 0) < 0 && errno == EINTR) {}
    program.status_ = exitStatusOf(raw);
    close(program.end_);
    program.end_ = -1;
    return *program.status_;
}

// Asks the chain to end, waits at most the grace time and then reaps. The flag returned is true
// when the program had not been seen to end in that time.
ChainEnd endChain(ConsoleMemory& console, HostedProgram& program, std::chrono::milliseconds grace) {
    if (program.status()) return {*program.status(), false};
    requestShutdown(console);
    const bool ended = waitForEnd(program, Clock::now() + grace);
    return {reap(program), !ended};
}

int exitStatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    // Follows the shell's convention: an exit with 3 gives 3, while a death by SIGKILL, signal 9,
    // gives 137.
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 1;
}
