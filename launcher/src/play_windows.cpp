#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "levels/level_table.h"
#include "play.h"
#include "window/window.h"

// In binary mode, as the window and its chain write them: every line ends in
// "\n" alone, the chain's report in its own "\r\n".
void findStandardOutput() {
    // A stream redirected to a file or a pipe is there already.
    const bool output = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
    const bool errors = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
    if (!(output && errors) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output) std::freopen("CONOUT$", "w", stdout);
        if (!errors) std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

int play(const LaunchOptions& options) {
    std::string name = "glimmerthief";
    std::vector<std::string> words =
        windowWords(options, std::string(levelTable[static_cast<std::size_t>(options.level - 1)].program));
    std::vector<char*> arguments{name.data()};
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    return runWindow(static_cast<int>(words.size()) + 1, arguments.data());
}
