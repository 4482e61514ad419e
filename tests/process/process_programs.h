// Where the process tests' own programs are, and the environment that lets
// the interpreter find them.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/console_run.h"

inline std::string processProgram(std::string_view name) {
    return std::string(GLT_PROCESS_PROGRAMS) + "/" + std::string(name);
}

// The test programs are not beside COMMAND.COM: name the interpreter, and put
// their folder on PATH, where it looks after its own folder.
inline EnvironmentChanges chainEnvironment(EnvironmentChanges more = {}) {
    const char* path = std::getenv("PATH");
    EnvironmentChanges changes{"COMSPEC=" + programPath("COMMAND.COM"),
                               "PATH=" + std::string(GLT_PROCESS_PROGRAMS) + ":" +
                                   (path != nullptr ? path : "/usr/bin:/bin"),
                               "GLT_CONSOLE", "GLT_PARENT"};
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}
