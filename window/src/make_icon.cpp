// Writes the game's icon at build time: glt-make-icon SIZE FILE writes a PNG
// of SIZE x SIZE pixels, glt-make-icon svg FILE the scalable drawing.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "window/icon.h"
#include "png_file.h"

namespace {

bool writeSvg(int fd, std::string& error) {
    std::string text = robberSvg();
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (!written) error = std::strerror(errno);
    return close(fd) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    std::string_view text = argc == 3 ? argv[1] : "";
    bool svg = text == "svg";
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (argc != 3 || (!svg && (ec != std::errc{} || end != text.data() + text.size() || size < 10 ||
                               size > 1024))) {
        std::fprintf(stderr, "usage: glt-make-icon SIZE|svg FILE (SIZE 10-1024)\n");
        return 2;
    }
    int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string error = fd < 0 ? std::strerror(errno) : "";
    if (fd < 0 || !(svg ? writeSvg(fd, error) : writePng(fd, size, size, 4, robberIcon(size), error))) {
        std::fprintf(stderr, "glt-make-icon: %s: %s\n", argv[2], error.empty() ? "cannot write" : error.c_str());
        return 1;
    }
    return 0;
}
