#include "answer.h"

#include <algorithm>
#include <cstdint>

#include "host/console_owner.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long after a change the window looks, without sleeping, for the poll
// that ends the game's answer: a pass of the game's loop is far shorter.
constexpr auto pollFollowsWithin = std::chrono::microseconds(50);
// How often, while nothing changed, it looks whether the game has polled.
constexpr auto recheckEvery = std::chrono::milliseconds(1);

// Whether the program that polls has taken every key up to `typed` and
// polled again. A poll clears the count of empty polls before it frees a
// key's slot: once the key is seen taken, a count above 0 is a later poll.
bool answered(const ConsoleMemory& console, std::uint32_t typed) {
    const std::uint32_t taken = console.ringTail.load(std::memory_order_acquire);
    return static_cast<std::int32_t>(taken - typed) >= 0 && console.emptyPolls.load(std::memory_order_acquire) > 0;
}

// A moment's pause in a loop that looks at memory another process writes.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Looks without sleeping until the answer came or the time is up.
bool lookUntil(const ConsoleMemory& console, std::uint32_t typed, Clock::time_point end) {
    for (;;) {
        if (answered(console, typed)) return true;
        if (Clock::now() >= end) return false;
        relax();
    }
}

}  // namespace

void awaitAnswer(ConsoleMemory& console, Clock::time_point until) {
    const std::uint32_t typed = console.ringHead.load(std::memory_order_acquire);
    const std::uint32_t seen = console.changes.load(std::memory_order_acquire);
    for (;;) {
        if (answered(console, typed)) return;
        const auto now = Clock::now();
        if (now >= until || shutdownRequested(console)) return;
        // A key that changes nothing is answered by a poll alone, which wakes
        // no one: looked for again now and then.
        const auto wait = std::min<Clock::duration>(until - now, recheckEvery);
        if (waitForChange(console, seen, wait) == seen) continue;
        // The game draws, and polls again at once unless it lost its
        // processor meanwhile: then what it drew so far shows now, and the
        // rest comes as any change does.
        lookUntil(console, typed, std::min(until, Clock::now() + pollFollowsWithin));
        return;
    }
}
