// window-requests SECONDS: prints, one line each, the _NET_WM_STATE requests
// that windows send to the desktop ("0x400002 add _NET_WM_STATE_FULLSCREEN"),
// as a window manager would receive them; Xvfb has none. Says "ready" once
// it listens, and ends after SECONDS.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-requests SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window-requests: cannot open the display\n");
        return 1;
    }
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    while (std::chrono::steady_clock::now() < end) {
        if (XPending(display) == 0) {
            pollfd wait{ConnectionNumber(display), POLLIN, 0};
            poll(&wait, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != state) continue;
        static constexpr const char* actions[] = {"remove", "add", "toggle"};
        long action = event.xclient.data.l[0];
        for (int i = 1; i <= 2; ++i) {
            Atom property = static_cast<Atom>(event.xclient.data.l[i]);
            if (property == None) continue;
            char* name = XGetAtomName(display, property);
            std::printf("0x%lx %s %s\n", event.xclient.window, action >= 0 && action <= 2 ? actions[action] : "?",
                        name != nullptr ? name : "?");
            XFree(name);
        }
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
