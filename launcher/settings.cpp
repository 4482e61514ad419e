/*
 * Finds the player's settings file, reads it whole into memory and applies it line by line to a
 * HostOptions the caller owns. The path is worked out first, the reader then checks and loads the
 * file, and the parser looks each name up in one table whose entries write the option themselves.
 * Failures come back as text for the caller to print, and a bad line does not stop the ones after
 * it. Options the file does not set keep the value the caller passed in.
 */
#include "launcher/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// The carriage return is here so that a file with CRLF line ends reads the same: lines are cut at
// the newline only.
constexpr std::string_view blanks = " \t\r";
// A settings file holds a few short lines; anything larger is not one.
constexpr std::size_t largestFile = 64 * 1024;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // For " a b " first is 1 and the last nonblank is at 3, so 3 characters from 1 are kept: "a
    // b", with the inner blank.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Sets the flag from yes or no (true, on, 1; false, off, 0); what was wrong
// otherwise.
std::string setYesOrNo(std::string_view name, std::string_view value, bool& flag) {
    // The comparison is exact, so "Yes" or "ON" is refused; a refused value leaves the flag as it
    // was.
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

// The lambdas capture nothing, which lets them convert to the plain function pointer of Apply and
// the table be constexpr. A new setting needs a row here, and its name in the unknown-setting
// message and in settingsHelp.
constexpr std::array<Setting, 3> settings{{
    {"hold", [](std::string_view value, HostOptions& o) { return setYesOrNo("hold", value, o.player.hold); }},
    {"arrows", [](std::string_view value, HostOptions& o) { return setYesOrNo("arrows", value, o.player.arrows); }},
    {"keys",
     [](std::string_view value, HostOptions& o) -> std::string {
         // The value is checked before the assignment, as the line below would otherwise turn any
         // misspelling into layout.
         if (value != "position" && value != "layout") return "keys takes position or layout";
         o.keysByPosition = value == "position";
         return {};
     }},
}};

}  // namespace

std::optional<std::string> settingsPath(const char* configHome, const char* home) {
    constexpr std::string_view own = "/glimmerthief/settings";
    // A relative or empty XDG_CONFIG_HOME is passed over, and the folder under HOME is used
    // instead.
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + std::string(own);
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config" + std::string(own);
    return std::nullopt;
}

std::vector<std::string> applySettings(std::string_view text, std::string_view file, HostOptions& options) {
    std::vector<std::string> problems;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The rest is taken before the line is looked at, so each continue below still moves on; a
        // last line without a newline leaves the rest empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines count too, so the number in a problem matches what an editor
        // shows.
        ++number;
        // The comment goes before the trimming, so "hold = yes  # note" becomes "hold = yes"; a
        // value can therefore hold no #.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;

        auto problem = [&](const std::string& what) {
            problems.push_back(std::string(file) + ":" + std::to_string(number) + ": " + what);
        };
        // Only the first = separates: "keys = a = b" has the value "a = b", which is then refused
        // as a whole.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem("expected name = value, not '" + std::string(line) + "'");
            continue;
        }
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        const Setting* setting = nullptr;
        for (const Setting& known : settings) {
            if (known.name == name) setting = &known;
        }
        if (setting == nullptr) {
            problem("unknown setting '" + std::string(name) + "' (known: hold, arrows, keys)");
            continue;
        }
        // Lines apply in file order, so when a name is repeated the last good value stands.
        if (std::string wrong = setting->apply(value, options); !wrong.empty()) {
            problem(wrong + ", not '" + std::string(value) + "'");
        }
    }
    return problems;
}

std::vector<std::string> readSettingsFile(const std::string& path, HostOptions& options) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, and
    // O_NOCTTY keeps a terminal from becoming the controlling one; fstat then turns both away.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A missing file is the normal case of a player without settings, so it gives no problem;
    // other failures to open do.
    if (file < 0 && errno == ENOENT) return {};
    auto cannot = [&path](const std::string& why) { return std::vector<std::string>{"cannot read " + path + ": " + why}; };
    if (file < 0) return cannot(std::strerror(errno));
    struct stat st {};
    if (fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(file);
        return cannot("not a file");
    }
    // One byte more than the cap tells a file of exactly 65536 bytes, which is accepted, from a
    // longer one, which fills the buffer.
    std::string text(largestFile + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = read(file, text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Kept before close, which may change errno.
            const int reason = errno;
            close(file);
            return cannot(std::strerror(reason));
        }
        // Stops at the end of the file or when the buffer is full; a short read just goes round
        // again and appends at length.
        if (got == 0 || (length += static_cast<std::size_t>(got)) == text.size()) break;
    }
    close(file);
    if (length > largestFile) return cannot("larger than a settings file can be (64 KiB)");
    text.resize(length);
    return applySettings(text, path, options);
}

// The raw string opens with a newline, which makes the blank line before this section where
// helpText joins it in.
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
