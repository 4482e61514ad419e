// What the window asks of a Wayland compositor itself, beside SDL: whether a
// window there gets a title bar and a close button, and whether the
// connection is gone.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

// How a window on the compositor that WAYLAND_DISPLAY names would get its
// decorations: "the compositor draws them (xdg-decoration)", "libdecor's
// plugin FILE draws them"; an empty text when nothing would draw them, and
// nullopt when no compositor answers there.
std::optional<std::string> waylandDecorations();

// On Wayland with nothing to draw the window's title bar and buttons (no
// xdg-decoration, no plugin of libdecor's): how to get them, in one line.
// Empty elsewhere.
std::string titleBarAdvice();

// Once the window is open: on Wayland, the connection it is shown through is
// watched; elsewhere nothing is.
void watchWaylandConnection(SDL_Window* window);
// "lost the connection to the Wayland compositor NAME" once the connection
// has failed (the compositor ended, or was killed); empty while it holds.
std::string waylandTrouble();
