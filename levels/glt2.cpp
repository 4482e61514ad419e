// Level 2: the second house; it leads to level 3.
#include "levels/levels.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    startProgram({"GLT2    ", level2Data}, argc, argv);
    runLevelProgram(level2);
}
