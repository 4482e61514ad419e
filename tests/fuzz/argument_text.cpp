// The interpreter's reading of its one argument, over any text: "/C" and a
// command, or nothing to run, or one reason why not.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "interpreter/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const CommandLine line = parseArgumentText(text);
    const bool switchFirst = text.size() >= 2 && text[0] == '/' && (text[1] == 'C' || text[1] == 'c') &&
                             (text.size() == 2 || text[2] == ' ' || text[2] == '\t');
    if (text.empty()) {
        if (!line.error.empty() || !line.words.empty()) std::abort();
        return 0;
    }
    if (!switchFirst) {
        if (line.error.empty() || !line.words.empty()) std::abort();
        return 0;
    }
    if (!line.error.empty()) {
        // Only a program name with a folder in it is refused after "/C".
        if (!line.words.empty()) std::abort();
        const std::string_view command = text.substr(2);
        const std::size_t start = command.find_first_not_of(" \t");
        if (start == std::string_view::npos) std::abort();
        const std::string_view name = command.substr(start, command.find_first_of(" \t", start) - start);
        if (name.find('/') == std::string_view::npos) std::abort();
        return 0;
    }
    // The words are the command's text between blanks, in order, nothing lost.
    std::size_t at = 2;
    for (const std::string& word : line.words) {
        if (word.empty() || word.find_first_of(" \t") != std::string::npos) std::abort();
        const std::size_t found = text.find(word, at);
        if (found == std::string_view::npos) std::abort();
        if (text.substr(at, found - at).find_first_not_of(" \t") != std::string_view::npos) std::abort();
        at = found + word.size();
    }
    if (text.substr(at).find_first_not_of(" \t") != std::string_view::npos) std::abort();
    if (!line.words.empty() && line.words.front().find('/') != std::string::npos) std::abort();
    return 0;
}
