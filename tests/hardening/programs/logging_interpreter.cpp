// A command interpreter that runs the real one as its child and notes, for
// every command, the program's pid, the pid of the program that asked, how
// it ended and when (steady clock, ns), one line each in $GLT_TEST_LOG:
//   <command> <pid> <parent pid> <status> <end>
// The status is the exit status, or 128 + the signal. The real interpreter
// is $GLT_TEST_INTERPRETER.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "console/console.h"

extern char** environ;

int main(int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char* interpreter = std::getenv("GLT_TEST_INTERPRETER");
    const char* log = std::getenv("GLT_TEST_LOG");
    if (interpreter == nullptr || log == nullptr) return 1;
    const pid_t asking = getppid();
    // The program started below is our child, not the asking program's.
    setenv(parentVariable, std::to_string(getpid()).c_str(), 1);
    char* arguments[] = {const_cast<char*>(interpreter), argc > 1 ? argv[1] : nullptr, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, interpreter, nullptr, nullptr, arguments, environ) != 0) return 1;
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {}
    const int status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    const auto end = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string command = argc > 1 ? argv[1] : "";
    if (command.starts_with("/C ")) command.erase(0, 3);
    const std::string line = (command.empty() ? "-" : command) + " " + std::to_string(child) + " " +
                             std::to_string(asking) + " " + std::to_string(status) + " " + std::to_string(end) + "\n";
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ssize_t ignored = write(fd, line.data(), line.size());
        (void)ignored;
        close(fd);
    }
    return status;
}
