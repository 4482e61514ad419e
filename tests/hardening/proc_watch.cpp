/*
 * Reads the state of processes from /proc and runs glt-console as a child whose output goes to
 * files. The /proc readers take snapshots: a process may end between two reads, and a file that
 * cannot be opened then reads as empty, which they report as an empty result, nullopt or -1.
 * BackgroundConsole owns its child from the constructor until finish() or the destructor reaps it,
 * and status_ records that finish() has done so.
 */
#include "tests/hardening/proc_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<pid_t> allProcesses() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return pids;
    while (dirent* entry = readdir(proc)) {
        std::string_view name = entry->d_name;
        pid_t pid = 0;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a number, which leaves out entries such as "self" and "meminfo".
        if (ec == std::errc{} && end == name.data() + name.size()) pids.push_back(pid);
    }
    closedir(proc);
    return pids;
}

}  // namespace

std::optional<ProcessStatus> processStatus(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    // "pid (name) S ppid ...": the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    // Searching from the end copes with a name that holds ')': in "12 (a) b) S 7" the last one is
    // at 8, so the state is at 10 and the parent starts at 12. An empty text, from a process that
    // no longer exists, gives nullopt.
    if (close == std::string::npos || close + 4 >= stat.size()) return std::nullopt;
    ProcessStatus status;
    status.state = stat[close + 2];
    std::istringstream(stat.substr(close + 4)) >> status.parent;
    return status;
}

bool processGone(pid_t pid) {
    auto status = processStatus(pid);
    return !status || status->state == 'Z' || status->state == 'X';
}

std::vector<pid_t> childrenOf(pid_t pid) {
    // Each thread lists the children it started.
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return children;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::istringstream list(slurp(tasks + "/" + entry->d_name + "/children"));
        for (pid_t child; list >> child;) children.push_back(child);
    }
    closedir(dir);
    return children;
}

std::vector<pid_t> descendantsOf(pid_t pid) {
    std::vector<pid_t> found = childrenOf(pid);
    // The list grows while it is walked, so this goes by index; a range-for would be invalidated
    // by push_back. A process whose parent has died is adopted elsewhere and no longer found this
    // way, but processesWith can still find it by its environment.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (pid_t child : childrenOf(found[i])) found.push_back(child);
    }
    return found;
}

std::vector<std::pair<int, std::string>> descriptorsOf(pid_t pid) {
    std::vector<std::pair<int, std::string>> descriptors;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return descriptors;
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        int fd = 0;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), fd);
        if (ec != std::errc{} || end != name.data() + name.size()) continue;
        std::array<char, 4096> target{};
        const ssize_t length = readlink((folder + "/" + std::string(name)).c_str(), target.data(), target.size() - 1);
        // readlink adds no terminator, so the length bounds the text. A descriptor closed since
        // readdir gets an empty target.
        descriptors.emplace_back(fd, length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : "");
    }
    closedir(dir);
    return descriptors;
}

long residentKiB(pid_t pid) {
    std::istringstream status(slurp("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        // From "VmRSS:   1234 kB" stol skips the blanks and stops before the unit, giving 1234. A
        // zombie has no such line, hence the -1 below.
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return -1;
}

std::optional<std::string> environmentValue(pid_t pid, std::string_view name) {
    const std::string environment = slurp("/proc/" + std::to_string(pid) + "/environ");
    // The "=" keeps a name from matching a longer one that begins with it. /proc shows the
    // environment the process was started with, not later changes by setenv.
    const std::string prefix = std::string(name) + "=";
    for (std::size_t at = 0; at < environment.size();) {
        std::size_t end = environment.find('\0', at);
        if (end == std::string::npos) end = environment.size();
        std::string_view entry(environment.data() + at, end - at);
        if (entry.starts_with(prefix)) return std::string(entry.substr(prefix.size()));
        at = end + 1;
    }
    return std::nullopt;
}

std::vector<pid_t> processesWith(std::string_view name, std::string_view value) {
    std::vector<pid_t> found;
    for (pid_t pid : allProcesses()) {
        // A process whose environment cannot be read gives nullopt, which equals no value, so it
        // is left out.
        if (environmentValue(pid, name) == value && !processGone(pid)) found.push_back(pid);
    }
    return found;
}

BackgroundConsole::BackgroundConsole(const TempFolder& folder, const std::vector<std::string>& arguments,
                                     const EnvironmentChanges& environment)
    : outPath_(folder.file("console.out")), errPath_(folder.file("console.err")) {
    const std::string path = programPath("glt-console");
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    // Pointers are taken only once argv is complete, since growing the vector could move the
    // strings. Both vectors of strings must outlive the posix_spawn call.
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::vector<std::string> envp = changedEnvironment(environment);
    std::vector<char*> envpPointers;
    for (std::string& e : envp) envpPointers.push_back(e.data());
    envpPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int failure = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argvPointers.data(), envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno. Throwing from the constructor skips
    // the destructor, so no kill is sent with pid_ unset.
    if (failure != 0) throw std::runtime_error("cannot start " + path);
}

BackgroundConsole::~BackgroundConsole() {
    // Once finish() has reaped the child, its pid may belong to another process and must not be
    // signalled. Otherwise the waitpid after the kill keeps a zombie from staying behind.
    if (!status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

pid_t BackgroundConsole::program(int waitMs) const {
    // Looks once even when waitMs is 0. Only the sleeps are counted, so the real wait can be
    // longer than waitMs.
    for (int waited = 0; waited <= waitMs; ++waited) {
        for (pid_t child : childrenOf(pid_)) {
            if (!processGone(child)) return child;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// An ended child that is not yet reaped is a zombie and counts as not running; its status stays
// available for finish().
bool BackgroundConsole::running() const { return !status_ && !processGone(pid_); }

ConsoleRun BackgroundConsole::finish() {
    // A second call skips the wait and returns the stored status, as the child can be reaped only
    // once.
    if (!status_) {
        int raw = 0;
        while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        // Follows the shell's convention: an end by SIGKILL, signal 9, gives 137.
        status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    }
    return ConsoleRun{*status_, slurp(outPath_), slurp(errPath_)};
}

std::string uniqueMark() {
    static std::atomic<int> counter{0};
    // The counter separates marks within one process, the pid those of processes running together,
    // and the clock those of a later process that gets the same pid.
    return std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}
