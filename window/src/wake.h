// What wakes the window besides SDL's own events: the console's screen
// changing, the program ending and a stop signal. A thread of its own waits
// for each (the host library's wait for a change; a poll of the program's
// end and of the signal pipe) and pushes an event into SDL's queue, so the
// window sleeps in SDL's wait for events with no tick of its own.
#pragma once

#include <SDL.h>

#include <atomic>

#include "console/console.h"
#include "host/threads.h"
#include "platform/result.h"

// Before the stop signals are caught: the pipe through which a handler wakes
// the window.
Status prepareSignalWake();
// From a signal handler (async-signal-safe): wakes the window.
void wakeForSignal();

struct Wakers {
    ConsoleMemory* console = nullptr;
    int endDescriptor = -1;  // readable once the program has ended
    Uint32 changedEvent = 0;
    Uint32 endedEvent = 0;
    Uint32 signalEvent = 0;
    // Set while a change event waits for the window to acknowledge it.
    std::atomic<bool> changePending{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> changesWatched{false};
    HostThread changes;
    HostThread end;
};

Status startWakers(Wakers& wakers, ConsoleMemory& console, int endDescriptor);
// The window has the change event; called before it looks at the screen, so
// that a change made while it draws brings another.
void acknowledgeChange(Wakers& wakers);
// Ends both threads; before the console goes.
void stopWakers(Wakers& wakers);
