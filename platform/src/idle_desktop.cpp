// How long pollKey spins before it first waits for a key, and how long it
// waits at most, on a desktop (Linux, Windows), where a wait is cheap and a
// key wakes it at once.
#include "state.h"

// The game waits on the key ring after a first few empty polls, as in the
// page: a key ends the wait at once, while a spin of a few milliseconds after
// each key takes, on a busy machine, the processor that the window and the
// display need to show the answer.
const std::chrono::microseconds idleAfter{0};
// Short enough that the play loop still rewrites its score line many times a
// second; a key ends the wait at once anyway.
const std::chrono::milliseconds idleWaitLimit{10};
