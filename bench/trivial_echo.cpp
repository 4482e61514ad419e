// The least a program of the game's kind can do to answer a key: it polls as
// the game's programs do (spinning while keys come, sleeping on the ring
// after a quiet spell) and answers each key by plotting the number of keys
// so far into the first pixel of the graphics screen. It shows how soon this
// machine lets one program answer another, in either regime.
#include "platform/screen.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    startProgram({"TECHO   ", {}}, argc, argv);
    int keys = 0;
    for (;;) {
        if (!pollKey().empty()) plotPixel(0, 0, ++keys % 256);
    }
}
