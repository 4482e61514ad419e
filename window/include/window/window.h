// The game's window as a call: with the words of glt-window's command line
// (argv[0] the window's own name), it runs until the program has ended or
// the window is closed, and gives back the exit status. glt-window's whole
// main on Linux; on Windows the window glimmerthief.exe opens in its own
// process once it has read its options.
#pragma once

int runWindow(int argc, char** argv);
