// The small threads of a host (the window's wakers and its watch of the
// pads, the driver's copier of output). Each has a stack of its own size
// rather than the size the stack limit gives every thread by default: under
// "ulimit -s 64" that is too small for a copier's buffer, and under
// "ulimit -v" eight megabytes a thread may leave no room to start one.
// Linux and Windows (POSIX threads there too); the page has no such threads.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

#include "platform/result.h"

// What each of those threads needs, with room to spare for a sanitizer.
inline constexpr std::size_t hostThreadStack = 512 * 1024;

// A thread running one piece of work. Move-only; one still running when it
// goes is joined, so its work must end by then.
class HostThread {
public:
    HostThread() = default;
    HostThread(HostThread&& other) noexcept;
    HostThread& operator=(HostThread&& other) noexcept;
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;
    ~HostThread();

    bool joinable() const { return started_; }
    void join();
    // Lets it run on by itself, never to be joined.
    void detach();

private:
    friend Result<HostThread> startHostThread(std::function<void()> work);
    pthread_t thread_{};
    bool started_ = false;
};

// Starts the work on a thread with a stack of hostThreadStack. A failure's
// message is why none could start ("Resource temporarily unavailable": no
// room for its stack, no more threads allowed); the caller says what.
Result<HostThread> startHostThread(std::function<void()> work);
