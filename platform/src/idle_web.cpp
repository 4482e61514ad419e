// How long pollKey spins before it first waits for a key, and how long it
// waits at most, in the page.
#include "state.h"

// Each end of a wait costs setting the whole chain's stack aside and back
// (ASYNCIFY); a key ends the wait at once, so a longer one changes nothing a
// player sees and leaves the idle page as quiet as a blank one.
const std::chrono::milliseconds idleWaitLimit{100};
// While the game spins no key can come at all: the page's events wait for the
// module to give its turn. So the game waits after a first few empty polls,
// and a key costs the page's thread little more than the move it makes.
const std::chrono::microseconds idleAfter{0};
