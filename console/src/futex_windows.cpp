// Waiting on Windows, where the whole chain shares one process: a word's
// waiters and wakers meet through WaitOnAddress, which needs no handle.
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "console/futex.h"

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout) {
    if (timeout <= std::chrono::nanoseconds::zero()) return;
    // Whole milliseconds, rounded up so that a short wait still waits, and
    // below INFINITE, which would never end.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    const DWORD limit = static_cast<DWORD>(std::min<long long>(milliseconds, INFINITE - 1));
    // std::atomic<std::uint32_t> is the word itself (is_always_lock_free, no padding).
    WaitOnAddress(reinterpret_cast<volatile VOID*>(&word), &expected, sizeof expected, limit);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) { WakeByAddressAll(reinterpret_cast<PVOID>(&word)); }
