// A Wayland compositor of the test's own: Weston with its X11 backend,
// nested in an Xvfb of its own, which gives it a real keyboard seat (keys
// typed with xdotool into Weston's X window reach the Wayland window that
// has the focus) and its output as an X window to take screenshots of.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "support/display.h"
#include "support/files.h"
#include "support/processes.h"

class NestedWeston {
public:
    // An output of 1280x1024 in window units at this scale (so 1280 x scale
    // by 1024 x scale pixels), the desktop shell, no weston.ini, no idle
    // blanking. error() says why when it could not start.
    explicit NestedWeston(int scale);
    ~NestedWeston();
    NestedWeston(const NestedWeston&) = delete;
    NestedWeston& operator=(const NestedWeston&) = delete;

    // What is missing for it ("weston", a libdecor plugin for the windows'
    // title bars, ...); empty when all is there.
    static std::string missing();

    const std::string& error() const { return error_; }
    int scale() const { return scale_; }
    int width() const { return 1280 * scale_; }  // the output, in pixels
    int height() const { return 1024 * scale_; }
    // For a program to show its windows there: WAYLAND_DISPLAY and
    // XDG_RUNTIME_DIR, and DISPLAY removed.
    EnvironmentChanges environment() const;
    const std::string& socket() const { return socket_; }
    const std::string& runtimeFolder() const { return runtime_.path(); }
    // The X server Weston runs in, and Weston's window there.
    const std::string& xDisplay() const { return x_.name(); }
    const std::string& outputWindow() const { return window_; }
    pid_t pid() const { return weston_ ? weston_->pid() : -1; }
    // Types keys (xdotool's key names) into the seat: XTEST presses that X
    // gives the output window as the window under the pointer, X's focus
    // following the pointer as it does from the start. Never by giving that
    // window X's focus: Weston then takes the seat's keyboard from the client
    // that has it and gives it back, and on a loaded machine it may not.
    bool type(const std::string& keys) const;
    // Ends it with the signal, as a crashing or killed compositor ends.
    std::optional<int> end(int signal);

private:
    int scale_;
    VirtualDisplay x_;
    TempFolder runtime_;
    std::string socket_;
    std::optional<Process> weston_;
    std::string window_;
    std::string error_;
};
