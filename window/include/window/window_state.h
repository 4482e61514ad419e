// What the window keeps between runs: its size, its place where the desktop
// lets a program place itself (X11; Wayland never does), and whether it was
// full screen, in $XDG_STATE_HOME/glimmerthief/window. The file is read as
// the player's other files are (host/player_files.h): whatever lies there,
// the read ends soon, and anything that is not such a state is passed over
// with one line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

struct WindowPlace {
    // Its size when it was last neither full screen nor maximized, in the
    // units of window sizes.
    int width = 0;
    int height = 0;
    // Where its top left corner was then; none where the desktop places it.
    std::optional<int> x;
    std::optional<int> y;
    bool fullScreen = false;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// $XDG_STATE_HOME/glimmerthief/window, else $HOME/.local/state/glimmerthief/window;
// nullopt when neither is an absolute path.
std::optional<std::string> windowStatePath(const char* stateHome, const char* home);

// The file's text as windowStateText writes it: nullopt, with the line it
// stopped at (from 1), for anything else.
struct ReadState {
    std::optional<WindowPlace> place;
    int badLine = 0;
};
ReadState parseWindowState(std::string_view text);
std::string windowStateText(const WindowPlace& place);

struct StateFile {
    std::optional<WindowPlace> place;  // nullopt: none, or one passed over
    std::string problem;               // why it was passed over, one line; empty when it was not
};
// Reads the state at the path: nothing when there is none.
StateFile readWindowState(const std::string& path);
// Writes it there in one step (a new file renamed over the old), the
// folders it needs made for the player alone.
Status saveWindowState(const std::string& path, const WindowPlace& place);

// A screen's usable area, in the units of window sizes.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// The place brought within today's screens: no larger than the screen it
// was on (the first screen when it has no place or is on none), no smaller
// than the least size, and all of it on that screen; the place dropped when
// it was on no screen at all, to be centred.
WindowPlace withinScreens(WindowPlace place, std::span<const ScreenArea> screens, int leastWidth, int leastHeight);
