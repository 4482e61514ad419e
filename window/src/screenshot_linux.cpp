// Where screenshots go on Linux, and the files they are written to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/player_files.h"
#include "screenshot_files.h"
#include "window/screenshot.h"

namespace {

// Copies the value, so later changes to the environment don't reach the caller.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The leading slash is tested before stat, so a relative or empty path is no folder whatever the
// working directory holds.
bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Lets "/a/b/" and "/a/b" compare equal, and a file name be added with one separator; "/" itself
// stays.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder settings file, read as the freedesktop rules say: no shell
// ever reads it, so nothing in it can run or expand but $HOME. Read guarded,
// as it may be anything; nothing when there is none.
std::optional<PlayerFile> userDirsFile() {
    const auto config = configFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    // Without a configuration folder there is no file to look for, which is not reported as a
    // problem.
    if (!config) return std::nullopt;
    return readPlayerFile(*config + "/user-dirs.dirs");
}

}  // namespace

const char pathSeparator = '/';

// O_EXCL leaves the test for an existing file to the system, with no gap between looking and
// creating. The caller owns the descriptor.
int createNewFile(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); }

void removeFile(const std::string& path) { unlink(path.c_str()); }

// localtime_r fills our own struct, not the static one that localtime shares between callers.
std::tm localTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// The value must be quoted and start with "/" or $HOME; other lines are passed over. home is put
// in as given, so the caller sees to it that it is absolute or empty.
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
        // A longer name with the same beginning passes here but fails at the "=" test below.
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
            // Steps over the backslash: a\"b gives a"b. One that ends the line is kept, but such a
            // line has no closing quote and is discarded.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            path += line[i];
        }
        // As in a shell: the last assignment wins.
        if (closed) found = path;
    }
    // Home itself means no pictures folder is set, so picturesFolder goes on to its next choice.
    if (found && withoutTrailingSlashes(*found) == withoutTrailingSlashes(std::string(home))) return std::nullopt;
    return found;
}

PicturesFolder picturesFolder() {
    std::string home = environment("HOME");
    // A relative HOME is treated as unset, which also rules out the Pictures fallback.
    if (!home.empty() && home.front() != '/') home.clear();
    const std::optional<PlayerFile> settings = userDirsFile();
    // The problem is kept even when a later choice supplies the folder, so the caller can still
    // report it.
    PicturesFolder folder{"", settings ? settings->problem : ""};
    std::string variable = environment("XDG_PICTURES_DIR");
    if (auto configured = picturesDirFromUserDirs(settings ? settings->text : "", home);
        configured && isFolder(*configured)) {
        folder.path = withoutTrailingSlashes(*configured);
    } else if (isFolder(variable)) {
        folder.path = withoutTrailingSlashes(variable);
    } else if (!home.empty() && isFolder(home + "/Pictures")) {
        folder.path = withoutTrailingSlashes(home) + "/Pictures";
    } else {
        char here[PATH_MAX];
        // "." still works for creating a file when the working directory's path can't be had.
        folder.path = getcwd(here, sizeof here) != nullptr ? here : ".";
    }
    return folder;
}
