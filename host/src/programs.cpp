// Ending a chain, wherever its programs run.
#include "host/programs.h"

ChainEnd endChain(ConsoleMemory& console, HostedProgram& program, std::chrono::milliseconds grace) {
    if (program.status()) return {*program.status(), false};
    requestShutdown(console);
    const bool ended = waitForEnd(program, std::chrono::steady_clock::now() + grace);
    return {reap(program), !ended};
}
