// Writes every key text it polls, in hex, one line a key, until the console
// closes or its input ends.
#include <cstdio>

#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"KEYLOG  ", {}}, argc, argv);
    for (;;) {
        const KeyText key = pollKey();
        if (key.empty()) continue;
        for (char c : key.view()) std::printf("%02X", static_cast<unsigned char>(c));
        std::printf("\n");
    }
}
