// What the command finds on Windows: the settings file in the roaming
// application data folder, and the help's words for it.
#include "host/player_files.h"
#include "launcher/options.h"
#include "launcher/settings.h"

std::optional<std::string> playerSettingsPath() {
    const std::optional<std::string> folder = applicationDataFolder();
    if (!folder) return std::nullopt;
    return *folder + "\\Glimmerthief\\settings";
}

std::string settingsFileHelp() { return "%APPDATA%\\Glimmerthief\\settings"; }

std::string systemHelp() {
    return R"(How to quit: close the window (or Alt+F4). That ends the game. Once the game
has ended (house 1 lost or left), the window says how and waits: Space plays
again, Esc closes it.

Screenshots go to the Pictures folder.
)";
}
