// Where the process tests' own programs are, and the environment that lets
// the interpreter find them.
#pragma once

#include <string>
#include <string_view>

#include "support/console_run.h"

inline std::string processProgram(std::string_view name) {
    return std::string(GLT_PROCESS_PROGRAMS) + "/" + std::string(name);
}

// The test programs are not beside COMMAND.COM: name the interpreter, and put
// their folder on PATH, where it looks after its own folder.
inline EnvironmentChanges chainEnvironment(const EnvironmentChanges& more = {}) {
    EnvironmentChanges changes =
        outsideAnyConsole({"COMSPEC=" + programPath("COMMAND.COM"), pathWith(GLT_PROCESS_PROGRAMS)});
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}
