// Which of SDL's video drivers the window asks for. A Wayland desktop names
// an X server too (for XWayland) and SDL 2.26 takes X11 whenever DISPLAY is
// set, which on a HiDPI output has the compositor enlarge a small picture,
// blurred. So the window asks for Wayland first where the compositor's
// windows get a title bar and a close button there, and for X11 first
// otherwise. SDL_VIDEODRIVER, set by the player, always wins.
#pragma once

#include <string>

struct VideoChoice {
    bool displayNamed = false;  // DISPLAY or WAYLAND_DISPLAY is set
    std::string drivers;        // SDL_HINT_VIDEODRIVER: the drivers in the order tried
    std::string why;            // one line, for the window's trace
};

// From DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER, and where both displays
// are named, from what the compositor offers; before SDL_Init.
VideoChoice chooseVideoDriver();
