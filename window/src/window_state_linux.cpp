// Where the window's state is kept on Linux, and how its file is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/player_files.h"
#include "platform/descriptors.h"
#include "platform/shown_text.h"
#include "window/window_state.h"

namespace {

// Makes the folders of the path that are missing, for the player alone.
Status makeFolders(const std::string& folder) {
    // The root's own slash is skipped by starting at 1. Each turn makes one folder deeper, and one
    // that is there already is no failure.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return Failure{"cannot make " + shownText(part) + ": " + std::strerror(errno)};
        // Tested after mkdir, because the turn without a further slash is the one that makes the
        // full path.
        if (at == std::string::npos) return Done{};
    }
}

}  // namespace

std::optional<std::string> windowStatePath(const char* stateHome, const char* home) {
    const auto folder = stateFolder(stateHome, home);
    if (!folder) return std::nullopt;
    return *folder + "/glimmerthief/window";
}

// Reads the environment and leaves the choice to windowStatePath, which takes its folders as
// arguments.
std::optional<std::string> playerWindowStatePath() {
    return windowStatePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// Writes a temporary file beside the target and renames it over the old one, so a failure on the
// way leaves the old state as it was.
Status saveWindowState(const std::string& path, const WindowPlace& place) {
    auto cannot = [&](const std::string& why) {
        return Failure{"cannot keep the window's state in " + shownText(path) + ": " + why};
    };
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return cannot("no folder");
    const std::string folder = path.substr(0, slash);
    if (const Status made = makeFolders(folder); !made) return cannot(made.error());
    std::string temporary = folder + "/.window-XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return cannot(std::strerror(errno));
    // Cleared so that a write that fails without setting errno is not explained by an older error.
    errno = 0;
    Status written = writeAll(descriptor, windowStateText(place))
                         ? Status{Done{}}
                         : Failure{errno != 0 ? std::strerror(errno) : "nothing could be written"};
    // The descriptor is closed whether or not the write succeeded; an error from close counts only
    // if none came before.
    if (close(descriptor) != 0 && written) written = Failure{std::strerror(errno)};
    if (written && rename(temporary.c_str(), path.c_str()) != 0) written = Failure{std::strerror(errno)};
    if (!written) {
        // The reason is already held as text, so it does not matter if unlink changes errno.
        unlink(temporary.c_str());
        return cannot(written.error());
    }
    return Done{};
}
