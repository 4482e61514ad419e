// Level 3: the third house; it leads to level 4.
#include "levels/levels.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    startProgram({"GLT3    ", level3Data}, argc, argv);
    runLevelProgram(level3);
}
