/*
 * Opens a descriptor first, then wraps it in a stdio stream.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "trace_file.h"

// Never handed to the programs the window starts.
std::FILE* openTraceFile(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "w");
    if (file == nullptr) {
        // close may change errno, which openTrace reads for its message.
        const int reason = errno;
        close(fd);
        errno = reason;
    }
    return file;
}
