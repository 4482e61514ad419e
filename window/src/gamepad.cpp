/*
 * Turns SDL game controllers into controls pushed and released in the key feed. A thread watching
 * /dev/input only pushes a devicesChanged event, on which handleGamepadEvent starts a spell of
 * looking for pads. readGamepads has SDL update the pads whenever gamepadsDue says so, and the
 * events SDL queues then come back through handleGamepadEvent, which opens, closes and follows the
 * pads. startGamepads comes first and stopGamepads last, and the Gamepads object must stay in
 * place between them, as the thread holds a reference to it.
 */
#include "window/gamepad.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/shown_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often open pads are read: well within a frame, a small part of a cell's walk.
constexpr auto readEvery = 4ms;
// After a change in /dev/input: how long, and how often, SDL looks for new
// pads (udev may give a new device its place and rights a moment later).
constexpr auto lookFor = 3s;
constexpr auto lookEvery = 50ms;

std::optional<PadControl> controlOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadControl::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadControl::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadControl::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadControl::Right;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return PadControl::Confirm;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return PadControl::Cancel;
        default: return std::nullopt;
    }
}

// The result points into the pads vector, so it is not to be kept once a pad is opened or closed;
// nullptr when no open pad has this id.
Gamepad* padOf(Gamepads& gamepads, SDL_JoystickID id) {
    auto pad = std::find_if(gamepads.pads.begin(), gamepads.pads.end(), [&](const Gamepad& p) { return p.id == id; });
    return pad == gamepads.pads.end() ? nullptr : &*pad;
}

// Several inputs can hold one control, so they are counted: the D-pad's up and the stick's up make
// 2, the feed hears only the first push, and it hears the release only when both are let go.
void hold(Gamepad& pad, KeyFeed& keys, PadControl control, Clock::time_point now) {
    if (pad.holding[static_cast<std::size_t>(control)]++ == 0) keys.controlPushed(control, now, pad.id);
}

void release(Gamepad& pad, KeyFeed& keys, PadControl control) {
    int& count = pad.holding[static_cast<std::size_t>(control)];
    // A release with no counted push behind it is ignored, so the count stays at zero or above.
    if (count > 0 && --count == 0) keys.controlReleased(control, pad.id);
}

// SDL's axes run from -32768 to 32767, so the result goes from a hair below -1 to exactly 1.
float axisValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    return static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
}

void followStick(Gamepad& pad, KeyFeed& keys, Clock::time_point now) {
    // Both axes are read afresh, since the direction depends on the pair while an event tells of
    // one axis; the direction held so far goes in too.
    const std::optional<PadControl> points =
        stickDirection(axisValue(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                       axisValue(pad.controller, SDL_CONTROLLER_AXIS_LEFTY), pad.stick);
    if (points == pad.stick) return;
    // The old direction is let go before the new one is held, so a turn from up to right does not
    // leave the stick holding both.
    if (pad.stick) release(pad, keys, *pad.stick);
    pad.stick = points;
    if (points) hold(pad, keys, *points, now);
}

void tell(const Gamepads& gamepads, std::string_view what, SDL_GameController* controller) {
    if (!gamepads.plugged) return;
    const char* name = SDL_GameControllerName(controller);
    gamepads.plugged(std::string(what) + shownText(name != nullptr ? name : "without a name"));
}

void open(Gamepads& gamepads, int deviceIndex) {
    // SDL announces a new pad by device index but names it by instance id afterwards, so the index
    // is translated to find a pad that is already open.
    if (padOf(gamepads, SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    Gamepad pad;
    pad.controller = controller;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    gamepads.pads.push_back(pad);
    tell(gamepads, "gamepad connected: ", controller);
}

void close(Gamepads& gamepads, KeyFeed& keys, SDL_JoystickID id) {
    Gamepad* pad = padOf(gamepads, id);
    if (pad == nullptr) return;
    // What it held is let go: a pad pulled out mid-walk walks no further.
    for (std::size_t control = 0; control < pad->holding.size(); ++control) {
        // One release for each held control, whatever its count, because the counts go away with
        // the pad.
        if (pad->holding[control] > 0) keys.controlReleased(static_cast<PadControl>(control), pad->id);
    }
    // The name is asked for while the controller is still open.
    tell(gamepads, "gamepad disconnected: ", pad->controller);
    SDL_GameControllerClose(pad->controller);
    gamepads.pads.erase(gamepads.pads.begin() + (pad - gamepads.pads.data()));
}

void watchDevices(Gamepads& gamepads) {
    pollfd watched[2] = {{gamepads.watchDescriptor, POLLIN, 0}, {gamepads.stopDescriptor, POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents != 0) return;
        alignas(inotify_event) char changes[4096];
        if (read(gamepads.watchDescriptor, changes, sizeof changes) <= 0) continue;
        SDL_Event event{};
        event.type = gamepads.devicesChanged;
        SDL_PushEvent(&event);
    }
}

}  // namespace

void startGamepads(Gamepads& gamepads) {
    // The window reads the pads itself (readGamepads).
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    gamepads.started = true;
    gamepads.devicesChanged = SDL_RegisterEvents(1);
    // The event type and both descriptors are set before the thread starts, as it reads them
    // without a lock.
    gamepads.watchDescriptor = inotify_init1(IN_CLOEXEC);
    gamepads.stopDescriptor = eventfd(0, EFD_CLOEXEC);
    if (gamepads.devicesChanged == static_cast<Uint32>(-1) || gamepads.watchDescriptor < 0 ||
        gamepads.stopDescriptor < 0 ||
        inotify_add_watch(gamepads.watchDescriptor, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
        // Without the watch, pads there at the start still work.
        if (gamepads.watchDescriptor >= 0) ::close(gamepads.watchDescriptor);
        if (gamepads.stopDescriptor >= 0) ::close(gamepads.stopDescriptor);
        // The -1 keeps stopGamepads from closing them a second time.
        gamepads.watchDescriptor = gamepads.stopDescriptor = -1;
        return;
    }
    // Without a thread for the watch, too, pads there at the start still work.
    auto watch = startHostThread([&gamepads] { watchDevices(gamepads); });
    if (watch) gamepads.watch = std::move(*watch);
}

// True means the event was a gamepad's and goes no further, even when no open pad or known control
// matched it.
bool handleGamepadEvent(Gamepads& gamepads, KeyFeed& keys, const SDL_Event& event, Clock::time_point now) {
    if (!gamepads.started) return false;
    if (event.type == gamepads.devicesChanged) {
        gamepads.lookUntil = now + lookFor;
        // A read planned for later is brought forward to now; one already due stays due.
        gamepads.nextRead = std::min(gamepads.nextRead, now);
        return true;
    }
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open(gamepads, event.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: close(gamepads, keys, event.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Gamepad* pad = padOf(gamepads, event.cbutton.which);
            const std::optional<PadControl> control = controlOf(event.cbutton.button);
            if (pad == nullptr || !control) return true;
            if (event.type == SDL_CONTROLLERBUTTONDOWN)
                hold(*pad, keys, *control, now);
            else
                release(*pad, keys, *control);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (Gamepad* pad = padOf(gamepads, event.caxis.which)) followStick(*pad, keys, now);
            return true;
        default: return event.type >= SDL_JOYAXISMOTION && event.type <= SDL_CONTROLLERSENSORUPDATE;
    }
}

void readGamepads(Gamepads& gamepads, Clock::time_point now) {
    const std::optional<Clock::time_point> due = gamepadsDue(gamepads);
    if (!due || now < *due) return;
    SDL_GameControllerUpdate();
    gamepads.nextRead = now + (gamepads.pads.empty() ? lookEvery : readEvery);
}

std::optional<Clock::time_point> gamepadsDue(const Gamepads& gamepads) {
    // With no pad open the looking ends by itself: after a change at 0 ms, punctual reads come at
    // 0, 50 and so on up to 2950 ms, and the next would fall on lookUntil at 3000 ms, so nothing
    // is due. An open pad keeps the reads coming whatever lookUntil says.
    if (gamepads.pads.empty() && gamepads.nextRead >= gamepads.lookUntil) return std::nullopt;
    return gamepads.nextRead;
}

void stopGamepads(Gamepads& gamepads) {
    if (gamepads.watch.joinable()) {
        const std::uint64_t stop = 1;
        // An eventfd takes a whole 8-byte number. The write wakes the poll, and the join comes
        // before the descriptors that the thread polls are closed.
        if (write(gamepads.stopDescriptor, &stop, sizeof stop) == sizeof stop)
            gamepads.watch.join();
        else
            gamepads.watch.detach();
    }
    // The controllers are closed while their subsystem still runs.
    for (const Gamepad& pad : gamepads.pads) SDL_GameControllerClose(pad.controller);
    gamepads.pads.clear();
    if (gamepads.watchDescriptor >= 0) ::close(gamepads.watchDescriptor);
    if (gamepads.stopDescriptor >= 0) ::close(gamepads.stopDescriptor);
    gamepads.watchDescriptor = gamepads.stopDescriptor = -1;
    if (gamepads.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gamepads.started = false;
}
