// Waiting in the browser. The whole chain runs on the page's one thread: a
// wait gives the page its turn (ASYNCIFY sets the program's stack aside) and
// ends when its time is up or the page wakes its word, as a key does.
#include <emscripten.h>

#include "console/futex.h"

namespace {

// The page's JavaScript keeps the one sleeper there can be. A wake comes from
// a call the page makes into the module, so the sleeper goes on only once that
// call has returned.
// The body is JavaScript, which the C++ format would break.
// clang-format off
EM_JS(void, gltSleep, (const void* word, double milliseconds), {
    return Asyncify.handleSleep(function(wakeUp) {
        var sleeper = {word: word};
        var finish = function() {
            if (Module.gltSleeper !== sleeper) return;
            Module.gltSleeper = null;
            clearTimeout(sleeper.timer);
            wakeUp();
        };
        sleeper.wake = function() { queueMicrotask(finish); };
        sleeper.timer = setTimeout(finish, milliseconds);
        Module.gltSleeper = sleeper;
    });
});
// clang-format on

// Wakes the sleeper on this word, and tells the page (which draws when the
// change counter's word is woken).
// The body is JavaScript, which the C++ format would break.
// clang-format off
EM_JS(void, gltWake, (const void* word), {
    var sleeper = Module.gltSleeper;
    if (sleeper && sleeper.word === word) sleeper.wake();
    if (Module.onConsoleWake) Module.onConsoleWake(word);
});
// clang-format on

}  // namespace

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout) {
    if (timeout <= std::chrono::nanoseconds::zero()) return;
    if (word.load(std::memory_order_acquire) != expected) return;
    gltSleep(&word, std::chrono::duration<double, std::milli>(timeout).count());
}

void futexWakeAll(std::atomic<std::uint32_t>& word) { gltWake(&word); }
