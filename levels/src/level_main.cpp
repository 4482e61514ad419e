// A level program's main, built once a level: GLT_LEVEL is its number and
// GLT_LEVEL_PROGRAM its name as CMake read them from the table of the levels.
#include "levels/levels.h"

static_assert(GLT_LEVEL >= 1 && GLT_LEVEL <= levelCount && levelTable[GLT_LEVEL - 1].program == GLT_LEVEL_PROGRAM,
              "the level CMake builds is the table's");

int main(int argc, char** argv) { runLevelProgram(levelDefinitions[GLT_LEVEL - 1], argc, argv); }
