#include "wine.h"

#include <cstdlib>
#include <stdexcept>

std::string windowsProgram(std::string_view name) {
    const char* build = std::getenv("GLT_WINDOWS_BUILD");
    if (build == nullptr || *build == '\0')
        throw std::runtime_error("GLT_WINDOWS_BUILD names no Windows build (ctest in build-windows sets it)");
    return std::string(build) + "/bin/" + std::string(name) + ".exe";
}

ProcessSetup underWine(const std::string& program, const std::vector<std::string>& arguments) {
    ProcessSetup setup;
    setup.arguments = {"wine", program};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.environment = {"WINEDEBUG=-all"};
    // A Wine that starts its session takes seconds before the program does.
    setup.timeout = std::chrono::minutes(2);
    return setup;
}

bool wineSessionEnds(std::chrono::milliseconds limit) {
    ProcessSetup setup;
    setup.arguments = {"wineserver", "--wait"};
    setup.timeout = limit;
    const ProcessOutcome waited = runProcess(setup);
    return !waited.timedOut && waited.status == 0;
}
