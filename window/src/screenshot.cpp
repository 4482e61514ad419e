#include "window/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/player_files.h"
#include "platform/frame.h"
#include "png_file.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder settings file, read as the freedesktop rules say: no shell
// ever reads it, so nothing in it can run or expand but $HOME. Read guarded,
// as it may be anything; what kept it from being read goes to `problem`.
std::string userDirsText(std::string& problem) {
    const auto config = configFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!config) return {};
    std::optional<PlayerFile> file = readPlayerFile(*config + "/user-dirs.dirs");
    if (!file) return {};
    problem = file->problem;
    return std::move(file->text);
}

}  // namespace

std::optional<std::string> picturesDirFromUserDirs(std::string_view fileText, std::string_view home) {
    constexpr std::string_view key = "XDG_PICTURES_DIR";
    std::optional<std::string> found;
    while (!fileText.empty()) {
        std::string_view line = fileText.substr(0, fileText.find('\n'));
        fileText.remove_prefix(std::min(fileText.size(), line.size() + 1));
        auto skipBlanks = [&] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        };
        skipBlanks();
        if (!line.starts_with(key)) continue;
        line.remove_prefix(key.size());
        skipBlanks();
        if (!line.starts_with('=')) continue;
        line.remove_prefix(1);
        skipBlanks();
        if (!line.starts_with('"')) continue;
        line.remove_prefix(1);
        std::string path;
        if (line.starts_with("$HOME")) {
            line.remove_prefix(5);
            if (!line.starts_with('/') && !line.starts_with('"')) continue;
            path = home;
        } else if (!line.starts_with('/')) {
            continue;
        }
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            path += line[i];
        }
        // As in a shell: the last assignment wins.
        if (closed) found = path;
    }
    if (found && withoutTrailingSlashes(*found) == withoutTrailingSlashes(std::string(home)))
        return std::nullopt;
    return found;
}

std::string picturesFolder(std::string& problem) {
    std::string home = environment("HOME");
    if (!home.empty() && home.front() != '/') home.clear();
    if (auto configured = picturesDirFromUserDirs(userDirsText(problem), home); configured && isFolder(*configured))
        return withoutTrailingSlashes(*configured);
    std::string variable = environment("XDG_PICTURES_DIR");
    if (isFolder(variable)) return withoutTrailingSlashes(variable);
    if (!home.empty() && isFolder(home + "/Pictures")) return withoutTrailingSlashes(home) + "/Pictures";
    char here[PATH_MAX];
    return getcwd(here, sizeof here) != nullptr ? here : ".";
}

Screenshot saveScreenshot(const ConsoleMemory& console, bool blinkOn) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(textColumnsMax) * 8 * textRows * 16);
    FrameSize size = renderFrame(console, blinkOn, frame);
    if (size.width == 0) return {"", "the screen shows no valid mode", ""};
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width) * size.height * 3);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(frame[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(frame[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(frame[i]);
    }

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Never overwrite: a second shot in the same second gets a number.
    Screenshot shot;
    std::string base = picturesFolder(shot.folderProblem);
    base.append("/glimmerthief-").append(stamp);
    int fd = -1;
    for (int n = 1; fd < 0 && n <= 100; ++n) {
        shot.path = base;
        if (n > 1) shot.path.append(1, '-').append(std::to_string(n));
        shot.path.append(".png");
        fd = open(shot.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        shot.error = "cannot write " + shot.path + ": " + std::strerror(errno);
        return shot;
    }
    if (!writePng(fd, size.width, size.height, 3, rgb, shot.error)) {
        unlink(shot.path.c_str());
        shot.error = "cannot write " + shot.path + ": " + shot.error;
    }
    return shot;
}
