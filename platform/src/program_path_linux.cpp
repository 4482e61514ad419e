// Where the running program lies, on Linux. The game's programs, the
// interpreter and the window are installed together and find one another
// beside themselves, always by an absolute path: a name looked up in the
// current folder could run any file planted there.
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/program.h"

namespace {

// The kernel's link to the program's file; none when /proc is not mounted or
// the path is longer than the link can give, and then `why` says which.
std::optional<std::string> linkedProgram(std::string& why) {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (static_cast<std::size_t>(length) >= path.size()) {
        why = std::strerror(ENAMETOOLONG);
        return std::nullopt;
    }
    path.resize(static_cast<std::size_t>(length));
    return path;
}

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::optional<std::string> chooseProgramPath(const std::optional<std::string>& linked, const char* startedBy,
                                             const char* argv0) {
    if (linked && linked->starts_with('/')) return linked;
    if (isAbsolute(startedBy)) return std::string(startedBy);
    if (isAbsolute(argv0)) return std::string(argv0);
    return std::nullopt;
}

Result<std::string> runningProgramPath() {
    std::string why;
    const std::optional<std::string> linked = linkedProgram(why);
    // The auxiliary vector holds the name's address as a number.
    const char* startedBy = reinterpret_cast<const char*>(getauxval(AT_EXECFN));  // NOLINT(performance-no-int-to-ptr)
    if (auto path = chooseProgramPath(linked, startedBy, program_invocation_name)) return *path;
    const char* name = startedBy != nullptr ? startedBy : program_invocation_name;
    return Failure{"cannot tell which folder this program is in (/proc/self/exe: " + why +
                   ") and it was started by the relative name \"" + std::string(name != nullptr ? name : "") + "\""};
}

Result<std::string> runningProgramFolder() {
    auto path = runningProgramPath();
    if (!path) return Failure{path.error()};
    const std::size_t slash = path->rfind('/');
    return slash == 0 ? std::string("/") : path->substr(0, slash);
}
