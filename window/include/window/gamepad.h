// Gamepads, through SDL's game controller API: their controls go into the
// key feed as the keys they stand for (host/typing.h: PadControl), so that the
// game sees only what a keyboard would give. A pad plugged in or out while
// playing is taken or let go at once.
//
// The window reads the pads itself, every few milliseconds while one is
// open and never while none is: SDL reading them in its own event wait
// would wake it every millisecond. A thread watches /dev/input, and a
// change there (a pad plugged in) has the window look for new pads for a
// few seconds.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/threads.h"
#include "host/typing.h"

struct Gamepad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // How many of the pad's buttons and sticks hold each control down.
    std::array<int, 6> holding{};
    std::optional<PadControl> stick;
};

struct Gamepads {
    bool started = false;
    // Told of each pad taken or let go, with what to say of it: "gamepad
    // connected: NAME" or "gamepad disconnected: NAME", the name as SDL has
    // it, escaped (host/shown_text.h). May be empty.
    std::function<void(const std::string& notice)> plugged;
    std::vector<Gamepad> pads;
    Uint32 devicesChanged = 0;  // the event the watch of /dev/input pushes
    std::chrono::steady_clock::time_point lookUntil{};
    std::chrono::steady_clock::time_point nextRead{};
    int watchDescriptor = -1;  // inotify on /dev/input
    int stopDescriptor = -1;   // an eventfd that ends the watch
    HostThread watch;
};

// Starts SDL's game controller support and the watch; without it (no
// joystick support in SDL) the window works as before.
void startGamepads(Gamepads& gamepads);
// Takes the event if it is one of the gamepads'; false otherwise.
bool handleGamepadEvent(Gamepads& gamepads, KeyFeed& keys, const SDL_Event& event,
                        std::chrono::steady_clock::time_point now);
// Has SDL read the pads (and look for new ones) when that is due.
void readGamepads(Gamepads& gamepads, std::chrono::steady_clock::time_point now);
// When readGamepads is next due; nullopt while no pad is open or awaited.
std::optional<std::chrono::steady_clock::time_point> gamepadsDue(const Gamepads& gamepads);
void stopGamepads(Gamepads& gamepads);
