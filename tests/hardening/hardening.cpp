#include "tests/hardening/hardening.h"

#include <fstream>
#include <sstream>

#include "tests/hardening/proc_watch.h"

EnvironmentChanges chainEnvironment(const std::string& mark, EnvironmentChanges more) {
    EnvironmentChanges changes{"GLT_CONSOLE", "GLT_PARENT", "COMSPEC", "GLT_TEST_MARK=" + mark};
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

EnvironmentChanges loggedChainEnvironment(const std::string& mark, const std::string& log) {
    return chainEnvironment(mark, {"COMSPEC=" + hardeningProgram("hardening-interpreter"),
                                   "GLT_TEST_INTERPRETER=" + programPath("COMMAND.COM"),
                                   "GLT_TEST_LOG=" + log});
}

std::vector<CommandEnd> readCommandLog(const std::string& log) {
    std::vector<CommandEnd> ends;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        CommandEnd end;
        std::istringstream(line) >> end.command >> end.pid >> end.parent >> end.status >> end.end;
        ends.push_back(end);
    }
    return ends;
}

std::vector<std::string> leftovers(const std::string& mark) {
    std::vector<std::string> found;
    for (pid_t pid : processesWith("GLT_TEST_MARK", mark)) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        found.push_back(std::to_string(pid) + ":" + name);
    }
    return found;
}
