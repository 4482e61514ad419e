// glimmerthief [--house N] [--fullscreen] [OPTION...], each OPTION a word of
// the comfort options (host/options.h):
// starts the game in its window, with the options of the player's settings
// file under those of the command line (play.h says how each system opens it).
#include <string>
#include <string_view>
#include <vector>

#include "launcher/options.h"
#include "launcher/settings.h"
#include "platform/descriptors.h"
#include "platform/shown_text.h"
#include "play.h"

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
        sayShown("glimmerthief", parsed.error);
        return 2;
    }
    if (parsed.options.action == LaunchOptions::Action::Play) {
        // A line the file gets wrong is said and skipped; the rest applies.
        HostOptions settings;
        if (auto path = playerSettingsPath()) {
            for (const std::string& problem : readSettingsFile(*path, settings)) sayShown("glimmerthief", problem);
        }
        parsed = parseOptions(words, settings);
    }
    const LaunchOptions& options = parsed.options;
    if (options.action == LaunchOptions::Action::Help) return printStandardText("glimmerthief", helpText());
    if (options.action == LaunchOptions::Action::Version)
        return printStandardText("glimmerthief", "glimmerthief " GLT_VERSION "\n");

    return play(options);
}
