// This build installed as cmake --install installs it, under a prefix of a
// test's own: where its programs and its command land.
#pragma once

#include <string>

// Whether the build installs under any prefix it is given: a build that
// installs into absolute folders cannot be installed under a test's own.
bool installsUnderAPrefix();
// Why a test that installs is skipped when the build cannot be.
inline constexpr const char* absoluteInstall =
    "the build installs into absolute folders, outside any prefix a test can choose";
// cmake --install of this build under the prefix; what went wrong, or empty.
std::string installUnder(const std::string& prefix);
// The folder of the game's programs under the prefix, with a slash after,
// and the command: in bin, or in games as Debian has it.
std::string installedPrograms(const std::string& prefix);
std::string installedCommand(const std::string& prefix);
