/*
 * Starts a program with posix_spawn, gives it a file as standard input and gathers its two output
 * streams through pipes, then reaps it and returns both texts with one status number. runConsole
 * goes through runProgram, which builds the child's environment with changedEnvironment. The
 * remaining functions give tests their paths, a temporary folder, a console and whole-file reads
 * and writes. Failures to set up, start, open or create throw std::runtime_error.
 */
#include "tests/support/console_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
    // Changes apply in order, so a later one wins: "A=1" then "A=2" leaves only A=2, and "A=1"
    // then "A" leaves no A.
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        // The "=" in the prefix keeps longer names apart: removing TERM leaves TERMINFO alone.
        std::erase_if(result, [&](const std::string& e) { return e.starts_with(name + "="); });
        if (change.find('=') != std::string::npos) result.push_back(change);
    }
    return result;
}

namespace {

// The pointers borrow the strings' own storage, so the vector passed in must outlive the result
// and stay unchanged. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ConsoleRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      const EnvironmentChanges& environment, const std::string& input) {
    int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw std::runtime_error("cannot open " + input + ": " + std::strerror(errno));
    int output[2];
    int errors[2];
    // Close-on-exec keeps these descriptors out of the started program; the copies that adddup2
    // makes on 0, 1 and 2 do not carry the flag and stay open there.
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);

    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = changedEnvironment(environment);
    auto argvPointers = pointers(argv);
    auto envpPointers = pointers(envp);
    pid_t pid = -1;
    int failure = posix_spawn(&pid, path.c_str(), &actions, nullptr, argvPointers.data(),
                              envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The write ends must be closed here before the reading loop: a pipe reports its end only when
    // no writer is left, so a copy kept here would make poll wait for ever.
    close(in);
    close(output[1]);
    close(errors[1]);
    if (failure != 0) {
        close(output[0]);
        close(errors[0]);
        // posix_spawn returns its error number, so the message is made from failure and not from
        // errno.
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(failure));
    }

    ConsoleRun run;
    pollfd pipes[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    std::string* targets[2] = {&run.out, &run.err};
    char buffer[65536];
    // Both pipes are watched together because a child that fills one while only the other is read
    // would block, and neither side would go on.
    while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
        if (poll(pipes, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int p = 0; p < 2; ++p) {
            if (pipes[p].fd < 0 || pipes[p].revents == 0) continue;
            ssize_t got = read(pipes[p].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(pipes[p].fd);
                // poll skips a negative descriptor, and the loop ends once both are -1.
                pipes[p].fd = -1;
            } else {
                targets[p]->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // A child ended by SIGABRT (6) gives 134; one that exits with 3 gives 3.
    run.status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    return run;
}

ConsoleRun runConsole(const std::vector<std::string>& arguments,
                      const EnvironmentChanges& environment) {
    return runProgram(programPath("glt-console"), arguments, environment);
}

std::string programFolder() { return GLT_PROGRAM_DIR; }
std::string testProgramFolder() { return GLT_TEST_BIN; }
std::string programPath(std::string_view name) { return programFolder() + "/" + std::string(name); }
std::string testProgramPath(std::string_view name) {
    return testProgramFolder() + "/" + std::string(name);
}

TempFolder::TempFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/glt-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    }
    // mkdtemp has replaced the X's in place, so pattern now holds the real folder name.
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

HostConsole freshConsole(DisplayMode shown) {
    auto console = HostConsole::create(shown);
    if (!console) throw std::runtime_error(console.error());
    return std::move(*console);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, std::string_view contents) {
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A failed open is caught here too, as the stream stays failed through the write.
    if (!file) throw std::runtime_error("cannot write " + path);
}
