// Level 4: the last house; winning it shows the finish screen.
#include "levels/levels.h"

int main(int argc, char** argv) { runLevelProgram(level4, argc, argv); }
