// A console of the test's own, made as a host makes one.
#pragma once

#include "host/console_owner.h"

// Throws std::runtime_error when none can be made.
HostConsole freshConsole(DisplayMode shown = DisplayMode::Text80);
