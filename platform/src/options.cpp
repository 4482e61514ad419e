#include "platform/options.h"

#include <chrono>

#include "console/console.h"
#include "platform/program.h"
#include "state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto holdLongest = std::chrono::seconds(3);
constexpr auto holdSettle = std::chrono::milliseconds(500);
// The hold looks at the ring this often while it waits, so that the console driver sees
// it poll an empty keyboard, as any program waiting for a key does.
constexpr auto holdStep = std::chrono::milliseconds(10);

void dropWaitingKeys(ConsoleMemory& console) {
    KeyEntry key;
    for (;;) {
        switch (popKey(console, key)) {
            case PopResult::Corrupt: consoleCorrupt("the key ring's positions are out of range");
            case PopResult::Empty: return;
            case PopResult::Key: break;
        }
    }
}

}  // namespace

PlayerOptions playerOptions() {
    const std::uint32_t bits = programConsole().options.load(std::memory_order_relaxed);
    return {(bits & playerOption::hold) != 0, (bits & playerOption::arrows) != 0};
}

void holdMessage(std::string_view message, RoundResult result) {
    ConsoleMemory& console = programConsole();
    recordEnding(console, programState().moduleName, message, result == RoundResult::Won);
    if (!playerOptions().hold) return;
    const auto start = Clock::now();
    std::uint32_t presses = console.keyPresses.load(std::memory_order_acquire);
    for (;;) {
        endProgramIfShutDown(console);
        const auto now = Clock::now();
        if (now - start >= holdLongest) break;
        // Entries go into the ring before their press is counted, so the key
        // that ends the hold is there to be dropped with the rest.
        const std::uint32_t seen = console.keyPresses.load(std::memory_order_acquire);
        dropWaitingKeys(console);
        if (seen != presses) {
            if (now - start >= holdSettle) break;
            presses = seen;
        }
        const auto left = holdLongest - (now - start);
        waitForKeyPress(console, presses, left < holdStep ? left : holdStep);
    }
    dropWaitingKeys(console);
}
