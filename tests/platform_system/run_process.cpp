/*
 * Starts a child with posix_spawn under a prepared environment, standard input and SIGINT setting,
 * then waits for it within a time limit and gathers its results. The child's output and errors go
 * to files in a fresh temporary folder, which are read back once it has ended, so a child that
 * writes a lot cannot block on a full pipe. The folder is removed last, after both files have been
 * read. Failures to set up or start the child are thrown as runtime_error, while a timeout is
 * reported in the outcome.
 */
#include "run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// The defaults go into the map first and the setup's entries overwrite them, so a setup that maps
// GLT_DISPLAY to nullopt removes the variable instead of leaving it at "none".
std::vector<std::string> childEnvironment(const ProcessSetup& setup) {
    std::map<std::string, std::optional<std::string>> changes{
        {"GLT_CONSOLE", std::nullopt},
        {"GLT_PARENT", std::nullopt},
        {"COMSPEC", std::nullopt},
        {"GLT_DISPLAY", "none"},
    };
    for (const auto& [name, value] : setup.environment) changes[name] = value;
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text(*entry);
        std::string name = text.substr(0, text.find('='));
        // Names that are to be removed are skipped here as well as names that get a new value; the
        // latter are added once below, so no inherited duplicate can compete with them.
        if (!changes.contains(name)) entries.push_back(text);
    }
    for (const auto& [name, value] : changes) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

}  // namespace

pid_t startProcess(const ProcessSetup& setup, const std::string& outputFile,
                   const std::string& errorFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    std::string inputFile;
    switch (setup.input) {
        case ProcessSetup::Input::Null:
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            break;
        case ProcessSetup::Input::Closed:
            posix_spawn_file_actions_addclose(&actions, 0);
            break;
        case ProcessSetup::Input::Descriptor:
            posix_spawn_file_actions_adddup2(&actions, setup.inputDescriptor, 0);
            break;
        case ProcessSetup::Input::File:
            // The input file lies beside the output file, so runProcess removes it along with its
            // folder.
            inputFile = outputFile + ".in";
            writeFile(inputFile, setup.inputBytes);
            posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
            break;
        case ProcessSetup::Input::Pipe:
            if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
            // The child must not keep a copy of the writing end, or its own read would never reach
            // the end of the input.
            posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
            break;
    }
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added: relative output paths are opened from the
    // test's folder, but a relative argv[0] is looked up after the change of folder.
    if (!setup.workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());
    }

    // posix_spawn wants writable char pointers, so the strings are copied from the const setup.
    // The pointers refer into these copies, which must stay unchanged until the spawn.
    std::vector<std::string> arguments = setup.arguments;
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = childEnvironment(setup);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // An ignored signal stays ignored in the child; a caught one becomes default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    if (!setup.interruptIgnored) sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    // Spawn attributes can only reset a signal to default, so the test ignores SIGINT itself for
    // the moment of the spawn and the child inherits that. The setting is process-wide, hence the
    // restore right after the spawn.
    if (setup.interruptIgnored) sigaction(SIGINT, &ignore, &previous);

    pid_t pid = 0;
    // The error comes back as the return value, not in errno, and is thrown only after the
    // attributes, actions and pipe ends have been released.
    int failure = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    if (setup.interruptIgnored) sigaction(SIGINT, &previous, nullptr);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (setup.input == ProcessSetup::Input::Pipe) {
        close(pipeEnds[0]);
        // Small enough for the pipe's buffer: written at once, then the end.
        if (write(pipeEnds[1], setup.inputBytes.data(), setup.inputBytes.size()) < 0) {
            throw std::runtime_error("write to pipe");
        }
        close(pipeEnds[1]);
    }
    if (failure != 0) throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(failure));
    return pid;
}

ProcessOutcome runProcess(const ProcessSetup& setup) {
    std::string folder = makeTemporaryFolder();
    std::string outputFile = folder + "/out";
    std::string errorFile = folder + "/err";
    pid_t pid = startProcess(setup, outputFile, errorFile);
    ProcessOutcome outcome;
    auto deadline = std::chrono::steady_clock::now() + setup.timeout;
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, so the loop can check the deadline between
        // short sleeps.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait soon reaps the child and leaves no
            // zombie.
            waitpid(pid, &status, 0);
            outcome.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!outcome.timedOut && WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    outcome.output = readFile(outputFile);
    outcome.errors = readFile(errorFile);
    removeFolder(folder);
    return outcome;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents, bool executable) {
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << contents;
    }
    chmod(path.c_str(), executable ? 0700 : 0600);
}

std::string makeTemporaryFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern itself becomes the folder's
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "glt-system-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    return pattern;
}

void removeFolder(const std::string& path) { std::filesystem::remove_all(path); }
