/*
 * Keeps the first thing that goes wrong with the X display as a line of text, and ends the process
 * when the connection is lost. Protocol errors come through onXError and a destroyed window
 * through noteWindowEvent; both go to note, whose text displayTrouble returns. A lost connection
 * goes to the handler given to watchWindow instead.
 */
#include "x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/shown_text.h"

namespace {

std::string trouble;
Window watched = 0;
std::function<void(const std::string&)> lostHandler;

void note(std::string what) {
    if (trouble.empty()) trouble = std::move(what);
}

int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    std::array<char, 256> text{};
    XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    note(std::string(gone ? "the window was destroyed by another program" : "the display refused a request") +
         " (X error: " + text.data() + ")");
    // Xlib ignores the value; returning at all lets the program go on.
    return 0;
}

int onXConnectionLost(Display* display) {
    const char* name = DisplayString(display);
    const std::string why = std::string("lost the connection to the display ") + (name != nullptr ? name : "");
    if (lostHandler) lostHandler(why);
    sayShown("glt-window", why);
    // Reached when no handler is set or it returned; Xlib would end the process after a return
    // anyway.
    std::exit(1);
}

}  // namespace

void watchX11Errors() {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
}

void watchWindow(SDL_Window* window, std::function<void(const std::string&)> connectionLost) {
    lostHandler = std::move(connectionLost);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    // SDL leaves these events off by default, and noteWindowEvent depends on them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noteWindowEvent(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == watched && watched != 0)
        note("the window was destroyed by another program");
}

std::string displayTrouble() { return trouble; }
