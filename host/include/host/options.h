// What the player asked a front end for, handed to the programs through the
// console, and the title a front end shows for what plays.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/options.h"

// Every option a front end takes: those it hands to the programs, and how
// its own keyboard is read. None is the game exactly as designed.
struct HostOptions {
    PlayerOptions player;
    // Letter keys by their place on the keyboard, not by the layout's letter:
    // the keys where W A S D sit on a US keyboard walk on every layout.
    bool keysByPosition = false;
};

// One word of a front end's command line: --hold, --arrows, --keys=position
// (or --keys=layout, the default), and --no-hold, --no-arrows. False, with
// the options untouched, for any other word.
bool readOptionWord(std::string_view word, HostOptions& options);
// The words as the command lines spell them, for starting another front end.
std::vector<std::string> optionWords(const HostOptions& options);

// Hands the options to the programs: call it before the first one starts.
void setPlayerOptions(ConsoleMemory& console, const PlayerOptions& options);

// A window's title for a program (innermostProgram, host/console_owner.h):
// "Glimmerthief - house N" while the program of level N plays (the table of
// the levels names them), else "Glimmerthief". Plain ASCII, so that it
// reaches the desktop whatever the locale.
std::string windowTitleFor(std::string_view program);
// What a front end says while the innermost program's start of another
// failed (ConsoleMemory::failedStarts): "GLT2 did not start", and once a
// start of it failed again, "GLT2 did not start; trying again". Empty while
// none did. Plain ASCII too.
std::string failedStartNotice(const ConsoleMemory& console);
