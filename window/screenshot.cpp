/*
 * Renders the console's screen to pixels, repacks them as RGB and writes them as a PNG under a
 * name made from the local time. The folder is looked up afresh for each shot. The outcome, good
 * or bad, comes back as one line of text.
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

#include "platform/frame.h"
#include "window/png_file.h"

namespace {

// stat follows links, so a link to a folder counts as one.
std::string pictureFolder() {
    const char* folder = std::getenv("XDG_PICTURES_DIR");
    struct stat st {};
    if (folder != nullptr && *folder != '\0' && stat(folder, &st) == 0 && S_ISDIR(st.st_mode))
        return folder;
    char here[PATH_MAX];
    return getcwd(here, sizeof here) != nullptr ? here : ".";
}

}  // namespace

std::string saveScreenshot(const ConsoleMemory& console, bool blinkOn) {
    // Sized for the widest screen; a narrower one fills only the first width * height pixels, in
    // rows without gaps.
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(textColumnsMax) * 8 * textRows * 16);
    FrameSize size = renderFrame(console, blinkOn, frame);
    if (size.width == 0) return "glt-window: no screenshot: the screen shows no valid mode";
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width) * size.height * 3);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        // Red sits in bits 16-23: 0x00AA5500 becomes the bytes AA, 55, 00.
        rgb[3 * i] = static_cast<std::uint8_t>(frame[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(frame[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(frame[i]);
    }

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = pictureFolder() + "/glimmerthief-" + stamp;

    // Never overwrite: a second shot in the same second gets a number.
    std::string path;
    int fd = -1;
    for (int n = 1; fd < 0 && n <= 100; ++n) {
        path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        // O_EXCL checks and creates in one step. The names run from no number through -2 up to
        // -100; an error other than EEXIST ends the search.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return "glt-window: cannot write a screenshot to " + path + ": " + std::strerror(errno);
    std::string error;
    if (!writePng(fd, size.width, size.height, 3, rgb, error)) {
        // O_EXCL made this file ours, so no older picture is removed.
        unlink(path.c_str());
        return "glt-window: cannot write a screenshot to " + path + ": " + error;
    }
    return "glt-window: screenshot saved to " + path;
}
