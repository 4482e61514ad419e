// The player's settings file: one "name = value" a line, read without side
// effects so that a test can call it.
//
//   # ~/.config/glimmerthief/settings
//   hold = yes
//   arrows = yes
//   keys = position
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"

// $XDG_CONFIG_HOME/glimmerthief/settings, else
// $HOME/.config/glimmerthief/settings (each counts only as an absolute
// path); nullopt when neither is set.
std::optional<std::string> settingsPath(const char* configHome, const char* home);

// Applies the file's text to the options. Blank lines and lines that start
// with # are skipped, and # ends the text of a line. Each line it cannot use
// (no "=", an unknown name, a bad value) gives one problem, "FILE:LINE: what",
// with what the line holds escaped (platform/shown_text.h), and the other lines
// still apply. After five problems one more says how many others there were.
std::vector<std::string> applySettings(std::string_view text, std::string_view file, HostOptions& options);

// Reads the file at the path (host/player_files.h) and applies what it holds:
// nothing when there is none; one problem when it cannot be read (and nothing
// applied); else the problems of applySettings, and after them one that says
// which lines were ignored when it is larger than the cap (the whole lines
// within it still apply).
std::vector<std::string> readSettingsFile(const std::string& path, HostOptions& options);

// The settings as --help describes them.
std::string settingsHelp();
