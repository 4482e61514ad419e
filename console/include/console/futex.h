// Waiting on a word of the console until another process changes it. The
// console is shared between processes, so these are never private futexes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Returns when the word no longer holds `expected`, when woken, or after the
// timeout (at once for a timeout of zero or less).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout);
void futexWakeAll(std::atomic<std::uint32_t>& word);
