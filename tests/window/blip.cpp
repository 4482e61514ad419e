// A test program for the window: fills the graphics screen with colour 1;
// on each SIGUSR1 it asks the chain to end, takes that back 2 ms later (as a
// program of the chain may, by mistake or on purpose) and fills the screen
// with the next colour. It polls on until the window ends it.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "console/console.h"
#include "platform/program_console.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace {

volatile sig_atomic_t asked = 0;

void fill(int colour) {
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) plotPixel(static_cast<float>(x), static_cast<float>(y), colour);
    }
}

}  // namespace

int main(int argc, char** argv) {
    startProgram({"BLIP    ", {}}, argc, argv);
    signal(SIGUSR1, [](int) { asked = 1; });
    setGraphicsMode();
    int colour = 1;
    fill(colour);
    for (;;) {
        pollKey();
        if (asked == 0) continue;
        asked = 0;
        ConsoleMemory& console = programConsole();
        requestShutdown(console);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        console.shutdown.store(0, std::memory_order_release);
        fill(++colour);
    }
}
