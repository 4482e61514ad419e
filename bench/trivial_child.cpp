// The least a program of the chain can do: attach to the console and end.
#include "platform/program.h"

int main(int argc, char** argv) {
    startProgram({"TCHILD  ", {}}, argc, argv);
    endProgram();
}
