// What wakes the window besides SDL's own events: the console's screen
// changing, the program ending and a request to stop. A thread of its own
// waits for each (the host library's wait for a change; the system's wait
// for the program's end and for a stop request) and pushes an event into
// SDL's queue, so the window sleeps in SDL's wait for events with no tick of
// its own. Where the systems differ (the program's end, the stop requests),
// a file of each: wake_linux.cpp, wake_windows.cpp.
#pragma once

#include <SDL.h>

#include <atomic>

#include "console/console.h"
#include "host/programs.h"
#include "host/threads.h"
#include "platform/result.h"

// Before SDL starts: the requests to stop are caught by the window itself
// (on Linux SIGINT, SIGTERM and SIGHUP; on Windows the console's Ctrl+C,
// Ctrl+Break and close, a logoff and a shutdown), and wake it once the
// wakers run.
Status catchStopRequests();
// Whether one has come.
bool stopRequested();

struct Wakers {
    ConsoleMemory* console = nullptr;
    const HostedProgram* program = nullptr;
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

Status startWakers(Wakers& wakers, ConsoleMemory& console, const HostedProgram& program);
// The window has the change event; called before it looks at the screen, so
// that a change made while it draws brings another.
void acknowledgeChange(Wakers& wakers);
// Ends both threads; before the console goes.
void stopWakers(Wakers& wakers);

// The system's part: pushes an event of the wakers' type into SDL's queue;
// the thread that waits for the program's end (and pushes endedEvent) or a
// stop request (signalEvent) started (a failure says why it could not be),
// and ended.
void pushWake(Uint32 type);
Status startEndWatch(Wakers& wakers);
void stopEndWatch(Wakers& wakers);
