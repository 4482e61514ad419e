#include "host/player_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/shown_text.h"

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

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

std::optional<PlayerFile> readPlayerFile(const std::string& path) {
    PlayerFile file;
    auto cannot = [&](const std::string& why) {
        file.problem = "cannot read " + shownText(path) + ": " + why;
        return file;
    };
    // Looked at before it is opened: opening a FIFO would wait for a writer,
    // and opening a device may do what the device does.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        return cannot(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return cannot("not a file");
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return cannot(std::strerror(errno));
    // What was looked at may have been replaced since.
    if (fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(descriptor);
        return cannot("not a file");
    }
    // One byte past the cap tells a file of exactly the cap from a larger one.
    std::string text(playerFileCap + 1, '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        const ssize_t got = read(descriptor, text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int reason = errno;
            close(descriptor);
            return cannot(std::strerror(reason));
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    close(descriptor);
    text.resize(length);
    if (length > playerFileCap) {
        // The line the cap cuts and the rest are left out whole.
        const std::size_t end = text.rfind('\n', playerFileCap - 1);
        text.resize(end == std::string::npos ? 0 : end + 1);
        const auto whole = std::count(text.begin(), text.end(), '\n');
        file.cut = true;
        file.problem = shownText(path) + ": larger than " + std::to_string(playerFileCap / 1024) +
                       " KiB; the lines from line " + std::to_string(whole + 1) + " on were ignored";
    }
    if (text.starts_with(byteOrderMark)) text.erase(0, byteOrderMark.size());
    file.text = std::move(text);
    return file;
}
