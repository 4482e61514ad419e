#include "wake.h"

#include <chrono>

#include "host/console_owner.h"

namespace {

void watchChanges(Wakers& wakers) {
    ConsoleMemory& console = *wakers.console;
    std::uint32_t seen = console.changes.load(std::memory_order_acquire);
    // A wait as long as an hour: only a change, or the end, cuts it short.
    while (!wakers.stopping.load(std::memory_order_acquire) && !shutdownRequested(console)) {
        const std::uint32_t now = waitForChange(console, seen, std::chrono::hours(1));
        if (now == seen) continue;
        seen = now;
        wakers.changePending.store(true, std::memory_order_release);
        pushWake(wakers.changedEvent);
        // Until the window has acknowledged it, the frame it will draw holds every
        // later change too: no watching, and no wake for the game to send.
        wakers.changePending.wait(true, std::memory_order_acquire);
    }
    wakers.changesWatched.store(true, std::memory_order_release);
}

}  // namespace

void pushWake(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

Status startWakers(Wakers& wakers, ConsoleMemory& console, const HostedProgram& program) {
    const Uint32 first = SDL_RegisterEvents(3);
    if (first == static_cast<Uint32>(-1)) return Failure{"no SDL event types left"};
    wakers.console = &console;
    wakers.program = &program;
    wakers.changedEvent = first;
    wakers.endedEvent = first + 1;
    wakers.signalEvent = first + 2;
    wakers.changes = std::thread(watchChanges, std::ref(wakers));
    startEndWatch(wakers);
    return Done{};
}

void acknowledgeChange(Wakers& wakers) {
    wakers.changePending.store(false, std::memory_order_release);
    wakers.changePending.notify_one();
}

void stopWakers(Wakers& wakers) {
    wakers.stopping.store(true, std::memory_order_release);
    stopEndWatch(wakers);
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
