// Level 4: the last house; winning it shows the finish screen.
#include "levels/levels.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    startProgram({"GLT4    ", level4Data}, argc, argv);
    runLevelProgram(level4);
}
