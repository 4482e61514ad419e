// The least a program can do to answer a key: sleep on the key ring and,
// woken by a push, empty the ring and write its count into the first byte of
// the screen.
// It shows how soon this machine lets one program answer another.
#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/console.h"

int main() {
    // Like the game's programs, it never outlives whoever started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto console = attachInheritedConsole();
    if (!console || !*console) {
        std::fprintf(stderr, "glt-trivial-echo: %s\n", console ? "no console" : console.error().c_str());
        return 1;
    }
    ConsoleMemory& memory = *(*console)->memory;
    std::uint32_t seen = memory.ringHead.load();
    while (memory.shutdown.load() == 0) {
        waitForKey(memory, seen, std::chrono::seconds(1));
        seen = memory.ringHead.load();
        discardKeys(memory);
        memory.framebuffer[0] = static_cast<std::uint8_t>(seen);
    }
    return 0;
}
