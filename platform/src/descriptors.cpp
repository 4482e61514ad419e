/*
 * Writes a whole text to a descriptor, carrying on after short or interrupted writes, and turns a
 * failed write to standard output into a message on standard error and status 1.
 */
#include "platform/descriptors.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too, since repeating it might never end.
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int printStandardText(std::string_view program, std::string_view text) {
    if (writeAll(STDOUT_FILENO, text)) return 0;
    writeAll(STDERR_FILENO, std::string(program) + ": write error: " + std::strerror(errno) + "\n");
    return 1;
}
