/*
 * Writes the window's events as text lines to one file, or nothing when tracing is off. openTrace
 * decides that once, from the environment; a null file in the Trace is the off state, which the
 * other functions test before they write. closeTrace brings the Trace back to that state.
 */
#include "window/trace.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "trace_file.h"

namespace {

// CLOCK_MONOTONIC on Linux; the performance counter on Windows.
std::int64_t monotonicNanoseconds() {
    // The clock's zero is arbitrary: only differences between the trace's times mean anything.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Result<Trace> openTrace() {
    Trace trace;
    const char* path = std::getenv("GLT_WINDOW_TRACE");
    if (path == nullptr || *path == '\0') return trace;
    trace.file = openTraceFile(path);
    if (trace.file == nullptr) return Failure{std::string(path) + ": " + std::strerror(errno)};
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
    // In nanoseconds but for the change count: "frame 9000 4 10 20 30" is written at 9000 for
    // count 4, with 10 to convert, 20 to scale and 30 to present.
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
