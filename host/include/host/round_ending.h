// How the last round ended, for a front end to tell the player: the game's
// closing messages (a chair, the window reached too early, the finish
// screen) are covered at once by the level that starts again, so the console
// keeps the last one and every front end says it in a place of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"

struct RoundEnding {
    // Endings so far in this console: a new one came when it grows.
    std::uint32_t count = 0;
    // The house whose round it was (its level's number), 0 when the program
    // plays none.
    int house = 0;
    // As the screen showed it, its lines joined by blanks: printable ASCII.
    std::string message;
    // The finish screen: the game is won.
    bool won = false;
};

// Nullopt before the first ending, while a program is writing one, or when
// the console holds no text there.
std::optional<RoundEnding> lastRoundEnding(const ConsoleMemory& console);
