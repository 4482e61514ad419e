// What the fault tests share: where their programs are, the environment of a
// chain, and the log of the logging interpreter.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/console_run.h"

inline std::string hardeningProgram(std::string_view name) {
    return std::string(GLT_HARDENING_PROGRAMS) + "/" + std::string(name);
}

// A chain as a player starts it: nothing inherited that could steer it, and
// every process of the run marked, so that a leftover can be found.
EnvironmentChanges chainEnvironment(const std::string& mark, const EnvironmentChanges& more = {});
// The same, with every command run through the logging interpreter.
EnvironmentChanges loggedChainEnvironment(const std::string& mark, const std::string& log);

struct CommandEnd {
    std::string command;
    pid_t pid = 0;
    pid_t parent = 0;
    int status = -1;
    long long end = 0;  // steady clock, ns
};
std::vector<CommandEnd> readCommandLog(const std::string& log);
// The commands of the log, first ended first.
std::vector<std::string> commandsOf(const std::vector<CommandEnd>& ends);

// Whether the programs are built with a sanitizer, whose run-time has needs
// and says things of its own.
bool sanitized();
