// The comfort options a player may ask the host for. None is the game exactly
// as designed; each option changes only what its name says.
#pragma once

#include <string_view>

// How a round ended: the game won (the finish screen), or not.
enum class RoundResult { Lost, Won };

// What the host asked for, read from the console.
struct PlayerOptions {
    bool hold = false;    // messages stay on show until a key or a few seconds
    bool arrows = false;  // the arrow keys and W A S D walk as w a s d
};
PlayerOptions playerOptions();

// The end of a program that leaves a message on the screen, the message as
// the screen shows it. The console keeps it, with the program's name,
// whatever the options: a host tells the player how the round ended. With
// `hold` asked for it keeps the screen as it is until a key is pressed or 3
// seconds have passed, and leaves the keyboard empty: keys that come in its
// first half second (a held key's repeats, keys typed ahead for the level
// that has just ended) are dropped without ending it, and so is the key that
// ends it. It never reads prepared standard input, whose bytes belong to the
// programs' polls. Without the option it returns at once.
void holdMessage(std::string_view message, RoundResult result);
