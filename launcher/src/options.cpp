/*
 * Reads the command's words into options and builds the help text. parseOptions starts from the
 * settings it is given and lets each word overwrite them, stopping at the first word it cannot
 * use. helpText takes its comfort options and window keys from the same tables as the rest of the
 * program, and lays them out through helpEntries, which measures a column and leaves the line
 * breaks to wrapped.
 */
#include "launcher/options.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "host/typing.h"
#include "launcher/settings.h"
#include "levels/level_table.h"
#include "platform/shown_text.h"

namespace {

// The levels the command starts at, as --house names them: "1 to 4".
std::string levelRange() { return "1 to " + std::to_string(levelCount); }

// A level's number as written, nothing else: not "01", not "+2", not "3x".
bool readLevelNumber(std::string_view text, int& level) {
    int value = 0;
    // from_chars takes no leading "+" and stops at the first character that is no digit, so for
    // "3x" end is short of the text's end. "01" would read as 1, which is why a leading 0 is
    // refused separately. Empty text gives an error in ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.starts_with('0') || value < 1 ||
        value > levelCount)
        return false;
    // Written only on success, so a refused text leaves the caller's level as it was.
    level = value;
    return true;
}

// The help's lines are at most this long.
constexpr std::size_t helpWidth = 79;

// The first words and then the pieces, as many a line as fit, the lines
// after the first indented to the column.
std::string wrapped(std::string line, std::size_t column, const std::vector<std::string>& pieces) {
    std::string text;
    bool lineHasPiece = false;
    for (const std::string& piece : pieces) {
        // The 1 is the blank before the piece: a line of 70 takes a piece of 8 (79 in all), while
        // one of 9 starts a new line. The first piece of a line is placed whatever its length, so
        // a piece longer than the width overflows instead of leaving an empty line before it.
        if (lineHasPiece && line.size() + 1 + piece.size() > helpWidth) {
            text += line + "\n";
            line = std::string(column, ' ');
            lineHasPiece = false;
        }
        // No blank before a line's first piece, as the line's start or its indent already ends
        // where the piece belongs.
        if (lineHasPiece) line += ' ';
        line += piece;
        lineHasPiece = true;
    }
    return text + line + "\n";
}

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        // After the last word find gives npos; min turns it into the text's size, so that the step
        // past end finishes the loop. Several blanks in a row give no empty words.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// A term and what it means, as the help lists them.
struct HelpEntry {
    std::string term;
    std::string text;
};

// "  TERM  text ...", the texts in one column after the longest term; a term
// longer than the rest has its text from the next line on.
std::string helpEntries(const std::vector<HelpEntry>& entries) {
    constexpr std::size_t longTerm = 24;
    std::size_t column = 0;
    for (const HelpEntry& entry : entries) {
        // The 4 is two blanks before the term and two after it: a longest term of 12 characters
        // puts the texts at column 16. Terms over longTerm are left out, so that one of them does
        // not push every text to the right.
        if (entry.term.size() <= longTerm) column = std::max(column, entry.term.size() + 4);
    }
    std::string text;
    for (const HelpEntry& entry : entries) {
        std::string first = "  " + entry.term;
        // True for every term over longTerm: one of 25 needs 29 columns, and the column is at most
        // 28.
        if (first.size() + 2 > column) {
            // Itself wrapped when it is longer than a line.
            text += wrapped("  ", 2, wordsOf(entry.term));
            first.clear();
        }
        // Pads a short term to the column; after a long term, first is empty and becomes the
        // indent of the text's own line.
        first.resize(column, ' ');
        text += wrapped(first, column, wordsOf(entry.text));
    }
    return text;
}

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> words, const HostOptions& settings) {
    ParsedOptions parsed;
    LaunchOptions& options = parsed.options;
    // The settings go in before any word is read, which is what lets a word win over the file.
    options.comfort = settings;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == "--help" || word == "-h") {
            // Reading goes on, so a bad word after --help is still an error.
            options.action = LaunchOptions::Action::Help;
        } else if (word == "--version") {
            // Help wins over the version in whichever order the two come.
            if (options.action != LaunchOptions::Action::Help) options.action = LaunchOptions::Action::Version;
        } else if (word == "--fullscreen") {
            options.fullScreen = true;
        } else if (readOptionWord(word, options.comfort)) {
        } else if (word == "--house" || word.starts_with("--house=")) {
            std::string_view value;
            if (word == "--house") {
                if (i + 1 == words.size()) {
                    parsed.error = "--house needs a number from " + levelRange();
                    return parsed;
                }
                // The next word is the value whatever it looks like, so "--house --fullscreen" is
                // refused as a bad number. Stepping i keeps the value from being read again as a
                // word of its own.
                value = words[++i];
            } else {
                // 8 is the length of "--house=". Nothing after it gives an empty value, which
                // readLevelNumber refuses.
                value = word.substr(8);
            }
            // When --house is given more than once, the last one counts, but each must be good.
            if (!readLevelNumber(value, options.level)) {
                parsed.error = "--house takes a number from " + levelRange() + ", not '" + shownText(value) + "'";
                return parsed;
            }
        } else if (word.starts_with('-')) {
            parsed.error = "unknown option '" + shownText(word) + "' (glimmerthief --help lists them)";
            return parsed;
        } else {
            parsed.error = "unexpected argument '" + shownText(word) + "' (glimmerthief --help lists the options)";
            return parsed;
        }
    }
    return parsed;
}

std::string helpText() {
    std::vector<std::string> usage{"[--house N]", "[--fullscreen]"};
    std::string offWords;
    std::vector<HelpEntry> comfort;
    for (const ComfortOption& option : comfortOptions) {
        usage.push_back(std::string("[").append(option.onWord).append("]"));
        // The off words share one entry, while each on word has its own with its help.
        offWords += (offWords.empty() ? "" : ", ") + std::string(option.offWord);
        comfort.push_back({std::string(option.onWord), std::string(option.help)});
    }
    comfort.push_back({offWords, "turn off what the settings file asked for"});

    std::vector<HelpEntry> keys{
        {"w a s d", "walk up, left, down, right (lower case only; see --arrows)"},
        {"Space", "leave the credits; once the game has ended, play it again"},
        {"Esc",
         "end the house (a house started by the one before it starts again; house 1 ends the game); once "
         "the game has ended, close the window"},
    };
    for (const WindowKey& key : windowKeys) keys.push_back({std::string(key.name), std::string(key.help)});

    // 20 is the length of "usage: glimmerthief ", so further usage lines start under the first
    // option.
    return wrapped("usage: glimmerthief ", 20, usage) + "       glimmerthief -h | --help | --version\n" + R"(
A robber in a dark house: take every jewel and leave through the window.
The game opens its own window at house 1, after the title and credits.

Options:
)" +
           helpEntries({{"--house N", "start at house N (" + levelRange() +
                                          "): house 1 with the title and credits first, as always, the others at "
                                          "once; a won house goes on to the next"},
                        {"--fullscreen", "start with the window full screen"},
                        {"-h, --help", "show this text and end"},
                        {"--version", "show the version and end"}}) +
           "\nComfort, asked for, never forced (without it the game is exactly as designed):\n" + helpEntries(comfort) +
           settingsHelp() + "\nKeys:\n" + helpEntries(keys) + R"(
How to quit: close the window. That ends every program of the game within a
second; so does Ctrl-C in the terminal it was started from. Once the game has
ended (house 1 lost or left), the window says how and waits: Space plays again,
Esc closes it.

Environment:
  DISPLAY, WAYLAND_DISPLAY  the desktop to open the window on (one is needed);
                            with both, Wayland where its compositor gives the
                            window a title bar and a close button, else X11
  SDL_VIDEODRIVER           x11 or wayland, to make the window take that one
  SDL_RENDER_DRIVER         how the window draws (software, opengl, ...)
  XDG_CONFIG_HOME, HOME     where the settings file is, and user-dirs.dirs,
                            which names the pictures folder
  XDG_PICTURES_DIR          the pictures folder, when user-dirs.dirs names none
  COMSPEC                   another command interpreter for the game's
                            programs, by its absolute path
)";
}
