// The program's end and the stop signals on Linux: the program's pidfd and a
// pipe that the signal handler writes to, polled by one thread.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "wake.h"

namespace {

int signalPipe[2] = {-1, -1};
// Of type sig_atomic_t because the signal handler writes it; zero means no stop signal has come,
// and nothing resets it.
volatile sig_atomic_t stopSignal = 0;

// From the signal handler (async-signal-safe): wakes the end watch.
void wakeForSignal() {
    // The interrupted code may be about to read errno, so the write must not leave its own there.
    // If the pipe is full the byte is dropped, but those already in it wake the watch.
    const int saved = errno;
    const char byte = 0;
    ssize_t ignored = write(signalPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void onStopSignal(int number) {
    stopSignal = number;
    wakeForSignal();
}

// Ends only because the pipe is non-blocking: once it is empty, read fails instead of waiting.
// Several signals may thus become one wake.
void drainSignalPipe() {
    char bytes[64];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {}
}

void watchEnd(Wakers& wakers) {
    pollfd watched[2] = {{wakers.program->endDescriptor(), POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    for (;;) {
        const int ready = poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        if (watched[1].revents != 0) {
            drainSignalPipe();
            if (wakers.stopping.load(std::memory_order_acquire)) return;
            pushWake(wakers.signalEvent);
        }
        if (watched[0].revents != 0) {
            pushWake(wakers.endedEvent);
            // The descriptor stays readable after the end, so another turn would push the event
            // again and again.
            return;
        }
    }
}

}  // namespace

Status catchStopRequests() {
    // Made before the handlers are installed, since they write to it.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return Failure{std::string("cannot make a pipe: ") + std::strerror(errno)};
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
    return Done{};
}

bool stopRequested() { return stopSignal != 0; }

Status startEndWatch(Wakers& wakers) {
    auto end = startHostThread([&wakers] { watchEnd(wakers); });
    if (!end) return Failure{end.error()};
    wakers.end = std::move(*end);
    return Done{};
}

// The stopping flag must be set before this call: otherwise the watch takes the byte for a signal
// and polls on, and the join keeps waiting.
void stopEndWatch(Wakers& wakers) {
    if (wakers.end.joinable()) {
        wakeForSignal();
        wakers.end.join();
    }
}
