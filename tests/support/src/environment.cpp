/*
 * Builds the environment lists and changes that tests hand to the programs they start, reading the
 * test's own environment without altering it.
 */
#include "support/environment.h"

#include <cstdlib>

#include "console/console.h"

extern char** environ;

std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
    for (const std::string& change : changes) {
        // The equals sign belongs to the prefix, so a change to "PATH" leaves "PATHS=x" alone.
        const std::string prefix = change.substr(0, change.find('=')) + "=";
        // Removing the old entry first makes the last change to a name win.
        std::erase_if(result, [&](const std::string& e) { return e.starts_with(prefix); });
        if (change.find('=') != std::string::npos) result.push_back(change);
    }
    return result;
}

EnvironmentChanges outsideAnyConsole(const EnvironmentChanges& more) {
    EnvironmentChanges changes{consoleVariable, parentVariable};
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

std::string pathWith(std::string_view folder) {
    const char* path = std::getenv("PATH");
    return "PATH=" + std::string(folder) + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}
