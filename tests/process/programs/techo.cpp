// Reports every key text it polls until Esc (or the end of its input).
#include "platform/system.h"
#include "test_programs/report_keys.h"

int main(int argc, char** argv) {
    startProgram({"TECHO   ", {}}, argc, argv);
    reportKeysUntilEsc("echo");
    endProgram();
}
