// The watch of the devices on Windows: the system tells every top-level
// window that the devices changed (WM_DEVICECHANGE), and SDL hands each of
// the window's messages to a hook before it handles it.
#include <windows.h>

#include <atomic>

#include "window/gamepad.h"

namespace {

// The event the hook pushes; 0 while no watch runs.
std::atomic<Uint32> devicesChanged{0};

void SDLCALL onMessage(void*, void*, unsigned int message, Uint64, Sint64) {
    const Uint32 type = devicesChanged.load();
    if (message != WM_DEVICECHANGE || type == 0) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace

void startDeviceWatch(Gamepads& gamepads) {
    devicesChanged.store(gamepads.devicesChanged);
    SDL_SetWindowsMessageHook(onMessage, nullptr);
}

void stopDeviceWatch(Gamepads&) {
    SDL_SetWindowsMessageHook(nullptr, nullptr);
    devicesChanged.store(0);
}
