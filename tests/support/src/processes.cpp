/*
 * Starts programs directly with posix_spawn or on a console through the host library, then watches
 * them with waitpid, a pidfd and /proc. Both ways prepare the output files, open the standard
 * descriptors in the test, start the program, and only then let go of the test's copies. The
 * Process they return owns the child until it is reaped; status_ is set at that moment, and from
 * then on the pid is neither signalled nor waited for. The /proc readers take a bare pid and
 * answer with an empty, zero or -1 value when the process has gone.
 */
#include "support/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Setting the mark and searching for it both go through this name, so they cannot drift apart.
constexpr const char* markVariable = "GLT_TEST_MARK";

// Reads errno, so it has to be called before anything else can overwrite the failed call's value.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Adding a huge limit to the current time would overflow the clock's finer count. Such a limit,
// like the milliseconds::max() that finish() passes, becomes the last time point the clock can
// hold, which means no deadline.
Clock::time_point deadlineAfter(std::chrono::milliseconds limit) {
    const auto now = Clock::now();
    if (limit >= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now)) {
        return Clock::time_point::max();
    }
    return now + limit;
}

// Moved above the standard descriptors, so that putting it onto one of them
// can never be putting it onto itself; closed when a program starts.
int aboveStandard(int descriptor, const std::string& what) {
    // Were the output file open as 0, the child would overwrite it by putting its input onto 0
    // before the output reached 1. Numbers from 3 up rule out such clashes.
    if (descriptor < 0) fail("cannot open " + what);
    const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    close(descriptor);
    if (moved < 0) fail("cannot open " + what);
    return moved;
}

int openFile(const std::string& path, int flags) {
    return aboveStandard(open(path.c_str(), flags | O_CLOEXEC, 0600), path);
}

// An output path may name a terminal, where reading could block or take data meant for someone
// else, so only regular files are read. A missing file gives an empty text.
std::string readIfFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? readFile(path) : std::string();
}

// Files in /proc report a size of zero, so the text is read to the end of the stream and not by
// size. A process that ends meanwhile gives an empty text where readFile would throw.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string procFile(pid_t pid, std::string_view name) {
    return "/proc/" + std::to_string(pid) + "/" + std::string(name);
}

// The whole name has to be a number: "12" gives 12, while "self" and "12a" give nothing. This
// picks the process folders out of /proc.
std::optional<int> numberNamed(std::string_view name) {
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc{} || end != name.data() + name.size()) return std::nullopt;
    return number;
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A process can end between being found and being listed, so a folder that cannot be opened
    // counts as an empty one.
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

long statusKiB(pid_t pid, std::string_view field) {
    std::istringstream status(slurp(procFile(pid, "status")));
    for (std::string line; std::getline(status, line);) {
        // The colon must follow the field at once, so a longer name with the same beginning does
        // not match. From "VmRSS:  1234 kB" stol skips the blanks and stops before the unit,
        // giving 1234.
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// The pointers lead into the strings themselves, so the vector passed in must outlive them
// unchanged. The null at the end is how exec finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string programPathOf(const ProcessSetup& setup) {
    if (setup.arguments.empty()) throw std::runtime_error("no program to start");
    const std::string& program = setup.arguments.front();
    // A slash makes it a path, taken as given. A bare name is looked up on the test's own PATH,
    // even when the setup's environment changes PATH for the program.
    if (program.find('/') != std::string::npos) return program;
    std::string found = findProgram(program);
    if (found.empty()) throw std::runtime_error("no program " + program + " on PATH");
    return found;
}

// The three standard descriptors of a program about to start, opened by the
// test; they are closed (but for one the test lends) once it has started.
struct Descriptors {
    int input = -1;  // -1: closed
    int output = -1;
    int errors = -1;
    int pipeInput = -1;  // the test's end of an input pipe
    bool inputLent = false;

    Descriptors(const ProcessSetup& setup, const TempFolder& files, const std::string& outputFile,
                const std::string& errorFile) {
        switch (setup.input.kind) {
            case Input::Kind::Null: input = openFile("/dev/null", O_RDONLY); break;
            case Input::Kind::Closed: break;
            case Input::Kind::File: input = openFile(setup.input.text, O_RDONLY); break;
            case Input::Kind::Bytes:
                // The bytes go into the process's own temporary folder, which its Process keeps,
                // so the file lasts as long as the program may read it.
                writeFile(files.file("input"), setup.input.text);
                input = openFile(files.file("input"), O_RDONLY);
                break;
            case Input::Kind::Pipe: {
                int ends[2];
                // Close-on-exec matters most for the writing end: a child that inherited it would
                // keep its own input open and never read the end.
                if (pipe2(ends, O_CLOEXEC) != 0) fail("cannot make a pipe");
                input = aboveStandard(ends[0], "a pipe");
                pipeInput = aboveStandard(ends[1], "a pipe");
                break;
            }
            case Input::Kind::Descriptor:
                input = setup.input.descriptor;
                inputLent = true;
                break;
        }
        output = openFile(outputFile, O_WRONLY | O_CREAT | O_TRUNC);
        errors = openFile(errorFile, O_WRONLY | O_CREAT | O_TRUNC);
    }
    Descriptors(const Descriptors&) = delete;
    Descriptors& operator=(const Descriptors&) = delete;

    // The program has its copies: the test's go, and a pipe gets its bytes.
    void started(const std::string& bytes) {
        // Setting each descriptor to -1 makes a second call harmless. After a successful start the
        // destructor finds nothing left to do; after a failed one it closes everything and sends
        // no bytes.
        for (int* descriptor : {&input, &output, &errors}) {
            if (*descriptor >= 0 && !(descriptor == &input && inputLent)) close(*descriptor);
            *descriptor = -1;
        }
        if (pipeInput < 0) return;
        // Small enough for the pipe's buffer, or read while it is written.
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t wrote = write(pipeInput, bytes.data() + at, bytes.size() - at);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) break;
            at += static_cast<std::size_t>(wrote);
        }
        // Closing the last writing end is what lets the program read end of file after the bytes.
        close(pipeInput);
        pipeInput = -1;
    }
    ~Descriptors() { started({}); }
};

// SIGINT ignored while a program starts, for a setup that asks for it: an
// ignored signal stays ignored across exec.
class InterruptIgnored {
public:
    // A signal's disposition belongs to the whole process, so the test itself ignores SIGINT while
    // this object lives. Keep that time as short as the start itself.
    explicit InterruptIgnored(bool ignored) : ignored_(ignored) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        if (ignored_) sigaction(SIGINT, &ignore, &previous_);
    }
    ~InterruptIgnored() {
        if (ignored_) sigaction(SIGINT, &previous_, nullptr);
    }
    InterruptIgnored(const InterruptIgnored&) = delete;
    InterruptIgnored& operator=(const InterruptIgnored&) = delete;

private:
    bool ignored_;
    struct sigaction previous_ {};
};

}  // namespace

// The source is left with no pid and no descriptor, so its destructor neither kills nor closes.
// The optionals are exchanged for nullopt because a moved-from optional would still count as
// holding a value.
Process::Process(Process&& other) noexcept
    : files_(std::move(other.files_)),
      outputFile_(std::move(other.outputFile_)),
      errorFile_(std::move(other.errorFile_)),
      pid_(std::exchange(other.pid_, -1)),
      end_(std::exchange(other.end_, -1)),
      hosted_(std::exchange(other.hosted_, std::nullopt)),
      status_(std::exchange(other.status_, std::nullopt)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The old program moves into this local, whose destructor kills and reaps it at the end of
        // the block. Plain assignment over the fields would lose track of a running child.
        Process gone(std::move(*this));
        files_ = std::move(other.files_);
        outputFile_ = std::move(other.outputFile_);
        errorFile_ = std::move(other.errorFile_);
        pid_ = std::exchange(other.pid_, -1);
        end_ = std::exchange(other.end_, -1);
        hosted_ = std::exchange(other.hosted_, std::nullopt);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

Process::~Process() {
    // A program on a console goes with its HostedProgram, group and all.
    if (pid_ > 0 && !status_ && !hosted_) {
        // Only an unreaped child is killed: once its status has been collected, the system may
        // give the pid to another process.
        kill(pid_, SIGKILL);
        // Without this wait the killed child would stay a zombie. The temporary folder is a
        // member, so it is removed after this body and the program has ended by then.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    }
    if (end_ >= 0) close(end_);
}

std::optional<int> Process::wait(std::chrono::milliseconds limit) {
    // A status already collected is returned again without waiting, so wait() and finish() may be
    // called repeatedly.
    if (status_ || pid_ <= 0) return status_;
    const auto until = deadlineAfter(limit);
    if (hosted_) {
        if (!waitForEnd(*hosted_, until)) return std::nullopt;
        status_ = reap(*hosted_);
        return status_;
    }
    for (;;) {
        int raw = 0;
        // Looking at the child before the clock means that a limit of zero still notices a program
        // that has already ended.
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            status_ = exitStatusOf(raw);
            return status_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (Clock::now() >= until) return std::nullopt;
        if (end_ < 0) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        // The pidfd only shortens the wait. The next turn of the loop asks waitpid for the status
        // and checks the deadline again.
        waitForEnd(end_, until);
    }
}

// Does not reap: a program that has ended stops counting as running here, while its status still
// waits for wait().
bool Process::running() const { return pid_ > 0 && !status_ && !processGone(pid_); }

void Process::signal(int number) const {
    // Until it is reaped, even an ended child keeps its pid, so the signal cannot reach an
    // unrelated process.
    if (pid_ > 0 && !status_) kill(pid_, number);
}

std::string Process::output() const { return readIfFile(outputFile_); }
std::string Process::errors() const { return readIfFile(errorFile_); }

pid_t Process::child(std::chrono::milliseconds limit) const {
    pid_t found = 0;
    waitUntil(
        [&] {
            for (pid_t candidate : childrenOf(pid_)) {
                // A child that has ended but has not been reaped is still listed by the kernel, so
                // zombies are passed over and the search goes on.
                if (processGone(candidate)) continue;
                found = candidate;
                return true;
            }
            return false;
        },
        limit, 1ms);
    return found;
}

ProcessOutcome Process::finish(std::chrono::milliseconds limit) {
    ProcessOutcome outcome;
    if (!wait(limit)) {
        outcome.timedOut = true;
        if (hosted_) {
            status_ = reap(*hosted_);
        } else {
            signal(SIGKILL);
            // SIGKILL cannot be caught, so this wait goes without a deadline. It also collects the
            // status before the output is read.
            wait(std::chrono::milliseconds::max());
        }
    }
    outcome.status = status_.value_or(-1);
    outcome.out = output();
    outcome.err = errors();
    return outcome;
}

Process Process::unstarted(const ProcessSetup& setup) {
    Process process;
    // Made even when the setup names both output files, because input given as bytes is written
    // there too.
    process.files_ = std::make_unique<TempFolder>();
    process.outputFile_ = setup.outputFile.empty() ? process.files_->file("out") : setup.outputFile;
    process.errorFile_ = setup.errorFile.empty() ? process.files_->file("err") : setup.errorFile;
    return process;
}

Process startProcess(const ProcessSetup& setup) {
    // Resolved first, so that a missing program throws before any folder or file has been made.
    const std::string path = programPathOf(setup);
    Process process = Process::unstarted(setup);
    Descriptors descriptors(setup, *process.files_, process.outputFile_, process.errorFile_);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (descriptors.input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, descriptors.input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    }
    // The copies on 1 and 2 lose close-on-exec and stay open in the program, while the originals
    // close when it starts.
    posix_spawn_file_actions_adddup2(&actions, descriptors.output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, descriptors.errors, STDERR_FILENO);
    // The child changes folder before it executes the program, so a relative program path counts
    // from the new folder. Relative input and output paths were already opened from the test's
    // own.
    if (!setup.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());
    // A caught signal becomes the default in the child anyway; an ignored one
    // would stay ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    if (!setup.interruptIgnored) sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // Copies, because posix_spawn takes pointers to modifiable characters and the setup is const.
    std::vector<std::string> arguments = setup.arguments;
    std::vector<std::string> environment = changedEnvironment(setup.environment);
    int failure = 0;
    {
        // The block restores the test's own SIGINT setting right after the start, also when an
        // exception leaves it. For a setup that does not ask for this the object does nothing, and
        // the attribute above sets the default.
        const InterruptIgnored interrupt(setup.interruptIgnored);
        // The temporary pointer arrays live until the end of this full expression, so they are
        // still valid while the child is being started.
        failure = posix_spawn(&process.pid_, path.c_str(), &actions, &attributes, pointersTo(arguments).data(),
                              pointersTo(environment).data());
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno. The pid is reset because its
    // value is unspecified after a failure, and the destructor would otherwise kill whatever it
    // names.
    if (failure != 0) {
        process.pid_ = -1;
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(failure));
    }
    // Without it (an old kernel) the waits look every millisecond instead.
    process.end_ = static_cast<int>(syscall(SYS_pidfd_open, process.pid_, 0));
    // The bytes are written only now that a reader exists: text longer than the pipe's buffer
    // would block forever before the start.
    descriptors.started(setup.input.kind == Input::Kind::Pipe ? setup.input.text : std::string());
    return process;
}

Process startOnConsole(const HostConsole& console, const ProcessSetup& setup) {
    if (!setup.workingFolder.empty() || setup.input.kind == Input::Kind::Closed) {
        throw std::runtime_error("a program on a console starts in the test's folder, its input open");
    }
    Process process = Process::unstarted(setup);
    Descriptors descriptors(setup, *process.files_, process.outputFile_, process.errorFile_);

    ProgramLaunch launch;
    launch.arguments = setup.arguments;
    // The right side is evaluated first, so an empty argument list throws before front() is
    // reached. The program sees the resolved path as its arguments[0], where startProcess passes
    // the name as given.
    launch.arguments.front() = programPathOf(setup);
    launch.environment = changedEnvironment(setup.environment);
    launch.input = descriptors.input;
    launch.output = descriptors.output;
    launch.errors = descriptors.errors;
    std::optional<Result<HostedProgram>> started;
    {
        const InterruptIgnored interrupt(setup.interruptIgnored);
        started.emplace(startInConsole(console, launch));
    }
    if (!*started) throw std::runtime_error(started->error());
    process.pid_ = (**started).pid();
    // From here on hosted_ decides how the program is waited for and ended. No pidfd is opened, so
    // end_ stays -1.
    process.hosted_.emplace(std::move(**started));
    descriptors.started(setup.input.kind == Input::Kind::Pipe ? setup.input.text : std::string());
    return process;
}

// The temporary Process lives until finish() has copied the output into the outcome; then its
// files go.
ProcessOutcome runProcess(const ProcessSetup& setup) { return startProcess(setup).finish(setup.timeout); }

std::string findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        // With no colon left, substr takes the whole rest as the last folder. "/a::/b" gives "/a",
        // an empty entry and "/b"; the empty one is skipped and not taken as the current folder.
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/" + std::string(name);
        struct stat st {};
        // The check for a regular file is needed because folders usually pass the X_OK test as
        // well.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval) {
    const auto until = deadlineAfter(limit);
    for (;;) {
        // The condition is checked before the clock, so it runs at least once, and again after the
        // last sleep. With a limit of 25 ms and an interval of 10 ms it is checked at about 0, 10,
        // 20 and 30 ms.
        if (condition()) return true;
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(interval);
    }
}

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The program's side can be opened only after it has been granted and unlocked. O_NOCTTY keeps
    // the terminal from becoming the test's controlling one.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("no terminal");
    // ptsname returns a buffer that later calls may overwrite, so the path is copied at once.
    path_ = ptsname(master_);
    side_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (side_ < 0) fail("cannot open " + path_);
    fcntl(master_, F_SETFL, O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
    if (side_ >= 0) close(side_);
    if (master_ >= 0) close(master_);
}

void PseudoTerminal::makeRaw() {
    termios settings{};
    tcgetattr(side_, &settings);
    // The settings belong to the terminal and not to this descriptor, so they also hold for a
    // program that opens it by path. With the usual settings a written "\n" would arrive as
    // "\r\n".
    cfmakeraw(&settings);
    tcsetattr(side_, TCSANOW, &settings);
}

std::string PseudoTerminal::readAvailable() {
    std::string seen;
    char buffer[256];
    // The master does not block, so read fails once nothing is left and the loop ends.
    for (ssize_t count; (count = read(master_, buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    return seen;
}

std::optional<ProcessStatus> processStatus(pid_t pid) {
    const std::string stat = slurp(procFile(pid, "stat"));
    // "pid (name) S ppid ...": the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) return std::nullopt;
    ProcessStatus status;
    // In "42 (sh) S 7" the last parenthesis is at index 6, so the state is at 8 and the parent's
    // number starts at 10.
    status.state = stat[close + 2];
    std::istringstream(stat.substr(close + 4)) >> status.parent;
    return status;
}

bool processGone(pid_t pid) {
    const auto status = processStatus(pid);
    return !status || status->state == 'Z' || status->state == 'X';
}

std::vector<pid_t> childrenOf(pid_t pid) {
    // Each thread lists the children it started.
    std::vector<pid_t> children;
    const std::string tasks = procFile(pid, "task");
    for (const std::string& task : entriesOf(tasks)) {
        std::istringstream list(slurp(tasks + "/" + task + "/children"));
        for (pid_t child; list >> child;) children.push_back(child);
    }
    return children;
}

std::vector<pid_t> descendantsOf(pid_t pid) {
    std::vector<pid_t> found = childrenOf(pid);
    // The list grows while it is walked, so children of children are visited in turn. An index
    // stays valid when push_back moves the storage. A process whose parent ended earlier has been
    // given a new parent and is not found this way.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (pid_t child : childrenOf(found[i])) found.push_back(child);
    }
    return found;
}

std::vector<std::pair<int, std::string>> descriptorsOf(pid_t pid) {
    std::vector<std::pair<int, std::string>> descriptors;
    const std::string folder = procFile(pid, "fd");
    for (const std::string& name : entriesOf(folder)) {
        const std::optional<int> fd = numberNamed(name);
        if (!fd) continue;
        std::array<char, 4096> target{};
        const ssize_t length = readlink((folder + "/" + name).c_str(), target.data(), target.size() - 1);
        // readlink adds no terminating null, so the length sets the end. A descriptor closed since
        // the listing keeps its number, with an empty target.
        descriptors.emplace_back(*fd, length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : "");
    }
    return descriptors;
}

long residentKiB(pid_t pid) { return statusKiB(pid, "VmRSS"); }
long peakResidentKiB(pid_t pid) { return statusKiB(pid, "VmHWM"); }

std::chrono::nanoseconds processorTime(pid_t pid) {
    long long total = 0;
    const std::string tasks = procFile(pid, "task");
    for (const std::string& task : entriesOf(tasks)) {
        long long onProcessor = 0;
        // The first number in schedstat is the time on the processor in nanoseconds. A thread that
        // has ended is no longer listed, so the total can fall between two readings.
        if (std::istringstream(slurp(tasks + "/" + task + "/schedstat")) >> onProcessor) total += onProcessor;
    }
    return std::chrono::nanoseconds(total);
}

std::chrono::milliseconds processorTimeWithEndedChildren(pid_t pid) {
    const std::string stat = slurp(procFile(pid, "stat"));
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    // From the state (field 3) on: utime, stime, cutime and cstime are fields 14-17.
    std::istringstream fields(stat.substr(close + 2));
    std::string skipped;
    // Skips eleven fields, 3 to 13, so that the next one read is utime.
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long long ticks = 0;
    for (int field = 14; field <= 17; ++field) {
        long long value = 0;
        if (fields >> value) ticks += value;
    }
    // Multiplying before dividing keeps the fraction of a second: at 100 ticks a second, 25 ticks
    // give 250 ms.
    return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

long contextSwitches(pid_t pid) {
    long total = 0;
    const std::string tasks = procFile(pid, "task");
    for (const std::string& task : entriesOf(tasks)) {
        std::istringstream status(slurp(tasks + "/" + task + "/status"));
        for (std::string line; std::getline(status, line);) {
            // Each thread's status file has both counters, and both are added up. Threads that
            // have ended drop out of the sum.
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

std::string processName(pid_t pid) {
    std::string name = slurp(procFile(pid, "comm"));
    // The kernel ends the name with a newline and cuts long names to 15 characters; programName
    // gives the file's full name.
    if (name.ends_with('\n')) name.pop_back();
    return name;
}

std::string programFile(pid_t pid) {
    std::error_code error;
    // For a script this link leads to its interpreter, not to the script. A link that cannot be
    // read gives an empty text.
    const auto target = std::filesystem::read_symlink(procFile(pid, "exe"), error);
    return error ? std::string() : target.string();
}

std::string programName(pid_t pid) { return std::filesystem::path(programFile(pid)).filename().string(); }

// Shows the environment the program was started with; variables it sets later usually do not
// appear. A variable set to nothing gives an empty text, which differs from the nullopt for a
// missing one.
std::optional<std::string> environmentValue(pid_t pid, std::string_view name) {
    const std::string environment = slurp(procFile(pid, "environ"));
    const std::string prefix = std::string(name) + "=";
    for (std::size_t at = 0; at < environment.size();) {
        std::size_t end = environment.find('\0', at);
        if (end == std::string::npos) end = environment.size();
        const std::string_view entry(environment.data() + at, end - at);
        if (entry.starts_with(prefix)) return std::string(entry.substr(prefix.size()));
        at = end + 1;
    }
    return std::nullopt;
}

std::vector<pid_t> processesWith(std::string_view name, std::string_view value) {
    std::vector<pid_t> found;
    for (const std::string& entry : entriesOf("/proc")) {
        const std::optional<int> pid = numberNamed(entry);
        // A missing variable never equals the value, not even an empty one. Processes whose
        // environment the test may not read look as if they had none and are passed over.
        if (pid && environmentValue(*pid, name) == value && !processGone(*pid)) found.push_back(*pid);
    }
    return found;
}

std::string uniqueMark() {
    static std::atomic<int> counter{0};
    // The pid separates test binaries running side by side, the counter separates calls within
    // one, and the clock separates runs that happen to get the same pid.
    return std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(Clock::now().time_since_epoch().count());
}

// Children inherit the mark through their environment, so a program started without its parent's
// environment would not be found by it.
std::string markSetting(std::string_view mark) { return std::string(markVariable) + "=" + std::string(mark); }

std::vector<pid_t> processesMarked(std::string_view mark) { return processesWith(markVariable, mark); }

std::vector<std::string> leftovers(std::string_view mark) {
    std::vector<std::string> found;
    // A process may end between the search and the reading of its name; its entry then has nothing
    // after the colon.
    for (pid_t pid : processesMarked(mark)) found.push_back(std::to_string(pid) + ":" + processName(pid));
    return found;
}
