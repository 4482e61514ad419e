// What the player asked a front end for, handed to the programs through the
// console, and the title a front end shows for what plays.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/options.h"

// Every option a front end takes: those it hands to the programs, how its
// own keyboard is read, and what the window says around the picture. None is
// the game exactly as designed (what the window tells of a round's ending is
// its own, never in the game's picture).
struct HostOptions {
    PlayerOptions player;
    // Letter keys by their place on the keyboard, not by the layout's letter:
    // the keys where W A S D sit on a US keyboard walk on every layout.
    bool keysByPosition = false;
    // No notice over the picture when a round ends (the title still says how).
    bool hideNotices = false;
    // The window closes when the game has ended, with its program's status,
    // instead of offering to play again.
    bool closeAtEnd = false;
};

// ---- The comfort options, one row each

// An option a player may ask for, on the command line as one word and in
// the settings file as "name = value" (launcher/settings.h). The words, the
// settings, glimmerthief --help, the usage lines and the manual page
// (tools/glt-docs) are all made from these rows; ARCHITECTURE.md says how to
// add one.
struct ComfortOption {
    std::string_view name;     // the settings file's name: "hold"
    std::string_view onWord;   // the word that asks for it: "--hold"
    std::string_view offWord;  // the word that turns it off again: "--no-hold"
    // The settings file's two values, on first: "yes" and "no" (each with
    // its synonyms, settingsYes and settingsNo), or two words of its own.
    std::string_view onValue;
    std::string_view offValue;
    bool& (*flag)(HostOptions&);  // what it sets
    // Handed to the programs through the console (glt-console takes these),
    // rather than read by the front end alone.
    bool forPrograms;
    std::string_view help;  // a phrase for --help, which wraps it
    // What it does, for the manual page and the README: plain text, "quoted"
    // texts in straight quotes, no full stop at the end.
    std::string_view description;
};

inline constexpr auto comfortOptions = std::to_array<ComfortOption>({
    {"hold", "--hold", "--no-hold", "yes", "no", [](HostOptions& o) -> bool& { return o.player.hold; }, true,
     "a house that ends with a message keeps it on show until a key is pressed or 3 seconds pass (keys in its first "
     "half second do not end it); the key that ends it is dropped",
     "a house that ends with a message (the two chair texts, \"Next time take all jewelry!\", the finish screen) "
     "keeps it on show until a key is pressed or 3 seconds pass, then ends as usual (the house before it starts it "
     "again). Keys that come in the first half second (a held key repeating, keys typed ahead) do not end it; every "
     "key that comes while it shows is dropped, the one that ends it too"},
    {"arrows", "--arrows", "--no-arrows", "yes", "no", [](HostOptions& o) -> bool& { return o.player.arrows; }, true,
     "the arrow keys and the capitals W A S D walk too",
     "the arrow keys (on the keypad too) and the capitals W A S D walk as w a s d; Esc and the space bar of the "
     "credits are as before"},
    {"keys", "--keys=position", "--keys=layout", "position", "layout",
     [](HostOptions& o) -> bool& { return o.keysByPosition; }, false,
     "letter keys by their place on the keyboard: the keys where W A S D sit on a US keyboard walk on any layout (Z "
     "Q S D on a French one)",
     "letter keys count by their place on the keyboard, not by the layout's letter: the keys where W A S D sit on a "
     "US keyboard walk on every layout (Z Q S D on a French one). Only the window reads a real keyboard, so only it "
     "takes this option"},
    {"notices", "--no-notices", "--notices", "no", "yes", [](HostOptions& o) -> bool& { return o.hideNotices; }, false,
     "no notice over the picture when a round ends with a message (the window's title still says how)",
     "the window draws no notice over the picture's lower edge when a round ends with a message (a chair, the window "
     "reached too early, the finish screen); its title still says how the round ended for a few seconds. Only the "
     "window takes this option"},
    {"close-at-end", "--close-at-end", "--no-close-at-end", "yes", "no",
     [](HostOptions& o) -> bool& { return o.closeAtEnd; }, false,
     "once the game has ended, close the window at once with the status of its program (for scripts)",
     "once the game has ended (house 1 lost or left with Esc) the window closes at once with the exit status of the "
     "program it started, instead of showing how the game ended and waiting for Space to play again or Esc to close. "
     "Only the window takes this option"},
});

// The settings file's words for yes and no, the first of each as the help
// names them; a row whose values are "no" and "yes" (an option that turns
// something off) takes them all too.
inline constexpr std::array<std::string_view, 4> settingsYes{"yes", "true", "on", "1"};
inline constexpr std::array<std::string_view, 4> settingsNo{"no", "false", "off", "0"};

// One word of a front end's command line: an option's word that asks for it
// or turns it off. The option it was, with the options set; nullptr, with
// the options untouched, for any other word.
const ComfortOption* readOptionWord(std::string_view word, HostOptions& options);
// The words as the command lines spell them, for starting another front end:
// the word of each option asked for, in the order of the table.
std::vector<std::string> optionWords(const HostOptions& options);
// The options as a usage line shows them: "[--hold] [--arrows] ...", only
// those for the programs when forProgramsOnly.
std::string optionsSynopsis(bool forProgramsOnly = false);

// Hands the options to the programs: call it before the first one starts.
void setPlayerOptions(ConsoleMemory& console, const PlayerOptions& options);

// A window's title for a program (innermostProgram, host/console_owner.h):
// "Glimmerthief - house N" while the program of level N plays (the table of
// the levels names them), else "Glimmerthief". Plain ASCII, so that it
// reaches the desktop whatever the locale.
std::string windowTitleFor(std::string_view program);
// The same for a house by its number; "Glimmerthief" for 0.
std::string houseTitle(int house);
// What a front end says while the innermost program's start of another
// failed (ConsoleMemory::failedStarts): "GLT2 did not start", and once a
// start of it failed again, "GLT2 did not start; trying again". Empty while
// none did. Plain ASCII too.
std::string failedStartNotice(const ConsoleMemory& console);
