// What /proc tells about the processes of a chain, and a way to run glt-console
// in the background while a test watches them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/console_run.h"

struct ProcessStatus {
    pid_t parent = 0;
    char state = '?';  // R, S, Z, ...
};
std::optional<ProcessStatus> processStatus(pid_t pid);
bool processGone(pid_t pid);  // gone, or a zombie
std::vector<pid_t> childrenOf(pid_t pid);
std::vector<pid_t> descendantsOf(pid_t pid);
// Open descriptors and the target of each (/proc/<pid>/fd/<n>).
std::vector<std::pair<int, std::string>> descriptorsOf(pid_t pid);
long residentKiB(pid_t pid);  // VmRSS, -1 when unknown
std::optional<std::string> environmentValue(pid_t pid, std::string_view name);
// Every process whose environment holds NAME=value.
std::vector<pid_t> processesWith(std::string_view name, std::string_view value);

// glt-console running in the background, its output going to files.
class BackgroundConsole {
public:
    BackgroundConsole(const TempFolder& folder, const std::vector<std::string>& arguments,
                      const EnvironmentChanges& environment = {});
    ~BackgroundConsole();
    BackgroundConsole(const BackgroundConsole&) = delete;
    BackgroundConsole& operator=(const BackgroundConsole&) = delete;

    pid_t pid() const { return pid_; }
    // The program glt-console started, once it is there (0 after `wait_ms`).
    pid_t program(int waitMs = 5000) const;
    bool running() const;
    // Waits for the end; the exit status (128 + signal), and the output.
    ConsoleRun finish();

private:
    pid_t pid_ = -1;
    std::string outPath_;
    std::string errPath_;
    std::optional<int> status_;
};

// A test-wide unique value, for marking the processes of one run.
std::string uniqueMark();
