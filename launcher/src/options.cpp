#include "launcher/options.h"

#include <charconv>

#include "launcher/settings.h"
#include "levels/level_table.h"
#include "platform/shown_text.h"

namespace {

// The levels the command starts at, as --house names them: "1 to 4".
std::string levelRange() { return "1 to " + std::to_string(levelCount); }

// A level's number as written, nothing else: not "01", not "+2", not "3x".
bool readLevelNumber(std::string_view text, int& level) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.starts_with('0') || value < 1 ||
        value > levelCount)
        return false;
    level = value;
    return true;
}

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> words, const HostOptions& settings) {
    ParsedOptions parsed;
    LaunchOptions& options = parsed.options;
    options.comfort = settings;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == "--help" || word == "-h") {
            options.action = LaunchOptions::Action::Help;
        } else if (word == "--version") {
            if (options.action != LaunchOptions::Action::Help) options.action = LaunchOptions::Action::Version;
        } else if (word == "--fullscreen") {
            options.fullScreen = true;
        } else if (readOptionWord(word, options.comfort)) {
        } else if (word == "--house" || word.starts_with("--house=")) {
            std::string_view value;
            if (word == "--house") {
                if (i + 1 == words.size()) {
                    parsed.error = "--house needs a number from " + levelRange();
                    return parsed;
                }
                value = words[++i];
            } else {
                value = word.substr(8);
            }
            if (!readLevelNumber(value, options.level)) {
                parsed.error = "--house takes a number from " + levelRange() + ", not '" + shownText(value) + "'";
                return parsed;
            }
        } else if (word.starts_with('-')) {
            parsed.error = "unknown option '" + shownText(word) + "' (glimmerthief --help lists them)";
            return parsed;
        } else {
            parsed.error = "unexpected argument '" + shownText(word) + "' (glimmerthief --help lists the options)";
            return parsed;
        }
    }
    return parsed;
}

std::string helpText() {
    return R"(usage: glimmerthief [--house N] [--fullscreen] [--hold] [--arrows]
                    [--keys=position]
       glimmerthief -h | --help | --version

A robber in a dark house: take every jewel and leave through the window.
The game opens its own window at house 1, after the title and credits.

Options:
  --house N     start at house N ()" +
           levelRange() + R"(): house 1 with the title and
                credits first, as always, the others at once; a won house
                goes on to the next
  --fullscreen  start with the window full screen
  -h, --help    show this text and end
  --version     show the version and end

Comfort, asked for, never forced (without it the game is exactly as designed):
  --hold           a house that ends with a message keeps it on show until a
                   key is pressed or 3 seconds pass (keys in its first half
                   second do not end it); the key that ends it is dropped
  --arrows         the arrow keys and the capitals W A S D walk too
  --keys=position  letter keys by their place on the keyboard: the keys where
                   W A S D sit on a US keyboard walk on any layout (Z Q S D on
                   a French one)
  --no-hold, --no-arrows, --keys=layout  turn off what the settings file asked
)" + settingsHelp() +
           R"(
Keys:
  w a s d       walk up, left, down, right (lower case only; see --arrows)
  Space         leave the credits
  Esc           end the house (a house started by the one before it starts again)
  Alt+Enter     full screen on and off
  Print Screen  save the screen as a PNG in the pictures folder; the title says where

How to quit: close the window. That ends every program of the game within a
second; so does Ctrl-C in the terminal it was started from.

Environment:
  DISPLAY, WAYLAND_DISPLAY  the desktop to open the window on (one is needed);
                            with both, Wayland where its compositor gives the
                            window a title bar and a close button, else X11
  SDL_VIDEODRIVER           x11 or wayland, to make the window take that one
  SDL_RENDER_DRIVER         how the window draws (software, opengl, ...)
  XDG_CONFIG_HOME, HOME     where the settings file is, and user-dirs.dirs,
                            which names the pictures folder
  XDG_PICTURES_DIR          the pictures folder, when user-dirs.dirs names none
  COMSPEC                   another command interpreter for the game's programs,
                            by its absolute path
)";
}
