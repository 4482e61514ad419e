// The console a front end owns: created, handed down to the programs started
// in it, watched while they draw and poll. Starting them is host/programs.h,
// typing into it host/typing.h; the game side, what the programs call, is
// platform/screen.h and platform/system.h; both sides meet in the console
// (console/console.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "platform/result.h"

// Created, sized and sealed, handed down by its descriptor to the programs
// started in it, unmapped and closed when it goes. Move-only.
class HostConsole {
public:
    // A blank 80-column text screen, as at a command prompt; or the graphics
    // screen, black with the default palette, as a level program finds it when
    // the level before it started it.
    static Result<HostConsole> create(DisplayMode shown = DisplayMode::Text80);

    HostConsole(HostConsole&& other) noexcept;
    HostConsole& operator=(HostConsole&& other) noexcept;
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;
    ~HostConsole();

    ConsoleMemory& memory() const { return *console_.memory; }
    int descriptor() const { return console_.descriptor; }

private:
    explicit HostConsole(Console console) : console_(console) {}
    Console console_;
};

// Sleeps until the change counter differs from `seen` (a byte of the screen
// changed, or the chain was asked to end: that moves it too) or the timeout
// passes; returns the counter then. A front end that draws only after it
// never spins, even while a program leaves the shutdown flag set.
std::uint32_t waitForChange(ConsoleMemory& console, std::uint32_t seen, std::chrono::nanoseconds timeout);

// Whether the text screen shows a blinking cell: only then does blinking
// change the picture without the console changing.
bool showsBlinkingText(const ConsoleMemory& console);

// Whether the program that polls now waits for keys: none is left to take
// and it has polled the empty ring three times in a row since. What
// glt-console's idle step waits for.
bool waitsForKeys(const ConsoleMemory& console);

// The module name of the program that draws and polls now ("GLT3"), blanks
// trimmed; empty before any program started or when the name is not text.
std::string innermostProgram(const ConsoleMemory& console);
