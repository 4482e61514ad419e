// The system's part of reading a player's file (host/player_files.h):
// player_files_linux.cpp and player_files_windows.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/result.h"

// The first `limit` bytes of the regular file at the path, looked at before
// it is opened and opened without waiting; nullopt when nothing lies there.
// A failure says why it cannot be read: "not a file", or the system's reason.
Result<std::optional<std::string>> readFileStart(const std::string& path, std::size_t limit);
