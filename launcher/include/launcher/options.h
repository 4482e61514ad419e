// The options of the glimmerthief command, read without side effects so that
// a test can call it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/options.h"

struct LaunchOptions {
    enum class Action { Play, Help, Version };
    Action action = Action::Play;
    int level = 1;  // the level to start at (--house), from 1 (levels/level_table.h)
    bool fullScreen = false;
    HostOptions comfort;  // what the window hands the programs, and how it reads keys
};

struct ParsedOptions {
    LaunchOptions options;
    std::string error;  // one line, without the program's name; empty when the words were good
};

// The words after the command's name, over the settings read from the
// player's file: a word wins over the file.
ParsedOptions parseOptions(std::span<const std::string_view> words, const HostOptions& settings = {});

// The text of --help.
std::string helpText();
// Its end, which differs by system: how to quit, and the environment it reads.
std::string systemHelp();
