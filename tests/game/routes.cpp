// glt-test-routes: the keys of the walks the game's tests take, as JSON, for
// the tests that play the web page: {"win": [four houses], "chair": [four]}.
// The walks are found by the same search the native tests use.
#include <cstdio>
#include <string>

#include "house.h"
#include "programs.h"

namespace {

std::string quoted(const std::string& keys) { return "\"" + keys + "\""; }

// The shortest walk over floor from the start onto a chair.
std::string chairKeys(const LevelDefinition& level) {
    const CodeMap codes = codesOf(level);
    std::string best;
    for (const Cell chair : cellsWith(codes, 6)) {
        const std::string keys = walk(codes, startOf(level), chair, {2});
        if (!keys.empty() && (best.empty() || keys.size() < best.size())) best = keys;
    }
    return best;
}

}  // namespace

int main() {
    std::string win;
    std::string chair;
    for (int n = 1; n <= 4; ++n) {
        win += (n > 1 ? ", " : "") + quoted(winningKeys(levelNumber(n)));
        chair += (n > 1 ? ", " : "") + quoted(chairKeys(levelNumber(n)));
    }
    std::printf("{\"win\": [%s], \"chair\": [%s]}\n", win.c_str(), chair.c_str());
}
