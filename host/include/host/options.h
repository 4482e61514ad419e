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
    // Every pixel of the game drawn as the same block of whole device
    // pixels, with a black border, instead of filling the 4:3 rectangle.
    bool wholeBlocks = false;
    // Screenshots of the console's own pixels, their shape said in the file,
    // instead of the picture at 4:3 as the player sees it.
    bool exactScreenshots = false;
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
    {"scale", "--scale=whole", "--scale=fit", "whole", "fit", [](HostOptions& o) -> bool& { return o.wholeBlocks; },
     false,
     "every pixel of the game the same block of whole screen pixels, as large as fits near 4:3, with a black border",
     "every pixel of the game is drawn as the same block of whole screen pixels, never blended: the largest block "
     "that fits whose width and height are the whole numbers nearest the 4:3 shape (3x3 in a 960x720 window, 8x10 on "
     "a 3840x2160 screen), centred with a black border; in full screen too, and at every scale of the desktop. "
     "Without it (fit) the picture fills the largest 4:3 rectangle of the window"},
    {"screenshot", "--screenshot=exact", "--screenshot=shown", "exact", "shown",
     [](HostOptions& o) -> bool& { return o.exactScreenshots; }, false,
     "a screenshot holds the screen's own pixels (320x200 for a house), their 4:3 shape said in the file",
     "a screenshot holds the screen's own pixels (320x200 for a house, 640x400 or 320x400 for text), with a pHYs "
     "chunk that gives their shape on the 4:3 screen (5 wide to 6 tall for a house). Without it (shown) the file "
     "holds the picture as the player sees it, at 4:3 in whole blocks, never blended: each pixel of a house a block "
     "5 wide and 6 tall, 1600x1200"},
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
