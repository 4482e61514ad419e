// glimmerthief [--house N] [--fullscreen]: starts the game in its window.
//
// The game's programs and its window are installed together in one folder,
// found from this program's own path (never from the current folder or
// PATH): GLT_PROGRAMS_FROM_COMMAND says where it lies relative to the folder
// of this command; in the build tree everything is in one folder.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/options.h"
#include "platform/program.h"

namespace {

// The folder of glt-window and the level programs, or empty when none is found.
std::string programFolder(const std::string& own) {
    std::string installed = GLT_PROGRAMS_FROM_COMMAND;
    for (const std::string& folder : {installed.starts_with('/') ? installed : own + "/" + installed, own}) {
        if (access((folder + "/glt-window").c_str(), X_OK) == 0) return folder;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> words(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(words);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "glimmerthief: %s\n", parsed.error.c_str());
        return 2;
    }
    const LaunchOptions& options = parsed.options;
    if (options.action == LaunchOptions::Action::Help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (options.action == LaunchOptions::Action::Version) {
        std::printf("glimmerthief %s\n", GLT_VERSION);
        return 0;
    }

    auto own = runningProgramFolder();
    if (!own) {
        std::fprintf(stderr, "glimmerthief: %s\n", own.error().c_str());
        return 1;
    }
    std::string folder = programFolder(*own);
    if (folder.empty()) {
        std::fprintf(stderr, "glimmerthief: the game's programs are not installed beside this command\n");
        return 1;
    }
    std::string window = folder + "/glt-window";
    std::string program = folder + "/GLT" + std::to_string(options.house);
    std::vector<char*> arguments{window.data()};
    std::string fullScreen = "--fullscreen";
    if (options.fullScreen) arguments.push_back(fullScreen.data());
    arguments.push_back(program.data());
    arguments.push_back(nullptr);
    execv(window.c_str(), arguments.data());
    std::fprintf(stderr, "glimmerthief: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
    return 1;
}
