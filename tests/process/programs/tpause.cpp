// Polls until "p", then pauses with no time limit, and says how many key
// presses the console counted and how many keys wait when the pause ends.
#include <cstdio>

#include "platform/console.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"TPAUSE  ", {}}, argc, argv);
    while (!(pollKey() == "p")) {
    }
    pauseSeconds(0);
    ConsoleMemory& console = programConsole();
    std::printf("presses %u waiting %u\n", console.keyPresses.load(),
                keysWaiting(console).value_or(99));
    endProgram();
}
