// glt-bare-xlib WIDTH HEIGHT: the least any X11 program can do to answer a
// key, the floor under the game window's key to photon. Each key-down fills
// the whole window black and a square whose colour changes, and waits until
// the X server has drawn it (a round trip, as SDL's present waits for one).
// Esc or closing the window ends it. GLT_WINDOW_TRACE=FILE logs each key and
// each frame as the game's window does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "window/trace.h"

// After the game's headers: Xlib defines Status as a macro.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

struct Bare {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int width = 0;
    int height = 0;
};

void redraw(Bare& bare, std::uint32_t frame) {
    XSetForeground(bare.display, bare.gc, 0x000000);
    XFillRectangle(bare.display, bare.window, bare.gc, 0, 0, static_cast<unsigned>(bare.width),
                   static_cast<unsigned>(bare.height));
    XSetForeground(bare.display, bare.gc, frame % 2 == 0 ? 0xFF0000 : 0x00FF00);
    XFillRectangle(bare.display, bare.window, bare.gc, 100, 100, 200, 200);
    XSync(bare.display, False);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glt-bare-xlib WIDTH HEIGHT\n");
        return 2;
    }
    Bare bare;
    bare.width = std::atoi(argv[1]);
    bare.height = std::atoi(argv[2]);
    bare.display = XOpenDisplay(nullptr);
    if (bare.display == nullptr || bare.width <= 0 || bare.height <= 0) {
        std::fprintf(stderr, "glt-bare-xlib: cannot open the display, or a size is not positive\n");
        return 1;
    }
    const int screen = DefaultScreen(bare.display);
    bare.window = XCreateSimpleWindow(bare.display, RootWindow(bare.display, screen), 0, 0,
                                      static_cast<unsigned>(bare.width), static_cast<unsigned>(bare.height), 0, 0, 0);
    XStoreName(bare.display, bare.window, "glt-bare-xlib");
    // Found by its process, as SDL's windows are.
    const long pid = getpid();
    XChangeProperty(bare.display, bare.window, XInternAtom(bare.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom close = XInternAtom(bare.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(bare.display, bare.window, &close, 1);
    XSelectInput(bare.display, bare.window, KeyPressMask | ExposureMask | StructureNotifyMask);
    bare.gc = XCreateGC(bare.display, bare.window, 0, nullptr);
    XMapWindow(bare.display, bare.window);
    auto opened = openTrace();
    if (!opened) {
        std::fprintf(stderr, "glt-bare-xlib: cannot write the trace %s\n", opened.error().c_str());
        return 1;
    }
    Trace trace = *opened;
    std::uint32_t frame = 0;
    for (bool running = true; running;) {
        XEvent event;
        XNextEvent(bare.display, &event);
        switch (event.type) {
            case Expose: redraw(bare, frame); break;
            case ConfigureNotify:
                bare.width = event.xconfigure.width;
                bare.height = event.xconfigure.height;
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == close) running = false;
                break;
            case KeyPress:
                if (XLookupKeysym(&event.xkey, 0) == XK_Escape) running = false;
                traceKey(trace, frame);
                redraw(bare, ++frame);
                traceFrame(trace, frame, FrameCost{});
                break;
            default: break;
        }
    }
    closeTrace(trace);
    XFreeGC(bare.display, bare.gc);
    XDestroyWindow(bare.display, bare.window);
    XCloseDisplay(bare.display);
    return 0;
}
