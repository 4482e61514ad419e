#include <fcntl.h>
#include <io.h>

#include "desktop.h"

// The window's lines carry their own line ends: the C library must not add
// a "\r" before each "\n".
void prepareStandardStreams() {
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

// The window's sizes are the screen's own pixels, so that a screen scaled
// to 150 % shows the picture as crisp as one at 100 %, not enlarged and
// blurred by the desktop.
Status prepareDesktop() {
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    return Done{};
}

// A Windows desktop does not go away under a running window.
void watchDisplay(SDL_Window*, std::function<void(const std::string& why)>) {}

// The window asks for no system events here.
void noteWindowEvent(const SDL_SysWMmsg&) {}

std::string desktopTrouble() { return {}; }

// Windows draws every window's title bar itself.
std::string desktopAdvice() { return {}; }
