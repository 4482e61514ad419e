#include "platform/clock.h"

#include "platform/program.h"
#include "state.h"

namespace {

constexpr std::int32_t longestPause = 131071;

// A countdown's length in nanoseconds, without the overflow that a long
// pause would meet in the exact common unit of ticks and nanoseconds.
std::chrono::nanoseconds countdownLength(std::int64_t ticks) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    std::int64_t units = ticks * Ticks::period::num;
    return std::chrono::nanoseconds(units / Ticks::period::den * perSecond +
                                    units % Ticks::period::den * perSecond / Ticks::period::den);
}

}  // namespace

std::int64_t pauseTicks(std::int32_t n) {
    if (n < 1 || n > longestPause) return 0;
    std::int64_t fifths = n / 5 + (n % 5 >= 3 ? 1 : 0);
    return 18 * static_cast<std::int64_t>(n) + fifths;
}

void pauseSeconds(std::int32_t n) {
    ConsoleMemory& console = programConsole();
    // Only presses from now on count: keys already waiting do not end the pause.
    std::uint32_t pressesAtStart = console.keyPresses.load(std::memory_order_acquire);
    std::int64_t ticks = pauseTicks(n);
    auto deadline = std::chrono::steady_clock::now() + countdownLength(ticks);
    for (;;) {
        endProgramIfShutDown(console);
        if (console.keyPresses.load(std::memory_order_acquire) != pressesAtStart) return;
        std::chrono::nanoseconds left = std::chrono::seconds(1);
        if (ticks != 0) {
            left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::nanoseconds::zero()) return;
        }
        waitForKeyPress(console, pressesAtStart, left);
    }
}
