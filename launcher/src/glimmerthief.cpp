// glimmerthief [--house N] [--fullscreen] [OPTION...], each OPTION a word of
// the comfort options (host/options.h):
// starts the game in its window, with the options of the player's settings
// file under those of the command line.
//
// The game's programs and its window are installed together in one folder,
// found from this program's own path (never from the current folder or
// PATH): GLT_PROGRAMS_FROM_COMMAND says where it lies relative to the folder
// of this command; in the build tree everything is in one folder.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/options.h"
#include "launcher/settings.h"
#include "levels/level_table.h"
#include "platform/descriptors.h"
#include "platform/program.h"
#include "platform/shown_text.h"

namespace {

// The window's file name, from the build; empty in a build without it.
constexpr std::string_view windowFile = GLT_WINDOW_FILE;

// The folder of the window and the level programs, or empty when none is found;
// without "." or "..", so that the window is started as /usr/libexec/...
// rather than /usr/games/../libexec/... (this program's own folder comes
// from the kernel's link where /proc is there, with no symbolic link left
// in it for ".." to cross).
std::string programFolder(const std::string& own) {
    if (windowFile.empty()) return {};
    std::string installed = GLT_PROGRAMS_FROM_COMMAND;
    for (const std::string& candidate : {installed.starts_with('/') ? installed : own + "/" + installed, own}) {
        std::string folder = std::filesystem::path(candidate).lexically_normal().string();
        if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
        if (access((folder + "/" + std::string(windowFile)).c_str(), X_OK) == 0) return folder;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> words(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(words);
    if (!parsed.error.empty()) {
        sayShown("glimmerthief", parsed.error);
        return 2;
    }
    if (parsed.options.action == LaunchOptions::Action::Play) {
        // A line the file gets wrong is said and skipped; the rest applies.
        HostOptions settings;
        if (auto path = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
            for (const std::string& problem : readSettingsFile(*path, settings)) sayShown("glimmerthief", problem);
        }
        parsed = parseOptions(words, settings);
    }
    const LaunchOptions& options = parsed.options;
    if (options.action == LaunchOptions::Action::Help) return printStandardText("glimmerthief", helpText());
    if (options.action == LaunchOptions::Action::Version)
        return printStandardText("glimmerthief", "glimmerthief " GLT_VERSION "\n");

    auto own = runningProgramFolder();
    if (!own) {
        sayShown("glimmerthief", own.error());
        return 1;
    }
    std::string folder = programFolder(*own);
    if (folder.empty()) {
        sayShown("glimmerthief", "the game's programs are not installed beside this command");
        return 1;
    }
    std::string window = folder + "/" + std::string(windowFile);
    std::string program = folder + "/" + std::string(levelTable[static_cast<std::size_t>(options.level - 1)].program);
    std::vector<std::string> windowWords = optionWords(options.comfort);
    if (options.fullScreen) windowWords.insert(windowWords.begin(), "--fullscreen");
    std::vector<char*> arguments{window.data()};
    for (std::string& word : windowWords) arguments.push_back(word.data());
    arguments.push_back(program.data());
    arguments.push_back(nullptr);
    execv(window.c_str(), arguments.data());
    sayShown("glimmerthief", "cannot start " + window + ": " + std::strerror(errno));
    return 1;
}
