// How COMMAND.COM reads its one argument: "/C", a blank and a command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    // The program's name, then its arguments; empty when there is nothing to run.
    std::vector<std::string> words;
    // Why the text cannot be run; empty when it can.
    std::string error;
};

// Words are separated by blanks and tabs. The name must not name a folder.
CommandLine parseArgumentText(std::string_view argumentText);

// The names a command's program may have: its own, and for "NAME.exe" also
// "NAME", as the game's programs carry no suffix.
std::vector<std::string> programFileNames(std::string_view name);

// What the interpreter says when no program has any of those names.
std::string noSuchProgram(std::string_view name);
