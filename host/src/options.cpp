// The player's options on a front end's command line and in the console, and
// the title of what plays.
#include "host/options.h"

#include <array>

#include "levels/level_table.h"

namespace {

constexpr std::string_view gameTitle = "Glimmerthief";

}  // namespace

// Words must match whole. Each known word assigns its flag outright, so of "--hold --no-hold" the
// later one wins; an unknown word leaves the options untouched.
bool readOptionWord(std::string_view word, HostOptions& options) {
    struct Word {
        std::string_view text;
        void (*apply)(HostOptions&);
    };
    static constexpr std::array<Word, 6> words{{
        {"--hold", [](HostOptions& o) { o.player.hold = true; }},
        {"--no-hold", [](HostOptions& o) { o.player.hold = false; }},
        {"--arrows", [](HostOptions& o) { o.player.arrows = true; }},
        {"--no-arrows", [](HostOptions& o) { o.player.arrows = false; }},
        {"--keys=position", [](HostOptions& o) { o.keysByPosition = true; }},
        {"--keys=layout", [](HostOptions& o) { o.keysByPosition = false; }},
    }};
    for (const Word& known : words) {
        if (word == known.text) {
            known.apply(options);
            return true;
        }
    }
    return false;
}

// Only flags that are on give a word, so reading the words back with readOptionWord restores the
// same options only when all three flags start off.
std::vector<std::string> optionWords(const HostOptions& options) {
    std::vector<std::string> words;
    if (options.player.hold) words.emplace_back("--hold");
    if (options.player.arrows) words.emplace_back("--arrows");
    if (options.keysByPosition) words.emplace_back("--keys=position");
    return words;
}

// The bits are gathered first and stored once, so a reader of the console never sees a
// half-changed set. The store replaces all the bits, clearing options that are now off.
void setPlayerOptions(ConsoleMemory& console, const PlayerOptions& options) {
    std::uint32_t bits = 0;
    if (options.hold) bits |= playerOption::hold;
    if (options.arrows) bits |= playerOption::arrows;
    console.options.store(bits, std::memory_order_release);
}

std::string failedStartNotice(const ConsoleMemory& console) {
    // The count is loaded with acquire before the name is read, so a name stored ahead of a
    // release of that count is seen with it.
    const std::uint32_t failed = console.failedStarts.load(std::memory_order_acquire);
    if (failed == 0) return {};
    std::string name = unpackName(console.failedProgram.load(std::memory_order_relaxed));
    if (name.empty()) name = "a program";
    // A program that is run once (the intro) is never tried again; one whose
    // start failed twice is.
    return name + (failed == 1 ? " did not start" : " did not start; trying again");
}

// A program that plays no level gets the bare title; one that plays level 3 gets "Glimmerthief -
// house 3".
std::string windowTitleFor(std::string_view program) {
    const std::optional<int> level = levelPlayedBy(program);
    if (!level) return std::string(gameTitle);
    return std::string(gameTitle) + " - house " + std::to_string(*level);
}
