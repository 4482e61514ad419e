/*
 * Builds a ProcessSetup from a path, arguments, environment changes and an input file, and hands
 * it to the process layer. The run functions wait for the end and return the outcome, while
 * startConsole returns the live Process.
 */
#include "support/console_run.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// The path goes first, as arguments[0], and the caller's arguments follow it.
ProcessSetup programSetup(const std::string& path, const std::vector<std::string>& arguments,
                          const EnvironmentChanges& environment, const std::string& input) {
    ProcessSetup setup;
    setup.arguments = {path};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.environment = environment;
    setup.input = Input::file(input);
    // glt-console bounds a run with its own --timeout: this only ends a hang.
    setup.timeout = std::chrono::minutes(10);
    return setup;
}

}  // namespace

ProcessOutcome runProgram(const std::string& path, const std::vector<std::string>& arguments,
                          const EnvironmentChanges& environment, const std::string& input) {
    return runProcess(programSetup(path, arguments, environment, input));
}

ProcessOutcome runConsole(const std::vector<std::string>& arguments, const EnvironmentChanges& environment) {
    return runProgram(programPath("glt-console"), arguments, environment);
}

Process startConsole(const std::vector<std::string>& arguments, const EnvironmentChanges& environment) {
    // Only runProcess applies the setup's timeout, so a caller here must bound its own waits.
    return startProcess(programSetup(programPath("glt-console"), arguments, environment, "/dev/null"));
}

std::string programFolder() { return GLT_PROGRAM_DIR; }
std::string testProgramFolder() { return GLT_TEST_BIN; }
std::string programPath(std::string_view name) { return programFolder() + "/" + std::string(name); }
std::string testProgramPath(std::string_view name) { return testProgramFolder() + "/" + std::string(name); }

// Changes the test's own environment, so programs started afterwards inherit no parent variable
// from it unless their changes set one.
void becomeProgramOn(const HostConsole& console) {
    publishConsole(Console{&console.memory(), console.descriptor()});
    unsetenv(parentVariable);
}
