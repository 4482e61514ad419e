/*
 * Builds the environment a chain of programs is started with, and turns the log its interpreter
 * leaves into records a test can check.
 */
#include "hardening.h"

#include <fstream>
#include <sstream>

EnvironmentChanges chainEnvironment(const std::string& mark, const EnvironmentChanges& more) {
    EnvironmentChanges changes = outsideAnyConsole({"COMSPEC", markSetting(mark)});
    // Added last, so that a COMSPEC= in more, as loggedChainEnvironment passes, follows the bare
    // COMSPEC above.
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

EnvironmentChanges loggedChainEnvironment(const std::string& mark, const std::string& log) {
    return chainEnvironment(mark, {"COMSPEC=" + hardeningProgram("hardening-interpreter"),
                                   "GLT_TEST_INTERPRETER=" + programPath("COMMAND.COM"), "GLT_TEST_LOG=" + log});
}

std::vector<CommandEnd> readCommandLog(const std::string& log) {
    std::vector<CommandEnd> ends;
    // A log that cannot be opened gives an empty list, not an error.
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        CommandEnd end;
        // Reading stops at the first missing field and the rest keep their defaults: "Intro.exe
        // 12" leaves status at -1, not a false 0.
        std::istringstream(line) >> end.command >> end.pid >> end.parent >> end.status >> end.end;
        ends.push_back(end);
    }
    return ends;
}

std::vector<std::string> commandsOf(const std::vector<CommandEnd>& ends) {
    std::vector<std::string> commands;
    commands.reserve(ends.size());
    for (const CommandEnd& end : ends) commands.push_back(end.command);
    return commands;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // Asked in a nested #if because a compiler without __has_feature could not parse the call.
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}
