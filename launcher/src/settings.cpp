#include "launcher/settings.h"

#include <array>

#include "host/player_files.h"
#include "platform/shown_text.h"

namespace {

constexpr std::string_view blanks = " \t\r";
// A file of many bad lines says this many of them, then how many more.
constexpr std::size_t problemsSaid = 5;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Sets the flag from yes or no (true, on, 1; false, off, 0); what was wrong
// otherwise.
std::string setYesOrNo(std::string_view name, std::string_view value, bool& flag) {
    for (std::string_view yes : {"yes", "true", "on", "1"}) {
        if (value == yes) {
            flag = true;
            return {};
        }
    }
    for (std::string_view no : {"no", "false", "off", "0"}) {
        if (value == no) {
            flag = false;
            return {};
        }
    }
    return std::string(name) + " takes yes or no";
}

// What a value did wrong, or empty when it was applied.
using Apply = std::string (*)(std::string_view value, HostOptions& options);

struct Setting {
    std::string_view name;
    Apply apply;
};

constexpr std::array<Setting, 3> settings{{
    {"hold", [](std::string_view value, HostOptions& o) { return setYesOrNo("hold", value, o.player.hold); }},
    {"arrows", [](std::string_view value, HostOptions& o) { return setYesOrNo("arrows", value, o.player.arrows); }},
    {"keys",
     [](std::string_view value, HostOptions& o) -> std::string {
         if (value != "position" && value != "layout") return "keys takes position or layout";
         o.keysByPosition = value == "position";
         return {};
     }},
}};

}  // namespace

std::optional<std::string> settingsPath(const char* configHome, const char* home) {
    auto folder = configFolder(configHome, home);
    if (!folder) return std::nullopt;
    return *folder + "/glimmerthief/settings";
}

std::vector<std::string> applySettings(std::string_view text, std::string_view file, HostOptions& options) {
    std::vector<std::string> problems;
    std::size_t unsaid = 0;
    const std::string shownFile = shownText(file);
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;

        auto problem = [&](const std::string& what) {
            if (problems.size() == problemsSaid) {
                ++unsaid;
                return;
            }
            problems.push_back(shownFile + ":" + std::to_string(number) + ": " + what);
        };
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem("expected name = value, not '" + shownText(line) + "'");
            continue;
        }
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        const Setting* setting = nullptr;
        for (const Setting& known : settings) {
            if (known.name == name) setting = &known;
        }
        if (setting == nullptr) {
            problem("unknown setting '" + shownText(name) + "' (known: hold, arrows, keys)");
            continue;
        }
        if (std::string wrong = setting->apply(value, options); !wrong.empty()) {
            problem(wrong + ", not '" + shownText(value) + "'");
        }
    }
    if (unsaid > 0)
        problems.push_back(shownFile + ": " + std::to_string(unsaid) + " more lines it cannot use were skipped");
    return problems;
}

std::vector<std::string> readSettingsFile(const std::string& path, HostOptions& options) {
    const std::optional<PlayerFile> file = readPlayerFile(path);
    if (!file) return {};
    std::vector<std::string> problems = applySettings(file->text, path, options);
    if (!file->problem.empty()) problems.push_back(file->problem);
    return problems;
}

std::string settingsHelp() {
    return R"(
Settings, from $XDG_CONFIG_HOME/glimmerthief/settings (else
~/.config/glimmerthief/settings), one "name = value" a line, # starts a
comment; a word on the command line wins over the file:
  hold = yes        as --hold (yes or no)
  arrows = yes      as --arrows (yes or no)
  keys = position   as --keys=position (position or layout)
)";
}
