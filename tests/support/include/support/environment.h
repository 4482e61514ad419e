// The environment a test gives a program it starts: its own, with changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Changes to the environment, made in order: "NAME=value" sets a variable, a
// bare "NAME" removes it. Everything else is inherited from the test.
using EnvironmentChanges = std::vector<std::string>;

// The test's own environment with these changes made, as "NAME=value" entries.
std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes);

// A program started as from a shell, outside any console the test itself may
// run in: the console's and the parent's variables removed, then `more` made.
EnvironmentChanges outsideAnyConsole(const EnvironmentChanges& more = {});

// PATH with the folder looked in first.
std::string pathWith(std::string_view folder);
