// How the command opens the game's window, which differs by system: on
// Linux the window is a program beside the game's programs, which takes the
// command's process over (play_linux.cpp); on Windows the window and every
// program of the game are in this one program, and the window opens in its
// process (play_windows.cpp).
#pragma once

#include <string>
#include <vector>

#include "launcher/options.h"

// Before anything is said: standard output and error where the player reads
// them. A command on Linux has its caller's; a desktop program on Windows
// has none until it takes its caller's console, when there is one.
void findStandardOutput();

// Opens the window at the house the options name; the status to end with.
int play(const LaunchOptions& options);

// The window's words for the options and its first program:
// [--fullscreen] OPTION... PROGRAM.
std::vector<std::string> windowWords(const LaunchOptions& options, const std::string& program);
