// Print Screen: the console's screen as a PNG file in the player's pictures folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/result.h"

// Where screenshots go, from the environment and the files as they are now:
// the pictures folder of the user's folder settings
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else
// $XDG_PICTURES_DIR, else ~/Pictures, else the current folder. A folder that
// does not exist is passed over, and so is a settings file that cannot be
// read (host/player_files.h); `problem` then says why, in one line.
struct PicturesFolder {
    std::string path;
    std::string problem;
};
PicturesFolder picturesFolder();

// The folder that the line XDG_PICTURES_DIR="..." of a user-dirs.dirs file
// names: "$HOME/..." or an absolute path, with backslash escapes. Nothing when
// no such line is there, or when it names the home folder itself (which is
// how that file turns a folder off).
std::optional<std::string> picturesDirFromUserDirs(std::string_view fileText, std::string_view home);

struct Screenshot {
    Result<std::string> file;   // the path written, or why nothing was
    std::string folderProblem;  // why the folder settings were passed over, if they were
};

// Writes the screen as shown now to a new, timestamped file in picturesFolder():
// the picture at 4:3 in whole blocks, as the player sees it (each pixel of
// the 320x200 screen 5 wide and 6 tall, 1600x1200), or, `exact`, the
// screen's own pixels with their shape in the file.
Screenshot saveScreenshot(const ConsoleMemory& console, bool blinkOn, bool exact);
