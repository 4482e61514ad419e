/*
 * Picks the drivers SDL is to try, and words the reason, from three environment variables. The
 * player's own choice comes first, then a display that is the only one named. With both named,
 * waylandDecorations settles the order.
 */
#include "video_choice.h"

#include <cstdlib>

#include "wayland.h"

namespace {

// Unset and empty come out alike, as an empty string.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

VideoChoice chooseVideoDriver() {
    const std::string x11 = variable("DISPLAY");
    const std::string wayland = variable("WAYLAND_DISPLAY");
    const std::string asked = variable("SDL_VIDEODRIVER");
    VideoChoice choice;
    // Set before the returns below, so it holds even when the player names the driver.
    choice.displayNamed = !x11.empty() || !wayland.empty();
    if (!asked.empty()) {
        choice.drivers = asked;
        choice.why = "SDL_VIDEODRIVER=" + asked + " is set";
        return choice;
    }
    // Only a desktop that is there: SDL would otherwise settle for an
    // invisible off-screen window when the named display cannot be reached.
    if (wayland.empty()) {
        choice.drivers = "x11";
        choice.why = "only DISPLAY is set";
        return choice;
    }
    if (x11.empty()) {
        choice.drivers = "wayland";
        choice.why = "only WAYLAND_DISPLAY is set";
        return choice;
    }
    // No value means that no compositor answered, and Wayland is left out. An empty one means that
    // it offers no decorations, and Wayland comes second.
    const std::optional<std::string> decorations = waylandDecorations();
    if (!decorations) {
        choice.drivers = "x11";
        choice.why = "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
    } else if (decorations->empty()) {
        choice.drivers = "x11,wayland";
        choice.why = "the Wayland compositor " + wayland +
                     " would leave the window without a title bar (no xdg-decoration, no libdecor plugin)";
    } else {
        choice.drivers = "wayland,x11";
        choice.why = "the Wayland compositor " + wayland + " gives the window its decorations: " + *decorations;
    }
    return choice;
}
