// The window's ties to the desktop it runs on, where Linux (X11 or Wayland,
// a process's limits and signals) and Windows differ: desktop_linux.cpp,
// desktop_windows.cpp. The video driver it asks SDL for is video_choice.h.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/result.h"

struct SDL_SysWMmsg;

// Before anything opens: the standard streams as the window needs them.
void prepareStandardStreams();
// Before SDL starts: what the process needs for its desktop (on Linux the
// free descriptors its connections take, its window class, the watch of X
// errors; on Windows crisp pixels on a scaled screen).
Status prepareDesktop();
// Once the window is open and its chain started: the display it is shown
// through is watched where it can go away, and `connectionLost` is called,
// with the reason, when it does. It must end the process.
void watchDisplay(SDL_Window* window, std::function<void(const std::string& why)> connectionLost);
// For every SDL_SYSWMEVENT the window gets.
void noteWindowEvent(const SDL_SysWMmsg& message);
// The first thing that went wrong with the display, as one line of text;
// empty while nothing did.
std::string desktopTrouble();
// Once the window is open: what the player could do about how the desktop
// shows it (on Wayland with nothing to draw its title bar: how to get one),
// in one line; empty when nothing.
std::string desktopAdvice();
