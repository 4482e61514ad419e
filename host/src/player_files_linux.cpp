// The player's files on Linux: the XDG folders, and a guarded read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_start.h"
#include "host/player_files.h"

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The folder a variable names, else the one under the home folder.
std::optional<std::string> xdgFolder(const char* set, const char* home, const char* underHome) {
    if (isAbsolute(set)) return std::string(set);
    if (isAbsolute(home)) return std::string(home) + underHome;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> configFolder(const char* configHome, const char* home) {
    return xdgFolder(configHome, home, "/.config");
}

std::optional<std::string> stateFolder(const char* stateHome, const char* home) {
    return xdgFolder(stateHome, home, "/.local/state");
}

Result<std::optional<std::string>> readFileStart(const std::string& path, std::size_t limit) {
    // Looked at before it is opened: opening a FIFO would wait for a writer,
    // and opening a device may do what the device does.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
        return Failure{std::strerror(errno)};
    }
    if (!S_ISREG(st.st_mode)) return Failure{"not a file"};
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return Failure{std::strerror(errno)};
    // What was looked at may have been replaced since.
    if (fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(descriptor);
        return Failure{"not a file"};
    }
    std::string text(limit, '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        const ssize_t got = read(descriptor, text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int reason = errno;
            close(descriptor);
            return Failure{std::strerror(reason)};
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    close(descriptor);
    text.resize(length);
    return std::optional<std::string>(std::move(text));
}
