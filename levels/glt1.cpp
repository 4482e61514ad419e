// Level 1: the first house; it shows the intro first and leads to level 2.
#include "levels/levels.h"

int main(int argc, char** argv) { runLevelProgram(level1, argc, argv); }
