// A program that does what a level does on its Window, and nothing else: on
// every pass it polls once and starts the trivial child through the
// interpreter, waiting for it.
#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"TPARENT ", {}}, argc, argv);
    for (;;) {
        pollKey();
        runProgramAndWait("glt-trivial-child");
    }
}
