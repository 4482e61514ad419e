#include "window/screenshot.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/frame.h"
#include "host/png_file.h"
#include "screenshot_files.h"
#include "window/scale.h"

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

// The screen's pixels as R G B bytes, each pixel a block of them.
std::vector<std::uint8_t> screenshotPixels(std::span<const std::uint32_t> frame, FrameSize size, Block block) {
    Scaler scaler;
    blockScaler(scaler, size, block);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(scaler.width) * scaler.height);
    drawPicture(scaler, frame, {0, 0, scaler.width, scaler.height}, Canvas{picture.data(), scaler.width});
    return rgbBytesOf(picture);
}

}  // namespace

Screenshot saveScreenshot(const ConsoleMemory& console, bool blinkOn, bool exact) {
    std::vector<std::uint32_t> frame(largestFramePixels);
    const FrameSize size = renderFrame(console, blinkOn, frame);
    if (size.width == 0) return {Failure{"the screen shows no valid mode"}, ""};
    const Block block = fourByThreeBlock(size);
    const Block drawn = exact ? Block{1, 1} : block;
    const std::vector<std::uint8_t> rgb = screenshotPixels(frame, size, drawn);
    PngPicture picture{size.width * drawn.width, size.height * drawn.height, PngPixels::Rgb, rgb, {}, true, {}};
    if (exact) picture.pixelShape = {static_cast<std::uint32_t>(block.width), static_cast<std::uint32_t>(block.height)};
    const PicturesFolder folder = picturesFolder();
    return {writeNewPng(folder.path + pathSeparator + "glimmerthief-" + timestamp(), picture), folder.problem};
}
