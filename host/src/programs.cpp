// Ending a chain and waiting for its end, wherever its programs run.
#include <algorithm>

#include "end_wait.h"
#include "host/programs.h"

bool waitInSlices(std::chrono::steady_clock::time_point until,
                  const std::function<std::optional<bool>(int milliseconds)>& waitOnce) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const auto now = Clock::now();
        const Clock::duration left = until <= now
                                         ? Clock::duration::zero()
                                         : std::min<Clock::duration>(until - now, std::chrono::milliseconds(100));
        const int wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        const std::optional<bool> ended = waitOnce(wait);
        if (!ended) return false;
        if (*ended) return true;
        if (wait == 0 || Clock::now() >= until) return false;
    }
}

ChainEnd endChain(ConsoleMemory& console, HostedProgram& program, std::chrono::milliseconds grace) {
    if (program.status()) return {*program.status(), false};
    requestShutdown(console);
    const bool ended = waitForEnd(program, std::chrono::steady_clock::now() + grace);
    return {reap(program), !ended};
}
