// Writes the game's icon at build time: glt-make-icon SIZE FILE writes a PNG
// of SIZE x SIZE pixels, glt-make-icon svg FILE the scalable drawing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "host/icon.h"
#include "host/png_file.h"
#include "platform/shown_text.h"

namespace {

// Takes over fd: close is the first operand of the test, so it runs even after a failed write. A
// count below the full text length is treated as a failure.
Status writeSvg(int fd) {
    const std::string text = robberSvg();
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Taken before close, which may set errno itself.
    const std::string problem = written ? "" : std::strerror(errno);
    if (close(fd) != 0 || !written) return Failure{problem.empty() ? "cannot write" : problem};
    return Done{};
}

Status writeIcon(int fd, bool svg, int size) {
    if (svg) return writeSvg(fd);
    const auto pixels = robberIcon(size);
    return writePng(fd, PngPicture{size, size, PngPixels::Rgba, pixels, {}, true, {}});
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    // With a wrong argument count the text stays empty, so argv[1] is not read before the usage
    // check.
    std::string_view text = argc == 3 ? argv[1] : "";
    bool svg = text == "svg";
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    // The whole argument must be the number: for "64x" end stops at the x and it is refused. "svg"
    // skips these tests, leaving size at 0, which writeSvg never needs.
    if (argc != 3 || (!svg && (ec != std::errc{} || end != text.data() + text.size() || size < 10 || size > 1024))) {
        std::fprintf(stderr, "usage: glt-make-icon SIZE|svg FILE (SIZE 10-1024)\n");
        return 2;
    }
    // Unlike a screenshot, an icon already at that path is replaced.
    const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const Status written = fd < 0 ? Status(Failure{std::strerror(errno)}) : writeIcon(fd, svg, size);
    if (!written) {
        sayShown("glt-make-icon", std::string(argv[2]) + ": " + written.error());
        return 1;
    }
    return 0;
}
