/*
 * Checks the interpreter's one argument, splits what follows "/C" into words and gives the file
 * names to try for the first of them; a caller tests error before words, since a refused text and
 * an empty command both leave words empty.
 */
#include "interpreter/command_line.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
        std::size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        // After trailing blanks start is already at the end of the text, so no empty word is
        // added.
        if (at > start) words.emplace_back(text.substr(start, at - start));
    }
    return words;
}

bool endsWithExe(std::string_view name) {
    // A bare ".exe" does not count, so the name left after cutting the suffix is never empty.
    if (name.size() <= 4) return false;
    std::string_view suffix = name.substr(name.size() - 4);
    // Setting bit 0x20 turns an upper-case letter into its lower case, so .EXE matches too.
    return suffix[0] == '.' && (suffix[1] | 0x20) == 'e' && (suffix[2] | 0x20) == 'x' && (suffix[3] | 0x20) == 'e';
}

}  // namespace

CommandLine parseArgumentText(std::string_view argumentText) {
    CommandLine line;
    if (argumentText.empty()) return line;
    if (argumentText.size() < 2 || argumentText[0] != '/' || (argumentText[1] | 0x20) != 'c' ||
        (argumentText.size() > 2 && !isBlank(argumentText[2]))) {
        line.error = "expected \"/C\" and a command, got \"" + std::string(argumentText) + "\"";
        return line;
    }
    line.words = splitWords(argumentText.substr(2));
    // The lookup joins a folder, a slash and this name, so a slash here could lead out of the
    // searched folders; the arguments may hold slashes.
    if (!line.words.empty() && line.words.front().find('/') != std::string::npos) {
        line.error = line.words.front() + ": a program name names no folder";
        line.words.clear();
    }
    return line;
}

std::vector<std::string> programFileNames(std::string_view name) {
    // The name as written is tried first in each folder: GLT2.exe gives GLT2.exe, then GLT2.
    std::vector<std::string> names{std::string(name)};
    if (endsWithExe(name)) names.emplace_back(name.substr(0, name.size() - 4));
    return names;
}

std::string noSuchProgram(std::string_view name) { return std::string(name) + ": no such program"; }
