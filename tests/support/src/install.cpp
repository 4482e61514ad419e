/*
 * Installs the build by running cmake as a child process and composes the installed paths from the
 * build's configured folders.
 */
#include "support/install.h"

#include <string_view>

#include "support/processes.h"

bool installsUnderAPrefix() {
    // Both folders must be relative, since the paths below are the prefix, a slash and the folder.
    return !std::string_view(GLT_INSTALL_COMMAND_DIR).starts_with('/') &&
           !std::string_view(GLT_INSTALL_PROGRAM_DIR).starts_with('/');
}

std::string installUnder(const std::string& prefix) {
    ProcessSetup setup;
    setup.arguments = {GLT_CMAKE, "--install", GLT_BUILD_DIR, "--prefix", prefix};
    setup.timeout = std::chrono::seconds(60);
    const ProcessOutcome outcome = runProcess(setup);
    // A run killed at the timeout also ends here with a nonzero status, so it is reported as a
    // failure.
    if (outcome.status == 0) return {};
    return "cmake --install ended with status " + std::to_string(outcome.status) + ": " + outcome.err;
}

std::string installedPrograms(const std::string& prefix) { return prefix + "/" GLT_INSTALL_PROGRAM_DIR "/"; }
std::string installedCommand(const std::string& prefix) { return prefix + "/" GLT_INSTALL_COMMAND_DIR "/glimmerthief"; }
