// The intro program: level 1 runs it first, as "Intro.exe".
#include "platform/system.h"
#include "title/title.h"

int main(int argc, char** argv) {
    startProgram({"Intro   ", {}}, argc, argv);
    showTitle();
    endProgram();
}
