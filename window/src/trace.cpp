#include "window/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::int64_t monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

Result<Trace> openTrace() {
    Trace trace;
    const char* path = std::getenv("GLT_WINDOW_TRACE");
    if (path == nullptr || *path == '\0') return trace;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    trace.file = fd < 0 ? nullptr : fdopen(fd, "w");
    if (trace.file == nullptr) {
        Failure failure{std::string(path) + ": " + std::strerror(errno)};
        if (fd >= 0) close(fd);
        return failure;
    }
    // Line by line, so that a reader sees each event as it happens.
    std::setvbuf(trace.file, nullptr, _IOLBF, 0);
    return trace;
}

void traceKey(Trace& trace, std::uint32_t changes) {
    if (trace.file == nullptr) return;
    std::fprintf(trace.file, "key %" PRId64 " %" PRIu32 "\n", monotonicNanoseconds(), changes);
}

void traceVideo(Trace& trace, const char* driver, const std::string& why) {
    if (trace.file == nullptr) return;
    std::fprintf(trace.file, "video %s: %s\n", driver != nullptr ? driver : "none", why.c_str());
}

void traceFrame(Trace& trace, std::uint32_t changes, const FrameCost& cost) {
    if (trace.file == nullptr) return;
    std::fprintf(trace.file, "frame %" PRId64 " %" PRIu32 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                 monotonicNanoseconds(), changes, cost.convert, cost.scale, cost.present);
}

void traceWindow(Trace& trace, const char* what) {
    if (trace.file == nullptr) return;
    std::fprintf(trace.file, "window %" PRId64 " %s\n", monotonicNanoseconds(), what);
}

void closeTrace(Trace& trace) {
    if (trace.file != nullptr) std::fclose(trace.file);
    trace.file = nullptr;
}
