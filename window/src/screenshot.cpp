/*
 * Saves the console's screen as a PNG in the player's pictures folder. saveScreenshot renders the
 * screen to a frame, enlarges each pixel to a block that gives the 4:3 shape, or keeps the pixels
 * single and records their shape instead, then asks picturesFolder where to write. The folder
 * comes from the user's settings file, the environment or a fallback, and a problem with the
 * settings file travels beside the result without stopping the save. The file itself is always a
 * newly created one.
 */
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

#include "host/frame.h"
#include "host/player_files.h"
#include "host/png_file.h"
#include "window/scale.h"

namespace {

// An unset variable reads as empty, so callers have one case to test.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Relative paths are refused, as they would depend on the working directory. stat follows links,
// so a link to a folder counts.
bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A lone "/" is kept, as the root would otherwise become an empty path.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder settings file, read as the freedesktop rules say: no shell
// ever reads it, so nothing in it can run or expand but $HOME. Read guarded,
// as it may be anything; nothing when there is none.
std::optional<PlayerFile> userDirsFile() {
    const auto config = configFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!config) return std::nullopt;
    return readPlayerFile(*config + "/user-dirs.dirs");
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 15 characters and the closing zero: 8 digits, a dash, 6 digits.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Writes the picture to BASE.png, or BASE-2.png and on when that is taken:
// never over another file. The path written.
Result<std::string> writeNewPng(const std::string& base, const PngPicture& picture) {
    std::string path;
    int fd = -1;
    // Tries BASE.png, then BASE-2.png up to BASE-100.png.
    for (int n = 1; fd < 0 && n <= 100; ++n) {
        path = base;
        if (n > 1) path.append(1, '-').append(std::to_string(n));
        path.append(".png");
        // O_EXCL makes the check and the creation one step, so a file that appears in between is
        // not overwritten.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a taken name is worth another number; a missing folder or a full disk would fail
        // again.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failure{"cannot write " + path + ": " + std::strerror(errno)};
    if (const Status written = writePng(fd, picture); !written) {
        // Removes the half-written picture. It is ours to remove, since O_EXCL made sure this call
        // created it.
        unlink(path.c_str());
        return Failure{"cannot write " + path + ": " + written.error()};
    }
    return path;
}

// The screen's pixels as R G B bytes, each pixel a block of them.
std::vector<std::uint8_t> screenshotPixels(std::span<const std::uint32_t> frame, FrameSize size, Block block) {
    // The picture is an exact multiple of the frame, so axisTaps gives weight 0 throughout and
    // pixels are copied, never blended.
    Scaler scaler;
    blockScaler(scaler, size, block);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(scaler.width) * scaler.height);
    drawPicture(scaler, frame, {0, 0, scaler.width, scaler.height}, Canvas{picture.data(), scaler.width});
    return rgbBytesOf(picture);
}

}  // namespace

// Goes line by line and skips whatever isn't KEY="path" with an absolute path or one starting at
// $HOME. A malformed line leaves an earlier good one standing.
std::optional<std::string> picturesDirFromUserDirs(std::string_view fileText, std::string_view home) {
    constexpr std::string_view key = "XDG_PICTURES_DIR";
    std::optional<std::string> found;
    while (!fileText.empty()) {
        std::string_view line = fileText.substr(0, fileText.find('\n'));
        // Drops the newline too; the min covers a last line without one.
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
            // The name must end here: "$HOME/Shots" passes, "$HOMES/x" doesn't.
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
            // A backslash is dropped and the next character taken as it is, so \" doesn't end the
            // path.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            path += line[i];
        }
        // As in a shell: the last assignment wins.
        if (closed) found = path;
    }
    // A setting that names the home folder itself counts as none. Slashes are trimmed on both
    // sides so that "$HOME/" matches as well.
    if (found && withoutTrailingSlashes(*found) == withoutTrailingSlashes(std::string(home))) return std::nullopt;
    return found;
}

// Takes the first that is an existing folder: the settings file's, the variable's, Pictures under
// home; failing these, the working directory.
PicturesFolder picturesFolder() {
    std::string home = environment("HOME");
    if (!home.empty() && home.front() != '/') home.clear();
    const std::optional<PlayerFile> settings = userDirsFile();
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
        folder.path = getcwd(here, sizeof here) != nullptr ? here : ".";
    }
    return folder;
}

Screenshot saveScreenshot(const ConsoleMemory& console, bool blinkOn, bool exact) {
    std::vector<std::uint32_t> frame(largestFramePixels);
    const FrameSize size = renderFrame(console, blinkOn, frame);
    if (size.width == 0) return {Failure{"the screen shows no valid mode"}, ""};
    // For a 320 x 200 frame this is 800 : 960, reduced to 5 x 6, so the picture becomes 1600 x
    // 1200.
    const Block block = fourByThreeBlock(size);
    const Block drawn = exact ? Block{1, 1} : block;
    const std::vector<std::uint8_t> rgb = screenshotPixels(frame, size, drawn);
    PngPicture picture{size.width * drawn.width, size.height * drawn.height, PngPixels::Rgb, rgb, {}, true, {}};
    // Single pixels alone would show the wrong proportions, so the block's ratio goes into the
    // file for viewers to apply.
    if (exact) picture.pixelShape = {static_cast<std::uint32_t>(block.width), static_cast<std::uint32_t>(block.height)};
    const PicturesFolder folder = picturesFolder();
    return {writeNewPng(folder.path + "/glimmerthief-" + timestamp(), picture), folder.problem};
}
