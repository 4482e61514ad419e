// A program that does nothing but start the trivial child through the
// interpreter and wait for it, as a won level starts the next.
#include "platform/program.h"

int main(int argc, char** argv) {
    startProgram({"TPARENT ", {}}, argc, argv);
    runProgramAndWait("glt-trivial-child");
    endProgram();
}
