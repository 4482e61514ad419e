// Program start and end on Linux: each program is a process of its own, and
// the interpreter a program of its own that the caller waits for.
#include "platform/program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "console/console.h"
#include "platform/descriptors.h"
#include "platform/errors.h"
#include "state.h"

extern char** environ;

namespace {

constexpr const char* displayVariable = "GLT_DISPLAY";
// The window's file name, from the build; empty in a build without it.
constexpr std::string_view windowFile = GLT_WINDOW_FILE;

// The running program's absolute path, found once at start: the game's
// programs, the interpreter and the window all live in its folder.
std::string ownPath;

// That folder, with a slash.
std::string programFolder() { return ownPath.substr(0, ownPath.rfind('/') + 1); }

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Dies with the program that started this one; ends at once when that
// program had already gone before the request took hold.
void followParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char* value = std::getenv(parentVariable);
    if (value == nullptr) return;
    std::string_view text(value);
    pid_t parent = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parent);
    if (ec != std::errc{} || end != text.data() + text.size()) return;
    if (getppid() != parent) std::exit(0);
}

void attachOrCreateConsole() {
    ProgramState& state = programState();
    auto inherited = attachInheritedConsole();
    if (!inherited) failToStart(inherited.error());
    if (*inherited) {
        state.console = **inherited;
        followParent();
        return;
    }

    const char* display = std::getenv(displayVariable);
    if (!windowFile.empty() && (display == nullptr || std::string_view(display) != "none")) {
        std::string window = programFolder() + std::string(windowFile);
        if (isExecutableFile(window)) {
            char* arguments[] = {window.data(), ownPath.data(), nullptr};
            execv(window.c_str(), arguments);
            failToStart("cannot start " + window + ": " + std::strerror(errno));
        }
    }
    auto console = createConsole();
    if (!console) failToStart(console.error());
    state.console = *console;
    publishConsole(state.console);
}

// The break key's setting found at start, which the children get and the end
// puts back.
struct sigaction interruptAtStart {};

// Whether this program has said that it passed over a relative COMSPEC.
bool toldOfRelativeComspec = false;

// The interpreter: the first environment entry named exactly COMSPEC when it
// is an absolute path, else COMMAND.COM beside the running program. A
// relative one would be looked for from the current folder, where any file
// may be planted: it is passed over, and that is said once.
std::string interpreterPath() {
    constexpr std::string_view prefix = "COMSPEC=";
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        if (!text.starts_with(prefix)) continue;
        if (text.substr(prefix.size()).starts_with('/')) return std::string(text.substr(prefix.size()));
        if (!std::exchange(toldOfRelativeComspec, true))
            sayOnStandardError("COMSPEC is no absolute path, so the interpreter beside this program is used");
        break;
    }
    return programFolder() + "COMMAND.COM";
}

}  // namespace

void startProgram(const ProgramInfo& info, int, char**) {
    ProgramState& state = programState();
    state.moduleName = info.moduleName;
    takeRetryMark(state);
    occupyClosedStandardDescriptors();
    auto path = runningProgramPath();
    if (!path) failToStart(path.error());
    ownPath = *path;
    attachOrCreateConsole();
    setenv(parentVariable, std::to_string(getpid()).c_str(), 1);

    state.inputIsConsole = !standardInputPrepared();
    state.outputIsConsole = isatty(1) == 1;

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interruptAtStart);

    takeOverConsole(info);
}

void endWithStatus(int status) { std::exit(status); }

void restoreBreakKey() { sigaction(SIGINT, &interruptAtStart, nullptr); }

// With standard input prepared for the program, each poll takes exactly one
// byte of it, so that a program started later finds the rest unread.
std::optional<std::uint8_t> standardInputByte(ConsoleMemory& console) {
    if (programState().inputIsConsole) return std::nullopt;
    for (;;) {
        endProgramIfShutDown(console);
        // A pipe may stay silent: wait in short steps so that closing the
        // window still ends this program.
        pollfd input{0, POLLIN, 0};
        int ready = poll(&input, 1, 50);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        std::uint8_t byte = 0;
        ssize_t count = read(0, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        endProgram();
    }
}

void runProgramAndWait(std::string_view command, Where where) {
    if (command.size() > longestCommand) raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);
    ProgramState& state = programState();
    std::string argumentText = command.empty() ? std::string() : "/C " + std::string(command);
    std::string interpreter = interpreterPath();
    const ChildStart start = prepareChildStart(command);

    // The child gets the break-key setting found at start. This program keeps
    // ignoring SIGINT while it waits: a Ctrl-C at the terminal reaches the
    // whole chain, and only the window may decide to end it.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) raiseRunTimeError(RunTimeError::OutOfMemory, where);
    if (interruptAtStart.sa_handler != SIG_IGN) {
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    char* arguments[] = {interpreter.data(), argumentText.data(), nullptr};
    pid_t child = 0;
    int failure = posix_spawn(&child, interpreter.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (failure == ENOMEM || failure == EAGAIN) raiseRunTimeError(RunTimeError::OutOfMemory, where);
    if (failure != 0) raiseRunTimeError(RunTimeError::IllegalFunctionCall, where);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    noteChildEnd(command, start,
                 {WIFEXITED(status) ? WEXITSTATUS(status) : 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0});
    restartIdleWatch(state);
    takeBackConsole();
}
