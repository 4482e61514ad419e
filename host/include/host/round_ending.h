// How the last round ended, for a front end to tell the player: the game's
// closing messages (a chair, the window reached too early, the finish
// screen) are covered at once by the level that starts again, so the console
// keeps the last one and every front end says it in a place of its own, in
// the words below, shared by all of them.
#pragma once

#include <chrono>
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

// How long a front end tells an ending when no later one comes first.
constexpr std::chrono::seconds endingToldFor{6};

// ---- What a front end says of it (plain ASCII, so that a title shows it
// whatever the locale)

// The line that tells how a round ended: its message, and after the finish
// screen that the game is won.
std::string endingLine(const RoundEnding& ending);
// A title while a front end tells it: "Glimmerthief - house 2 - You hit a
// chair! The dog is up. You run away! Try again!".
std::string endingTitle(const RoundEnding& ending);

// What the player may do once the game has ended: "Press Space to play
// again", and where Esc closes the front end, ", Esc to close".
std::string playAgainLine(bool escCloses);

// What a front end says once the game has ended by itself (its first
// program has ended).
struct GameEnd {
    // How: the ending of the program that ended, when the last ending was its
    // own (a later house's is old news: that house was started again since);
    // else that the game has ended, or with which status when it failed.
    std::string how;
    std::string title;  // "Glimmerthief - house 1 - " and how, or "Glimmerthief - " and how
    std::string next;   // playAgainLine
};
// The console as the first program left it (its name the innermost one's),
// and that program's exit status.
GameEnd gameEnd(const ConsoleMemory& console, int status, bool escCloses);
