// Level 1: the first house; it shows the intro first and leads to level 2.
#include "levels/levels.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    startProgram({"GLT1    ", level1Data}, argc, argv);
    runLevelProgram(level1);
}
