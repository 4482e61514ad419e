/*
 * Runs a Weston compositor as a window on the X display held by x_ and types into it with xdotool.
 * The constructor does not throw when a step fails: it puts the reason in error_ and leaves out
 * the steps after it, so error_ has to be looked at before the object is used. missing() can be
 * asked beforehand which tools the machine lacks. Programs reach the compositor through
 * environment(), and end() or the destructor stops it.
 */
#include "support/weston.h"

#include <glob.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

bool anyFile(const char* pattern) {
    glob_t found{};
    // glob also returns nonzero when nothing matches, so that counts as no file, like any other
    // failure.
    const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

}  // namespace

// Gives the names joined by commas, such as "Xvfb, xdotool", or an empty string when everything
// was found.
std::string NestedWeston::missing() {
    std::string missing;
    auto add = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
    for (const char* tool : {"weston", "Xvfb", "xdotool", "import"})
        if (findProgram(tool).empty()) add(tool);
    if (!anyFile("/usr/lib/*/weston/desktop-shell.so") && !anyFile("/usr/lib/weston/desktop-shell.so"))
        add("weston's desktop shell");
    // The windows' title bars with their close buttons: Weston draws none.
    if (!anyFile("/usr/lib/*/libdecor/plugins-1/*.so") && !anyFile("/usr/lib/libdecor/plugins-1/*.so"))
        add("libdecor-0-plugin-1-cairo");
    return missing;
}

// The X screen is made to fit the scaled output: scale 2 gives 2560x2048x24, while Weston itself
// is told 1280 by 1024 and the scale.
NestedWeston::NestedWeston(int scale)
    : scale_(scale), x_(std::to_string(1280 * scale) + "x" + std::to_string(1024 * scale) + "x24") {
    if (x_.name().empty()) {
        error_ = x_.error();
        return;
    }
    // X's pointer starts in the middle of the screen, and Weston's at the
    // top left, unless Weston takes X's as its window appears (on a loaded
    // machine it may): then it would stand over a window's picture. At the
    // top left, where Weston's starts, it stands on the desktop's panel.
    ProcessSetup corner;
    corner.arguments = {"xdotool", "mousemove", "0", "0"};
    corner.environment = {"DISPLAY=" + x_.name()};
    if (const ProcessOutcome moved = runProcess(corner); moved.status != 0) {
        error_ = "xdotool could not move the pointer: " + moved.err;
        return;
    }
    static std::atomic<int> started{0};
    // The process id keeps test programs running side by side apart, and the counter keeps apart
    // the instances within one.
    socket_ = "glt-weston-" + std::to_string(getpid()) + "-" + std::to_string(started++);
    ProcessSetup setup;
    setup.arguments = {"weston",
                       "--backend=x11-backend.so",
                       "--width=1280",
                       "--height=1024",
                       "--scale=" + std::to_string(scale),
                       "--use-pixman",
                       "--idle-time=0",
                       "--no-config",
                       "--socket=" + socket_};
    setup.environment = {"DISPLAY=" + x_.name(), "XDG_RUNTIME_DIR=" + runtime_.path(), "WAYLAND_DISPLAY",
                         "WAYLAND_SOCKET"};
    try {
        // If the start throws, weston_ stays empty, which is what end() and the destructor test
        // for.
        weston_.emplace(startProcess(setup));
    } catch (const std::exception& failure) {
        error_ = failure.what();
        return;
    }
    // Ready once its socket is there and its output window shows.
    const std::string socketPath = runtime_.path() + "/" + socket_;
    ProcessSetup search;
    search.arguments = {"xdotool", "search", "--class", "^Weston Compositor$"};
    search.environment = {"DISPLAY=" + x_.name()};
    search.timeout = 5s;
    waitUntil(
        [&] {
            // The cheap checks come first, so no xdotool is started before the socket exists.
            if (!weston_->running() || !std::filesystem::exists(socketPath)) return false;
            const ProcessOutcome found = runProcess(search);
            if (found.status != 0 || found.out.empty()) return false;
            // xdotool prints one window id a line; the first is kept. An empty window_ after the
            // wait is the sign that Weston never got ready.
            window_ = found.out.substr(0, found.out.find('\n'));
            return true;
        },
        20s, 50ms);
    if (window_.empty()) error_ = "weston did not start: " + weston_->errors();
}

NestedWeston::~NestedWeston() {
    if (weston_ && weston_->running()) end(SIGTERM);
}

EnvironmentChanges NestedWeston::environment() const {
    return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.path(), "DISPLAY"};
}

// Keys are xdotool key names parted by blanks: "ctrl+a Return" becomes two arguments of one
// xdotool call.
bool NestedWeston::type(const std::string& keys) const {
    ProcessSetup setup;
    setup.arguments = {"xdotool", "key", "--delay", "30"};
    std::istringstream words(keys);
    for (std::string word; words >> word;) setup.arguments.push_back(word);
    setup.environment = {"DISPLAY=" + x_.name()};
    setup.timeout = 60s;
    return runProcess(setup).status == 0;
}

// Gives nothing if Weston was never started; otherwise it sends the signal and waits up to five
// seconds.
std::optional<int> NestedWeston::end(int signal) {
    if (!weston_) return std::nullopt;
    weston_->signal(signal);
    return weston_->wait(5s);
}
