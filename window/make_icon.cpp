// Writes the game's icon as a PNG at build time: glt-make-icon SIZE FILE.
#include <fcntl.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "window/icon.h"
#include "window/png_file.h"

// A wrong argument count leaves the text empty, which from_chars refuses, so argv[1] is read only
// when it is there.
int main(int argc, char** argv) {
    int size = 0;
    std::string_view text = argc == 3 ? argv[1] : "";
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    // The whole word must be the number: 64px parses as 64 but stops at the p.
    if (argc != 3 || ec != std::errc{} || end != text.data() + text.size() || size < 10 ||
        size > 1024) {
        std::fprintf(stderr, "usage: glt-make-icon SIZE FILE (SIZE 10-1024)\n");
        return 2;
    }
    int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string error = fd < 0 ? "cannot create the file" : "";
    // A failed open skips writePng and keeps its own message.
    if (fd < 0 || !writePng(fd, size, size, 4, robberIcon(size), error)) {
        std::fprintf(stderr, "glt-make-icon: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
