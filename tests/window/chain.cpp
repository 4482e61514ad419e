// A test program for the window: says its pid, runs the command given as its
// argument through the command interpreter, as a level starts the next one,
// and says when it ends.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"CHAIN   ", {}}, argc, argv);
    std::printf("pid %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    std::atexit([] {
        std::printf("end chain\n");
        std::fflush(stdout);
    });
    if (argc == 2) runProgramAndWait(argv[1]);
    endProgram();
}
