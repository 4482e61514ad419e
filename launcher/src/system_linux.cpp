// What the command finds on Linux: the settings file in the XDG folders, and
// the help's words for it and for the environment the game reads.
#include <cstdlib>

#include "host/player_files.h"
#include "launcher/options.h"
#include "launcher/settings.h"

// Turns the two environment values into the settings file's path and supplies the matching help
// text. playerSettingsPath reads the environment and hands both values to settingsPath, which
// leaves the choice of folder to configFolder and adds the game's own part: a folder of
// "/home/ann/.config" gives "/home/ann/.config/glimmerthief/settings". With no folder the result
// is nullopt, not a relative path.
std::optional<std::string> settingsPath(const char* configHome, const char* home) {
    auto folder = configFolder(configHome, home);
    if (!folder) return std::nullopt;
    return *folder + "/glimmerthief/settings";
}

// getenv returns null for an unset variable, and both results go on unchecked, so configFolder is
// what meets the nulls.
std::optional<std::string> playerSettingsPath() {
    return settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// Written out by hand, not derived from settingsPath, so a change to the path there has to be
// repeated here.
std::string settingsFileHelp() {
    return "$XDG_CONFIG_HOME/glimmerthief/settings (else\n~/.config/glimmerthief/settings)";
}

// In the raw string, line breaks and column spacing are printed as they stand; parentheses are
// fine inside it, since only one directly followed by a double quote ends the text.
std::string systemHelp() {
    return R"(How to quit: close the window. That ends every program of the game within a
second; so does Ctrl-C in the terminal it was started from. Once the game has
ended (house 1 lost or left), the window says how and waits: Space plays again,
Esc closes it.

Environment:
  DISPLAY, WAYLAND_DISPLAY  the desktop to open the window on (one is needed);
                            with both, Wayland where its compositor gives the
                            window a title bar and a close button, else X11
  SDL_VIDEODRIVER           x11 or wayland, to make the window take that one
  SDL_RENDER_DRIVER         how the window draws (software, opengl, ...)
  XDG_CONFIG_HOME, HOME     where the settings file is, and user-dirs.dirs,
                            which names the pictures folder
  XDG_PICTURES_DIR          the pictures folder, when user-dirs.dirs names none
  COMSPEC                   another command interpreter for the game's
                            programs, by its absolute path
)";
}
