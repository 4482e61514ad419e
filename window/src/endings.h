// How the window tells the player how each round ended, and what it shows
// once the game has ended by itself: all of it around or over the picture,
// none of it in the console's screen.
//
// A new ending (host/round_ending.h) is said in the title for a few seconds,
// or until the next one, and with notices on also over the picture's lower
// edge, until those seconds pass or a key comes for the game after its first
// half second (a key held as the round ended repeats, keys typed ahead
// arrive); the window's own keys leave it.
// Once the first program has ended, the picture is dimmed with how the game
// ended and what Space and Esc do, until the player chooses.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "host/round_ending.h"
#include "window/overlay.h"

struct Endings {
    using Clock = std::chrono::steady_clock;
    bool notices = true;          // over the picture too, not only in the title
    std::uint32_t seenCount = 0;  // the endings of this console seen so far
    // The ending being told, since then, until then.
    std::optional<RoundEnding> told;
    Clock::time_point since{};
    Clock::time_point until{};
    bool onPicture = false;
    // The keys typed into the console when the notice's first half second was over.
    std::optional<std::uint32_t> keysAfterGrace;
    // Once the game has ended: what is said, the program's exit status, and
    // whether keys count yet.
    std::optional<GameEnd> gameEnd;
    int status = 0;
    bool keysCount = false;
};

// Takes a new ending, and ends what has been told long enough; each pass,
// before the title and the picture are drawn.
void followEndings(Endings& endings, const ConsoleMemory& console, Endings::Clock::time_point now);
// The title as the endings have it: the ending told, or the game's end, or
// else the house being played.
std::string titleNow(const Endings& endings, const ConsoleMemory& console);
Overlay overlayNow(const Endings& endings);
// When followEndings has something to do next; nullopt while nothing is told.
std::optional<Endings::Clock::time_point> endingsDue(const Endings& endings);

// The first program has ended with this status, leaving the console as it is.
void beginGameEnd(Endings& endings, ConsoleMemory& console, int status);
// What the player chose on the end screen, from the keys typed into the
// ended game's console (a keyboard's and a gamepad's alike): only keys
// pressed once every key held as the game ended is up count.
enum class EndChoice { Wait, PlayAgain, Close };
EndChoice endScreenChoice(Endings& endings, ConsoleMemory& console);
