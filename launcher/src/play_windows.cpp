#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "levels/level_table.h"
#include "play.h"
#include "window/window.h"

void findStandardOutput() {
    // A stream redirected to a file or a pipe is there already.
    const bool output = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
    const bool errors = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
    if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!output) std::freopen("CONOUT$", "w", stdout);
    if (!errors) std::freopen("CONOUT$", "w", stderr);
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
