// A parent program: runs one command through the interpreter (TPARENT_COMMAND,
// "TCHILD" by default), then reports every key it polls until Esc.
// TPARENT_GRAPHICS=1 switches to the graphics screen first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/screen.h"
#include "platform/system.h"
#include "test_programs/report_keys.h"

int main(int argc, char** argv) {
    startProgram({"TPARENT ", {}}, argc, argv);
    const char* graphics = std::getenv("TPARENT_GRAPHICS");
    if (graphics != nullptr && std::string(graphics) == "1") setGraphicsMode();
    const char* command = std::getenv("TPARENT_COMMAND");
    std::printf("parent runs %s\n", command != nullptr ? command : "TCHILD");
    std::fflush(stdout);
    runProgramAndWait(command != nullptr ? command : "TCHILD");
    std::printf("parent back\n");
    reportKeysUntilEsc("parent");
    endProgram();
}
