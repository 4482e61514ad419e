// The real keyboard: SDL's key-down and text events become PC keyboard buffer
// entries in the console's ring, and every press moves the key-press counter.
#pragma once

#include <SDL.h>

#include <chrono>

#include "platform/console.h"
#include "window/trace.h"

struct KeyFeed {
    ConsoleMemory* memory = nullptr;
    Trace* trace = nullptr;
    // Presses of character keys whose text has not arrived yet: they are
    // counted once it is in the ring, so that a pause the press ends finds
    // the key waiting.
    int pendingPresses = 0;
    std::chrono::steady_clock::time_point pendingSince{};
    // Set after a key-down that was taken as a key of its own (Alt+letter,
    // Ctrl+digit, ...): the text event that may follow it is not typed.
    bool swallowText = false;
};

void feedKeyDown(KeyFeed& feed, const SDL_Keysym& key);
void feedText(KeyFeed& feed, const char* text);
// Counts pending presses whose text never came (a key that types nothing).
void feedTick(KeyFeed& feed, std::chrono::steady_clock::time_point now);
