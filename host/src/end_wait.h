// The wait for a program's end that each system's programs_*.cpp makes of
// its own one-off wait.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

// Waits until `until` at most, a short while at a time (`until` may be the
// far end of the clock): `waitOnce(milliseconds)` waits that long at most and
// says whether the program ended, or nullopt when the wait failed. Whether
// it ended.
bool waitInSlices(std::chrono::steady_clock::time_point until,
                  const std::function<std::optional<bool>(int milliseconds)>& waitOnce);
