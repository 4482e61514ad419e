// What the window does about X protocol errors and a lost display: Xlib's own
// answer to either is to print its text and exit at once, which would leave
// the chain to die by the parent-death signal. Here the window ignores what
// is harmless, notes the rest, and ends the chain in order.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

// Takes over Xlib's handlers. SDL wakes its own event wait by sending a
// message to the window over a second X connection; under load that message
// can reach the X server after the window has been destroyed (the close
// button, then the window going at once), and the server's BadWindow for it
// is harmless, so it is ignored. Any other error is noted for
// displayTrouble(). Call before SDL_Init: SDL keeps the handler it finds
// and puts it back when it quits.
void watchX11Errors();

// Once the window is open and its chain started: a DestroyNotify for the
// window (another program destroyed it) is noted too, and `connectionLost`
// is called, with the reason, when the connection to the display is gone.
// It must end the process.
void watchWindow(SDL_Window* window, std::function<void(const std::string& why)> connectionLost);
// For every SDL_SYSWMEVENT the window gets.
void noteWindowEvent(const SDL_SysWMmsg& message);

// The first thing that went wrong with the display, as one line of text;
// empty while nothing did.
std::string displayTrouble();
