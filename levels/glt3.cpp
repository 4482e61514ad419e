// Level 3: the third house; it leads to level 4.
#include "levels/levels.h"

int main(int argc, char** argv) { runLevelProgram(level3, argc, argv); }
