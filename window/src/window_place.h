// The window's size, place and full screen kept between runs
// (window/window_state.h), as SDL has them.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "window/window_state.h"

struct WindowMemory {
    std::optional<std::string> path;  // where it is kept; none without a home
    // What the desktop lets a program choose: a place (X11), or only a size (Wayland).
    bool placesItself = true;
    // Where the window opens: what was kept, within today's screens.
    std::optional<WindowPlace> opening;
    // The window as it was last seen neither full screen nor maximized.
    WindowPlace last;
};

// Once SDL's video has started: what was kept, read and brought within the
// screens; a file that could not be used is one line on standard error.
WindowMemory recallWindow();
// After the window opened and whenever it changed: its size and place now,
// unless it is full screen or maximized.
void noteWindowPlace(WindowMemory& memory, SDL_Window* window);
// As the window closes: keeps its last size and place and whether it is
// full screen now; one line on standard error when that cannot be written.
void keepWindowPlace(const WindowMemory& memory, SDL_Window* window);
