// The watch of /dev/input: a thread that reads inotify's changes there and
// pushes the event that has the window look for new pads.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "window/gamepad.h"

namespace {

void watchDevices(Gamepads& gamepads) {
    pollfd watched[2] = {{gamepads.watchDescriptor, POLLIN, 0}, {gamepads.stopDescriptor, POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the changes, so a stop wins when both come at once.
        if (watched[1].revents != 0) return;
        alignas(inotify_event) char changes[4096];
        // With no stop seen, the watch is what woke the poll. What changed is not examined:
        // several changes taken in one read make one event.
        if (read(gamepads.watchDescriptor, changes, sizeof changes) <= 0) continue;
        SDL_Event event{};
        event.type = gamepads.devicesChanged;
        SDL_PushEvent(&event);
    }
}

}  // namespace

// devicesChanged must hold its registered event type before this call, and gamepads must outlive
// the thread, which uses it by reference.
void startDeviceWatch(Gamepads& gamepads) {
    gamepads.watchDescriptor = inotify_init1(IN_CLOEXEC);
    gamepads.stopDescriptor = eventfd(0, EFD_CLOEXEC);
    if (gamepads.watchDescriptor < 0 || gamepads.stopDescriptor < 0 ||
        inotify_add_watch(gamepads.watchDescriptor, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
        if (gamepads.watchDescriptor >= 0) ::close(gamepads.watchDescriptor);
        if (gamepads.stopDescriptor >= 0) ::close(gamepads.stopDescriptor);
        // Marked as closed, so stopDeviceWatch leaves them alone.
        gamepads.watchDescriptor = gamepads.stopDescriptor = -1;
        return;
    }
    // Without a thread for the watch, too, pads there at the start still work.
    auto watch = startHostThread([&gamepads] { watchDevices(gamepads); });
    if (watch) gamepads.watch = std::move(*watch);
}

void stopDeviceWatch(Gamepads& gamepads) {
    if (gamepads.watch.joinable()) {
        const std::uint64_t stop = 1;
        // The 1 makes the eventfd readable, which ends a poll that otherwise has no time limit;
        // the join then waits until the thread is done with the descriptors closed below.
        if (write(gamepads.stopDescriptor, &stop, sizeof stop) == sizeof stop)
            gamepads.watch.join();
        else
            gamepads.watch.detach();
    }
    if (gamepads.watchDescriptor >= 0) ::close(gamepads.watchDescriptor);
    if (gamepads.stopDescriptor >= 0) ::close(gamepads.stopDescriptor);
    gamepads.watchDescriptor = gamepads.stopDescriptor = -1;
}
