// How long pollKey spins before it first waits for a key, and how long it
// waits at most, on a desktop (Linux, Windows), where a wait is cheap and a
// key wakes it at once.
#include "state.h"

// A player typing fast finds the game still spinning, and his next key taken at once.
const std::chrono::microseconds idleAfter{2000};
// Short enough that the play loop still rewrites its score line many times a
// second; a key ends the wait at once anyway.
const std::chrono::milliseconds idleWaitLimit{10};
