// The player's options on a front end's command line and in the console, and
// the title of what plays.
#include "host/options.h"

#include "levels/level_table.h"

namespace {

constexpr std::string_view gameTitle = "Glimmerthief";

}  // namespace

const ComfortOption* readOptionWord(std::string_view word, HostOptions& options) {
    for (const ComfortOption& option : comfortOptions) {
        if (word == option.onWord || word == option.offWord) {
            option.flag(options) = word == option.onWord;
            return &option;
        }
    }
    return nullptr;
}

std::vector<std::string> optionWords(const HostOptions& options) {
    std::vector<std::string> words;
    HostOptions read = options;  // a row's flag points into options it may set
    for (const ComfortOption& option : comfortOptions) {
        if (option.flag(read)) words.emplace_back(option.onWord);
    }
    return words;
}

std::string optionsSynopsis(bool forProgramsOnly) {
    std::string synopsis;
    for (const ComfortOption& option : comfortOptions) {
        if (forProgramsOnly && !option.forPrograms) continue;
        synopsis += (synopsis.empty() ? "[" : " [") + std::string(option.onWord) + "]";
    }
    return synopsis;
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

std::string windowTitleFor(std::string_view program) { return houseTitle(levelPlayedBy(program).value_or(0)); }

std::string houseTitle(int house) {
    if (house == 0) return std::string(gameTitle);
    return std::string(gameTitle) + " - house " + std::to_string(house);
}
