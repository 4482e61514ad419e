// The program's end and the stop requests on Windows: a thread waits on the
// chain's thread and on an event of its own; the console's control handler
// runs on a thread the system starts, and may push its wake itself.
#include <windows.h>

#include <atomic>
#include <utility>

#include "wake.h"

namespace {

std::atomic<bool> stopAsked{false};
// Set once the wakers run: the event type a stop request pushes.
std::atomic<Uint32> stopEvent{0};
HANDLE endWatchStop = nullptr;

BOOL WINAPI onControl(DWORD control) {
    stopAsked.store(true);
    if (const Uint32 type = stopEvent.load(); type != 0) pushWake(type);
    // Taken: the window ends the chain and itself in order. After the
    // console's close, a logoff or a shutdown the system ends the process as
    // soon as this returns, so it waits here for the process's own end (the
    // system gives it a few seconds).
    if (control != CTRL_C_EVENT && control != CTRL_BREAK_EVENT) Sleep(INFINITE);
    return TRUE;
}

void watchEnd(Wakers& wakers) {
    const HANDLE watched[2] = {static_cast<HANDLE>(wakers.program->endHandle()), endWatchStop};
    if (WaitForMultipleObjects(2, watched, FALSE, INFINITE) == WAIT_OBJECT_0) pushWake(wakers.endedEvent);
}

}  // namespace

Status catchStopRequests() {
    if (!SetConsoleCtrlHandler(onControl, TRUE)) return Failure{"cannot watch the console's Ctrl+C"};
    return Done{};
}

bool stopRequested() { return stopAsked.load(); }

Status startEndWatch(Wakers& wakers) {
    stopEvent.store(wakers.signalEvent);
    endWatchStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (endWatchStop == nullptr) return Failure{"no event to end the watch with"};
    auto end = startHostThread([&wakers] { watchEnd(wakers); });
    if (!end) return Failure{end.error()};
    wakers.end = std::move(*end);
    return Done{};
}

void stopEndWatch(Wakers& wakers) {
    stopEvent.store(0);
    if (wakers.end.joinable()) {
        SetEvent(endWatchStop);
        wakers.end.join();
    }
    if (endWatchStop != nullptr) CloseHandle(endWatchStop);
    endWatchStop = nullptr;
}
