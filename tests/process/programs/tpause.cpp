// Polls until "p", then pauses with no time limit, and says how many key
// presses the console counted and how many keys wait when the pause ends.
#include <chrono>
#include <cstdio>

#include "console/console.h"
#include "platform/program_console.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"TPAUSE  ", {}}, argc, argv);
    while (!(pollKey() == "p")) {}
    // A key goes into the ring before its press is counted: the pause starts
    // once the press of the "p" is in, or that press could end it.
    ConsoleMemory& console = programConsole();
    if (console.keyPresses.load() == 0) waitForKeyPress(console, 0, std::chrono::seconds(5));
    pauseSeconds(0);
    std::printf("presses %u waiting %u\n", console.keyPresses.load(), keysWaiting(console).value_or(99));
    endProgram();
}
