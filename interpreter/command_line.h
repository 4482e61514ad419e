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
