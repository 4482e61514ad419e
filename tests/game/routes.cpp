// glt-test-routes: the keys of the walks the game's tests take, as JSON, for
// the tests that play the web page: {"win": [a walk a level], "chair": [the same]}.
// The walks are found by the same search the native tests use.
#include <cstdio>
#include <string>

#include "support/level_walks.h"

namespace {

std::string quoted(const std::string& keys) { return "\"" + keys + "\""; }

}  // namespace

int main() {
    std::string win;
    std::string chair;
    for (int n = 1; n <= levelCount; ++n) {
        win += (n > 1 ? ", " : "") + quoted(winningWalk(levelNumber(n)));
        chair += (n > 1 ? ", " : "") + quoted(chairWalk(levelNumber(n), floorOnly));
    }
    std::printf("{\"win\": [%s], \"chair\": [%s]}\n", win.c_str(), chair.c_str());
}
