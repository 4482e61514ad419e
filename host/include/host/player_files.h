// The small text files the game reads from the player's folders: the
// settings file (the glimmerthief command), the folder settings,
// user-dirs.dirs (the window's screenshots), and the window's own state. Either path may hold anything a
// player or another program left there (a FIFO, a link to /dev/zero,
// megabytes of junk), so both are read one guarded way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The most of such a file that is read.
inline constexpr std::size_t playerFileCap = 64 * 1024;

// The folder of the player's configuration: XDG_CONFIG_HOME when it is an
// absolute path, else $HOME/.config when HOME is one; nullopt otherwise (a
// relative folder would be looked for from wherever the game was started).
std::optional<std::string> configFolder(const char* configHome, const char* home);
// The folder of what a program keeps between runs (the window's size and
// place): XDG_STATE_HOME when it is an absolute path, else
// $HOME/.local/state when HOME is one; nullopt otherwise.
std::optional<std::string> stateFolder(const char* stateHome, const char* home);

struct PlayerFile {
    // Its whole lines within the cap, a byte-order mark at its start left out.
    std::string text;
    // What was not read, as one line without the program's name and the path
    // escaped: "cannot read PATH: not a file", or "PATH: larger than 64 KiB;
    // the lines from line N on were ignored". Empty when all of it was read.
    std::string problem;
    // Whether the file was larger than the cap, and only its lines within
    // the cap are in the text.
    bool cut = false;
};

// Reads the file at the path: a regular file only (a FIFO, a device or a
// folder is never opened), opened without waiting, and at most the cap of it,
// so that the read ends soon whatever lies there. nullopt when nothing does.
std::optional<PlayerFile> readPlayerFile(const std::string& path);
