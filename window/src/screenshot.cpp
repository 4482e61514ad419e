#include "window/screenshot.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/frame.h"
#include "host/png_file.h"
#include "screenshot_files.h"

namespace {

std::string timestamp() {
    const std::tm local = localTime(std::time(nullptr));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Writes the picture to BASE.png, or BASE-2.png and on when that is taken:
// never over another file. The path written.
Result<std::string> writeNewPng(const std::string& base, const PngPicture& picture) {
    std::string path;
    int fd = -1;
    for (int n = 1; fd < 0 && n <= 100; ++n) {
        path = base;
        if (n > 1) path.append(1, '-').append(std::to_string(n));
        path.append(".png");
        fd = createNewFile(path);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failure{"cannot write " + path + ": " + std::strerror(errno)};
    if (const Status written = writePng(fd, picture); !written) {
        removeFile(path);
        return Failure{"cannot write " + path + ": " + written.error()};
    }
    return path;
}

}  // namespace

Screenshot saveScreenshot(const ConsoleMemory& console, bool blinkOn) {
    std::vector<std::uint32_t> frame(largestFramePixels);
    const FrameSize size = renderFrame(console, blinkOn, frame);
    if (size.width == 0) return {Failure{"the screen shows no valid mode"}, ""};
    const std::vector<std::uint8_t> rgb =
        rgbBytesOf(std::span(frame).first(static_cast<std::size_t>(size.width) * size.height));
    const PicturesFolder folder = picturesFolder();
    return {writeNewPng(folder.path + pathSeparator + "glimmerthief-" + timestamp(),
                        PngPicture{size.width, size.height, PngPixels::Rgb, rgb, {}, true}),
            folder.problem};
}
