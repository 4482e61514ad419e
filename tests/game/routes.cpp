// glt-test-routes: the levels' programs and the keys of the walks the game's
// tests take, as JSON, for the tests that play the web page:
// {"programs": ["GLT1", ...], "win": [a walk a level], "chair": [the same]}.
// The levels are the table's; the walks are found by the same search the
// native tests use.
#include <cstdio>
#include <string>

#include "support/level_walks.h"

namespace {

std::string quoted(const std::string& keys) { return "\"" + keys + "\""; }

}  // namespace

int main() {
    std::string programs;
    std::string win;
    std::string chair;
    for (int n = 1; n <= levelCount; ++n) {
        const std::string comma = n > 1 ? ", " : "";
        programs += comma + quoted(std::string(levelNumber(n).moduleName));
        win += comma + quoted(winningWalk(levelNumber(n)));
        chair += comma + quoted(chairWalk(levelNumber(n), floorOnly));
    }
    std::printf("{\"programs\": [%s], \"win\": [%s], \"chair\": [%s]}\n", programs.c_str(), win.c_str(), chair.c_str());
}
