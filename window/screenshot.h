// Print Screen: the console's screen as a PNG file.
#pragma once

#include <string>

#include "platform/console.h"

// Writes the screen as shown now to a new, timestamped file in
// $XDG_PICTURES_DIR (when it names a folder) or the current folder. Returns
// the line to say on standard error: where it went, or why it failed.
std::string saveScreenshot(const ConsoleMemory& console, bool blinkOn);
