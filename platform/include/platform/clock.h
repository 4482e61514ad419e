// The 18.2 Hz clock and the timed pause.
#pragma once

#include <chrono>
#include <cstdint>

// One tick of the PC clock: 65536 / 1193182 s.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<65536, 1193182>>;

// The countdown of pauseSeconds(n): 18 * n + n / 5 rounded (a remainder of 3
// or 4 rounds up); 0 for n below 1 or from 131072 on (no countdown).
std::int64_t pauseTicks(std::int32_t n);

// Returns when the countdown has run out or a key is pressed during it (keys
// already waiting do not count); pauseSeconds(0) waits for a key press only.
// The key that ends it stays in the buffer.
void pauseSeconds(std::int32_t n);
