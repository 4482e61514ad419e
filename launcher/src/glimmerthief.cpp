// glimmerthief [--house N] [--fullscreen] [OPTION...], each OPTION a word of
// the comfort options (host/options.h):
// starts the game in its window, with the options of the player's settings
// file under those of the command line (play.h says how each system opens it).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/options.h"
#include "launcher/settings.h"
#include "play.h"

namespace {

// The text of --help or --version on standard output: status 1 and one line
// when it cannot be written (a full disk, a closed descriptor), as the
// system's own commands do.
int printText(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "glimmerthief: write error: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

std::vector<std::string> windowWords(const LaunchOptions& options, const std::string& program) {
    std::vector<std::string> words = optionWords(options.comfort);
    if (options.fullScreen) words.insert(words.begin(), "--fullscreen");
    words.push_back(program);
    return words;
}

int main(int argc, char** argv) {
    findStandardOutput();
    std::vector<std::string_view> words(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(words);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "glimmerthief: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.action == LaunchOptions::Action::Play) {
        // A line the file gets wrong is said and skipped; the rest applies.
        HostOptions settings;
        if (auto path = playerSettingsPath()) {
            for (const std::string& problem : readSettingsFile(*path, settings))
                std::fprintf(stderr, "glimmerthief: %s\n", problem.c_str());
        }
        parsed = parseOptions(words, settings);
    }
    const LaunchOptions& options = parsed.options;
    if (options.action == LaunchOptions::Action::Help) return printText(helpText());
    if (options.action == LaunchOptions::Action::Version) return printText("glimmerthief " GLT_VERSION "\n");

    return play(options);
}
