#include "wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "host/console_owner.h"

namespace {

int signalPipe[2] = {-1, -1};

void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

void drainSignalPipe() {
    char bytes[64];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {}
}

void watchChanges(Wakers& wakers) {
    ConsoleMemory& console = *wakers.console;
    std::uint32_t seen = console.changes.load(std::memory_order_acquire);
    // A wait as long as an hour: only a change, or the window's own end, cuts
    // it short. The console's shutdown flag is no end of it: any program of
    // the chain may set it and clear it again, and the window still shows
    // what comes after.
    while (!wakers.stopping.load(std::memory_order_acquire)) {
        const std::uint32_t now = waitForChange(console, seen, std::chrono::hours(1));
        if (now == seen) continue;
        seen = now;
        wakers.changePending.store(true, std::memory_order_release);
        push(wakers.changedEvent);
        // Until the window has acknowledged it, the frame it will draw holds every
        // later change too: no watching, and no wake for the game to send.
        wakers.changePending.wait(true, std::memory_order_acquire);
    }
    wakers.changesWatched.store(true, std::memory_order_release);
}

void watchEnd(Wakers& wakers) {
    pollfd watched[2] = {{wakers.endDescriptor, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    for (;;) {
        const int ready = poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        if (watched[1].revents != 0) {
            drainSignalPipe();
            if (wakers.stopping.load(std::memory_order_acquire)) return;
            push(wakers.signalEvent);
        }
        if (watched[0].revents != 0) {
            push(wakers.endedEvent);
            return;
        }
    }
}

}  // namespace

Status prepareSignalWake() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return Failure{std::string("cannot make a pipe: ") + std::strerror(errno)};
    return Done{};
}

void wakeForSignal() {
    const int saved = errno;
    const char byte = 0;
    ssize_t ignored = write(signalPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

Status startWakers(Wakers& wakers, ConsoleMemory& console, int endDescriptor) {
    const Uint32 first = SDL_RegisterEvents(3);
    if (first == static_cast<Uint32>(-1)) return Failure{"no SDL event types left"};
    wakers.console = &console;
    wakers.endDescriptor = endDescriptor;
    wakers.changedEvent = first;
    wakers.endedEvent = first + 1;
    wakers.signalEvent = first + 2;
    const auto cannotStart = [](const std::string& why) {
        return Failure{"cannot start the window's watch of the console: " + why};
    };
    auto changes = startHostThread([&wakers] { watchChanges(wakers); });
    if (!changes) return cannotStart(changes.error());
    wakers.changes = std::move(*changes);
    auto end = startHostThread([&wakers] { watchEnd(wakers); });
    if (!end) return cannotStart(end.error());
    wakers.end = std::move(*end);
    return Done{};
}

void acknowledgeChange(Wakers& wakers) {
    wakers.changePending.store(false, std::memory_order_release);
    wakers.changePending.notify_one();
}

void stopWakers(Wakers& wakers) {
    wakers.stopping.store(true, std::memory_order_release);
    if (wakers.end.joinable()) {
        wakeForSignal();
        wakers.end.join();
    }
    if (wakers.changes.joinable()) {
        // The wake may come just before the thread sleeps, and be lost: it
        // is repeated until the thread has seen it.
        while (!wakers.changesWatched.load(std::memory_order_acquire)) {
            acknowledgeChange(wakers);
            wakeChangeWatchers(*wakers.console);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        wakers.changes.join();
    }
}
