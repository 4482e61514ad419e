// A key's answer, awaited by the window itself. Told of a change only by its
// wake thread, the window would wait for that thread to wake, push an SDL
// event, and SDL to wake it in turn (on X11 through the X server): three
// more processes or threads that each, on a busy machine, may wait for a
// processor. Having typed a key it looks at the console itself instead, for
// the short time the game takes to answer, and draws the answer at once.
#pragma once

#include <chrono>

#include "console/console.h"

// Returns once the program that polls has taken every key typed and polled
// again (so has drawn all it draws for them), or soon after it changed the
// screen, or `until` has passed, or the chain is asked to end. It sleeps on
// the change counter (looking at the polls every millisecond, for a key that
// changes nothing), and after a change looks for that poll without sleeping,
// for a moment: a pass of the game's loop is far shorter.
void awaitAnswer(ConsoleMemory& console, std::chrono::steady_clock::time_point until);
