// glt-window, the game's window as a program of its own (window/window.h).
#include "window/window.h"

int main(int argc, char** argv) { return runWindow(argc, argv); }
