#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "desktop.h"
#include "platform/descriptors.h"
#include "wayland.h"
#include "x11_errors.h"

namespace {

// The desktop matches the window to the game's menu entry and icon by this
// class (X11) or app id (Wayland): the entry's StartupWMClass.
constexpr const char* windowClass = "glimmerthief";

// Whether the window has the file descriptors it needs before it opens
// anything (two connections to the display, the console, the watch on its
// program): SDL would only say that there is no display.
Status checkFreeDescriptors() {
    constexpr int needed = 4;
    std::array<int, needed> probes{};
    int free = 0;
    for (; free < needed; ++free) {
        probes[static_cast<std::size_t>(free)] = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probes[static_cast<std::size_t>(free)] < 0) break;
    }
    const bool exhausted = free < needed && (errno == EMFILE || errno == ENFILE);
    for (int i = 0; i < free; ++i) close(probes[static_cast<std::size_t>(i)]);
    if (!exhausted) return Done{};
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return Failure{"cannot open a window: it needs " + std::to_string(needed) +
                   " free file descriptors and the limit (ulimit -n " + std::to_string(limit.rlim_cur) + ") leaves " +
                   std::to_string(free)};
}

}  // namespace

// The display connection or the console must never land on a closed
// standard descriptor, and a screenshot line written to a pipe nobody reads
// must not end the window and its chain.
void prepareStandardStreams() {
    occupyClosedStandardDescriptors();
    signal(SIGPIPE, SIG_IGN);
}

Status prepareDesktop() {
    if (Status enough = checkFreeDescriptors(); !enough) return enough;
    // SDL 2.26 reads these from the environment only; one set by hand wins.
    setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass, 0);
    watchX11Errors();
    return Done{};
}

void watchDisplay(SDL_Window* window, std::function<void(const std::string& why)> connectionLost) {
    watchWindow(window, std::move(connectionLost));
    watchWaylandConnection(window);
}

// A compositor that went away also sends SDL's quit: it is no close by the player.
std::string desktopTrouble() {
    if (std::string trouble = displayTrouble(); !trouble.empty()) return trouble;
    return waylandTrouble();
}

std::string desktopAdvice() { return titleBarAdvice(); }
