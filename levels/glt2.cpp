// Level 2: the second house; it leads to level 3.
#include "levels/levels.h"

int main(int argc, char** argv) { runLevelProgram(level2, argc, argv); }
