/*
 * Finds, reads and applies the player's settings, and describes them for the help.
 * readSettingsFile hands the file's text to applySettings, which cuts it into lines, looks each
 * name up in comfortOptions and sets that option's flag in the caller's options. Problems are
 * collected as text and returned, so a bad line does not stop those after it.
 */
#include "launcher/settings.h"

#include <algorithm>

#include "host/player_files.h"
#include "platform/shown_text.h"

namespace {

// With "\r" among them, lines that end in "\r\n" read the same as those that end in "\n".
constexpr std::string_view blanks = " \t\r";
// A file of many bad lines says this many of them, then how many more.
constexpr std::size_t problemsSaid = 5;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone must end here, since substr throws when it starts at npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether a value is a row's own value: "yes" and "no" each with their
// synonyms, whichever of the two a row has first; any other exactly.
bool means(std::string_view value, std::string_view own) {
    for (const auto& words : {settingsYes, settingsNo}) {
        // The first word of each list stands for the whole list: a row whose own value is that
        // word accepts every synonym in it.
        if (own == words.front()) return std::find(words.begin(), words.end(), value) != words.end();
    }
    return value == own;
}

// Sets the option from its value; what was wrong otherwise.
std::string applySetting(const ComfortOption& option, std::string_view value, HostOptions& options) {
    if (means(value, option.onValue)) {
        option.flag(options) = true;
    } else if (means(value, option.offValue)) {
        option.flag(options) = false;
    } else {
        // The flag is left as it was when the value fits neither side.
        return std::string(option.name) + " takes " + std::string(option.onValue) + " or " +
               std::string(option.offValue);
    }
    return {};
}

// "(known: hold, arrows, keys)"
std::string knownSettings() {
    std::string known;
    for (const ComfortOption& option : comfortOptions) known += (known.empty() ? "" : ", ") + std::string(option.name);
    return "(known: " + known + ")";
}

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
        // The last line counts even without a "\n" at its end; the rest is then empty, which ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the file.
        ++number;
        // The comment is cut off before trimming: "hold = yes # note" becomes "hold = yes", and a
        // line that starts with # becomes empty. A value therefore cannot hold a #.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;

        auto problem = [&](const std::string& what) {
            // With seven bad lines, five are told and unsaid ends at 2, which makes six entries in
            // the result.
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
        // Split at the first "=", so any later one belongs to the value.
        const std::string_view value = trimmed(line.substr(equals + 1));
        const auto setting = std::find_if(comfortOptions.begin(), comfortOptions.end(),
                                          [name](const ComfortOption& option) { return option.name == name; });
        if (setting == comfortOptions.end()) {
            problem("unknown setting '" + shownText(name) + "' " + knownSettings());
            continue;
        }
        // A name given twice is applied twice, and the later good value stays.
        if (std::string wrong = applySetting(*setting, value, options); !wrong.empty()) {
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
    // Comes after the line problems, and may stand beside text that was applied.
    if (!file->problem.empty()) problems.push_back(file->problem);
    return problems;
}

std::string settingsHelp() {
    std::string lines = R"(
Settings, from $XDG_CONFIG_HOME/glimmerthief/settings (else
~/.config/glimmerthief/settings), one "name = value" a line, # starts a
comment; a word on the command line wins over the file:
)";
    auto setting = [](const ComfortOption& option) {
        return "  " + std::string(option.name) + " = " + std::string(option.onValue);
    };
    // Two passes: the longest "name = value" and two blanks set the column, then each line is
    // padded to it.
    std::size_t column = 0;
    for (const ComfortOption& option : comfortOptions) column = std::max(column, setting(option).size() + 2);
    for (const ComfortOption& option : comfortOptions) {
        std::string line = setting(option);
        line.resize(column, ' ');
        lines += line + "as " + std::string(option.onWord) + " (" + std::string(option.onValue) + " or " +
                 std::string(option.offValue) + ")\n";
    }
    return lines;
}
