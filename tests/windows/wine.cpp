/*
 * Builds the command lines and environments that run Windows programs under Wine, and gives a test
 * its own copy of a prefix. The build folder and the source prefix come from environment
 * variables, and an unset or empty one throws. PrivatePrefix passes its path to underWine through
 * the caller, so programs and sessionEnds meet in one session.
 */
#include "wine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

std::string windowsBuild() {
    const char* build = std::getenv("GLT_WINDOWS_BUILD");
    if (build == nullptr || *build == '\0')
        throw std::runtime_error("GLT_WINDOWS_BUILD names no Windows build (ctest in build-windows sets it)");
    return build;
}

}  // namespace

std::string windowsProgram(std::string_view name) { return windowsBuild() + "/bin/" + std::string(name) + ".exe"; }

std::string windowsBuildFile(std::string_view path) { return windowsBuild() + "/" + std::string(path); }

ProcessSetup underWine(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& prefix) {
    ProcessSetup setup;
    setup.arguments = {"wine", program};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.environment = {"WINEDEBUG=-all"};
    // With no prefix given nothing is added, which leaves the choice to the WINEPREFIX already
    // set.
    if (!prefix.empty()) setup.environment.push_back("WINEPREFIX=" + prefix);
    // A Wine that starts its session takes seconds before the program does.
    setup.timeout = std::chrono::minutes(2);
    return setup;
}

// path_ is made from folder_, so folder_ must stay declared before it.
PrivatePrefix::PrivatePrefix() : path_(folder_.file("wine")) {
    const char* built = std::getenv("WINEPREFIX");
    if (built == nullptr || *built == '\0') throw std::runtime_error("WINEPREFIX names no prefix to copy");
    ProcessSetup copy;
    // With -a links are copied as links, not as what they point to.
    copy.arguments = {"cp", "-a", built, path_};
    const ProcessOutcome copied = runProcess(copy);
    if (copied.status != 0)
        throw std::runtime_error("cannot copy the prefix " + std::string(built) + ": " + copied.err);
}

bool PrivatePrefix::sessionEnds(std::chrono::milliseconds limit) const {
    ProcessSetup setup;
    setup.arguments = {"wineserver", "--wait"};
    setup.environment = {"WINEPREFIX=" + path_};
    setup.timeout = limit;
    const ProcessOutcome waited = runProcess(setup);
    return !waited.timedOut && waited.status == 0;
}

std::vector<std::string> PrivatePrefix::files() const {
    namespace fs = std::filesystem;
    const fs::path drive = fs::path(path_) / "drive_c";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(drive, fs::directory_options::none)) {
        // is_directory follows links, so links are tested first: a link to a folder is listed but
        // not entered, and an empty folder leaves no entry.
        if (!entry.is_symlink() && entry.is_directory()) continue;
        found.push_back(fs::relative(entry.path(), drive).string());
    }
    // Directory order is unspecified, and std::set_difference on two such lists needs them sorted.
    std::sort(found.begin(), found.end());
    return found;
}
