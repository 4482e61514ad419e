// The least a program of the chain can do: attach to the console, poll until
// a key comes, and end.
#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"TCHILD  ", {}}, argc, argv);
    while (pollKey().empty()) {}
    endProgram();
}
