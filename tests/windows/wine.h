// The Windows build under Wine, for the tests that hold it up against this
// build: GLT_WINDOWS_BUILD names its folder, WINEPREFIX the prefix its
// programs run in (the Windows build's ctest sets both).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"
#include "support/processes.h"

// The Windows build's program of that name ("glt-console" is
// .../bin/glt-console.exe), or a file of its own ("dist/..."); throws
// std::runtime_error when GLT_WINDOWS_BUILD is not set.
std::string windowsProgram(std::string_view name);
std::string windowsBuildFile(std::string_view path);

// The setup that runs the Windows program with these arguments under Wine,
// its standard input /dev/null; in the prefix of WINEPREFIX, or in the one
// named.
ProcessSetup underWine(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& prefix = "");

// A Wine prefix of a test's own, a copy of the build's: its session is the
// test's alone, so that its end says that every program in it has ended.
class PrivatePrefix {
public:
    PrivatePrefix();  // throws std::runtime_error when it cannot be made
    const std::string& path() const { return path_; }
    // Waits until every program in the prefix has ended, and its session
    // with them (wineserver --wait), within the limit: whether it did.
    bool sessionEnds(std::chrono::milliseconds limit) const;
    // The files in its drive C, by their paths from there, the registry's
    // own left out.
    std::vector<std::string> files() const;

private:
    TempFolder folder_;
    std::string path_;
};
