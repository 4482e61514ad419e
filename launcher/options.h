// The options of the glimmerthief command, read without side effects so that
// a test can call it.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct LaunchOptions {
    enum class Action { Play, Help, Version };
    Action action = Action::Play;
    int house = 1;  // 1-4: the level program to start, GLT1-GLT4
    bool fullScreen = false;
};

struct ParsedOptions {
    LaunchOptions options;
    std::string error;  // one line, without the program's name; empty when the words were good
};

// The words after the command's name.
ParsedOptions parseOptions(std::span<const std::string_view> words);

// The text of --help.
std::string helpText();
